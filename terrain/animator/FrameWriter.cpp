/*
 * Copies a frame under the lock and lets one worker thread save it; while busy_ is set, the frame
 * belongs to that thread. Write and Finish both go through WaitIdle, which waits for the previous
 * save and rethrows its failure in the caller's thread.
 */
#include "terrain/animator/FrameWriter.h"

#include <utility>

namespace suite {

void SaveBmpAtomically(const Image24& image, const std::string& fileName, SaveFlush flush) {
    TAtomicSave file(fileName, flush);
    image.WriteBmp(file);
    file.Commit();
}

FrameWriter::FrameWriter(SaveFlush flush) : flush_(flush), thread_(&FrameWriter::Loop, this) {}

FrameWriter::~FrameWriter() {
    {
        const std::lock_guard lock(lock_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FrameWriter::WaitIdle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] { return !busy_; });
    // The exchange clears the failure as it is thrown, so it is reported once; Write then leaves
    // without taking its new frame.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void FrameWriter::Write(const Image24& image, const std::string& fileName) {
    std::unique_lock lock(lock_);
    WaitIdle(lock);
    frame_ = image;
    fileName_ = fileName;
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
}

void FrameWriter::Finish() {
    std::unique_lock lock(lock_);
    WaitIdle(lock);
}

void FrameWriter::Loop() {
    std::unique_lock lock(lock_);
    for (;;) {
        changed_.wait(lock, [&] { return busy_ || quit_; });
        // Testing busy_ rather than quit_ lets a frame handed over just before destruction still
        // be saved.
        if (!busy_) return;
        // Write() does not touch the frame while it is busy.
        lock.unlock();
        std::exception_ptr failure;
        try {
            SaveBmpAtomically(frame_, fileName_, flush_);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace suite
