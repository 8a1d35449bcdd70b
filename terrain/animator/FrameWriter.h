#pragma once
// Writes the frames of a flight as BMP files on a thread of its own, so that
// the next frame is drawn while the last one goes to its file. One frame
// waits at most: handing over a frame first waits for the one before. A
// failed write is reported by the next hand-over or by Finish.
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/AtomicSave.h"
#include "platform/raster/Image24.h"

namespace suite {

// Saves Image as a 24-bit BMP through the atomic save.
void SaveBmpAtomically(const Image24& image, const std::string& fileName, SaveFlush flush);

class FrameWriter {
public:
    explicit FrameWriter(SaveFlush flush);
    // Waits for the frame being written; a failure of it is dropped.
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Takes a copy of Image to be written as FileName.
    void Write(const Image24& image, const std::string& fileName);
    // Waits until every frame handed over is written.
    void Finish();

private:
    void Loop();
    // Waits (lock_ held) until no frame is being written; rethrows a failure.
    void WaitIdle(std::unique_lock<std::mutex>& lock);

    SaveFlush flush_;
    std::mutex lock_;
    std::condition_variable changed_;
    Image24 frame_;
    std::string fileName_;
    bool busy_ = false;  // frame_ is being written
    bool quit_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last, so that it starts with everything above made
};

}  // namespace suite
