#pragma once
// One build in progress: the steps the three build loops share (loading and
// conforming a frame, opening the writer, writing a frame and holding it,
// the sound track at the end, the messages that end a build). The writer is
// owned here, so the AVI written so far is closed on every way out.
//
// The AVI is written into a temporary file beside the target and renamed
// over it once it is complete, so the old file stays until then and a build
// that is killed leaves it as it was.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "avi/builder/Aviunit.h"
#include "avi/builder/BuildStatus.h"
#include "avi/builder/Dibobj.h"
#include "avi/builder/WriteTarget.h"

namespace suite {

class TAtomicSave;
struct TBuildContext;

// Shows a message that ends a build.
void ShowBuildMessage(const std::string& text);
// Loads an image file into the object; false when it cannot be read for any
// reason but the JPEG library's silent abort, which passes through.
bool LoadImageQuietly(TDIBObject& image, const std::string& fileName);

class TBuildRun {
public:
    TBuildRun(TBuildContext& context, const TBuildStatus& status, const TAVIOptions& options);
    // The image object's status label goes back to what it was. A build left
    // through an exception (the JPEG library's silent abort) keeps the AVI
    // written so far.
    ~TBuildRun();
    TBuildRun(const TBuildRun&) = delete;
    TBuildRun& operator=(const TBuildRun&) = delete;

    // Ends the build before it started writing: the message (none when
    // empty) and the cancel flag.
    void Stop(const std::string& message);
    // True, after the message that names the input and ends the build, when
    // the target is one of the build's inputs: the images given (each with
    // its role), the context's list file or the sound file. The build must
    // never write over what it reads.
    bool TargetIsAnInput(const std::string& target, std::vector<TInputFile> inputs);
    // Loads a frame into the build's image: conformed when the options say so,
    // else as it is.
    bool LoadImage(const std::string& fileName);
    // Opens the AVI with the loaded first frame; false (with its message, or
    // none when the compression dialog was cancelled) when it cannot.
    bool Open(const std::string& target);
    // The build's messages name each image as FrameListLineName does, with
    // `line` the number of its line or item (from 1; 0 names none).
    //
    // A file that is not there: its comment, and it counts as not written.
    void Missing(const std::string& fileName, std::size_t line);
    // The gauge at part / whole percent, when above 0.
    void Gauge(std::int64_t part, std::int64_t whole);
    // Loads, conforms and writes one image held for flips frames. A missing
    // or unreadable file gets its comment and is passed over. False when the
    // build is to stop (cancelled, or the stream would grow too long).
    bool Take(const std::string& fileName, std::size_t line, bool mayChangePalette, std::int64_t flips);
    // Holds the last frame for its flips, copies the sound track unless the
    // build was cancelled, and completes the AVI.
    void Finish();

    // Counts an image (or hold) that was not written as asked.
    void NotWritten(const std::string& fileName, std::size_t line);

    TWriteVideo& Video() { return video_; }

private:
    void HoldLastFrame();
    // Closes the AVI and puts it in the target's place when it reads back as
    // an AVI; a failure to complete it is shown as a message.
    void Complete();

    TBuildContext& context_;
    TStatusControl* previousLabel_;
    bool previousFullColour_;
    TBuildStatus status_;
    TAVIOptions options_;
    std::string target_;
    std::unique_ptr<TAtomicSave> save_;
    TWriteVideo video_;
    TDIBRecord lastFrame_;  // the last frame written, for the last hold
    bool lastWritten_ = false;  // the last image taken was written
    std::string lastName_;      // and its file
    std::size_t lastLine_ = 0;  // and line
    bool lastTraded_ = false;   // and lastFrame_ holds what the image object loaded
};

}  // namespace suite
