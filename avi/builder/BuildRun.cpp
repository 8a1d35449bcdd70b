// The steps shared by the build loops.
#include "avi/builder/BuildRun.h"

#include <filesystem>
#include <utility>

#include "avi/builder/Dibfx.h"
#include "avi/builder/FrameListFile.h"
#include "avi/builder/JpegOptions.h"
#include "avi/builder/ListLinesReport.h"
#include "avi/builder/Makeavi.h"
#include "avi/builder/StreamFrame.h"
#include "avi/builder/WriteTarget.h"
#include "platform/base/AtomicSave.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"
#include "platform/ui/UiServices.h"

namespace suite {

void ShowBuildMessage(const std::string& text) { Ui().ShowMessage(text); }

bool LoadImageQuietly(TDIBObject& image, const std::string& fileName) {
    try {
        return image.LoadFromFile(fileName);
    } catch (const EJpegAbort&) {
        throw;
    } catch (const ESuiteError&) {
        // A file that cannot be opened or read is an unreadable frame.
        return false;
    }
}

TBuildRun::TBuildRun(TBuildContext& context, const TBuildStatus& status, const TAVIOptions& options)
    : context_(context),
      previousLabel_(context.WorkDIB.StatusLabel),
      previousFullColour_(context.WorkDIB.FullColourJpeg),
      status_(status),
      options_(options) {
    context_.BuildCancelled = false;
    context_.AviMade = false;
    context_.NotWritten = 0;
    context_.NotWrittenNames.clear();
    context_.LastImage.clear();
    SetJpegLastMessage("");
    context_.WorkDIB.StatusLabel = status.DecodeLabel;
    // A film of more than 8 bits a pixel gets the JPEG frames' own colours:
    // the decoding options' palette is for 8-bit films and for showing.
    context_.WorkDIB.FullColourJpeg = options.BitDepth > 8;
    video_.Status = status;
}

TBuildRun::~TBuildRun() {
    try {
        Complete();
    } catch (...) {
    }
    context_.WorkDIB.StatusLabel = previousLabel_;
    context_.WorkDIB.FullColourJpeg = previousFullColour_;
}

void TBuildRun::NotWritten(const std::string& fileName, std::size_t line) {
    ++context_.NotWritten;
    if (context_.NotWrittenNames.size() < kNamedNotWritten) {
        context_.NotWrittenNames.push_back(FrameListLineName(fileName, line));
    }
}

void TBuildRun::Missing(const std::string& fileName, std::size_t line) {
    // A name that is there but no regular file (a folder, a FIFO, a device)
    // is not missing: it cannot be loaded, and the system says why.
    ShowStatus(status_.CommentLabel, ListLineReason(fileName, static_cast<std::int64_t>(line)));
    NotWritten(fileName, line);
}

void TBuildRun::Stop(const std::string& message) {
    if (!message.empty()) ShowBuildMessage(message);
    context_.BuildCancelled = true;
}

bool TBuildRun::TargetIsAnInput(const std::string& target, std::vector<TInputFile> inputs) {
    if (!context_.ListFile.empty()) inputs.insert(inputs.begin(), {"the list file of the build", context_.ListFile});
    if (options_.InsertAudio) inputs.push_back({"the sound file of the build", options_.AudioFile});
    const std::string why = WhyTargetIsAnInput(target, inputs);
    if (why.empty()) return false;
    Ui().ShowMessage("Unable To Open " + EscapedFileName(target) + "\n" + why);
    Stop("Initialization failed.");
    return true;
}

bool TBuildRun::LoadImage(const std::string& fileName) {
    context_.LastImage = fileName;
    const bool loaded = options_.Conform ? LoadFrame(fileName, context_.WorkDIB, options_)
                                         : LoadImageQuietly(context_.WorkDIB, fileName);
    if (loaded) MakeStreamFrame(context_.WorkDIB.DIB);
    return loaded;
}

bool TBuildRun::Open(const std::string& target) {
    video_.Options = options_;
    if (options_.BitDepth < 16) CopyPalette(context_.WorkDIB.DIB, GlobalPalette);
    target_ = target;
    // A target that cannot be written is refused before anything is made,
    // with its own name and the reason.
    std::string refused = WhyNotWritable(target);
    if (refused.empty()) {
        try {
            save_ = std::make_unique<TAtomicSave>(target);
        } catch (const ESuiteError& e) {
            refused = e.what();
        }
    }
    if (!refused.empty()) {
        Ui().ShowMessage("Unable To Open " + target + "\n" + refused);
        Stop("Initialization failed.");
        return false;
    }
    video_.TargetName = target;
    bool cancelled = false;
    const bool opened = video_.Open(save_->TemporaryName(), context_.WorkDIB.DIB, cancelled);
    if (!opened) {
        // Nothing of this build replaces the target.
        video_.Close();
        save_.reset();
    }
    if (cancelled) {
        context_.BuildCancelled = true;
        return false;
    }
    if (!opened) {
        Stop("Initialization failed.");
        return false;
    }
    ShowStatus(status_.FileNameLabel, "Building " + std::filesystem::path(target).filename().string());
    ShowStatus(status_.CommentLabel, "Writing Images.");
    video_.SetPosition(0);
    if (context_.ProcessMessages) context_.ProcessMessages();
    return true;
}

void TBuildRun::Gauge(std::int64_t part, std::int64_t whole) {
    if (whole <= 0 || status_.BuildGauge == nullptr) return;
    const std::int64_t percent = part * 100 / whole;
    if (percent > 0) status_.BuildGauge->SetProgress(static_cast<int>(percent));
}

bool TBuildRun::Take(const std::string& fileName, std::size_t line, bool mayChangePalette, std::int64_t flips) {
    if (!ImageFileExists(fileName)) {
        Missing(fileName, line);
        return true;
    }
    lastTraded_ = false;
    if (!LoadImage(fileName)) {
        ShowStatus(status_.CommentLabel,
                   "Unable to load " + FrameListLineName(fileName, line) + ReasonSuffix(ReadFailureReason(fileName)));
        NotWritten(fileName, line);
        return true;
    }
    const std::int64_t position = video_.Writer->Position;
    if (flips < 1 || position + flips > kAviLengthLimit) {
        NotWritten(fileName, line);
        Stop("The video would pass the AVI length limit of " + std::to_string(kAviLengthLimit) +
             " frames at image " + FrameListLineName(fileName, line) + ".\nConstruction stopped.");
        return false;
    }
    // The palette last written changes only when the change was written.
    const TSavedPalette previousPalette = GlobalPalette;
    const bool newPalette = options_.WritePalettes && options_.BitDepth < 16 && mayChangePalette &&
                            PaletteChanged(context_.WorkDIB.DIB, GlobalPalette);
    const bool written = video_.WriteFrame(context_.WorkDIB.DIB, newPalette);
    if (video_.PaletteFailed) GlobalPalette = previousPalette;
    if (!written || video_.PaletteFailed) NotWritten(fileName, line);
    if (written) {
        // The written frame is kept for the last hold by trading records
        // with the image object, whose next frame then reuses the memory of
        // the one before.
        std::swap(lastFrame_, context_.WorkDIB.DIB);
        lastTraded_ = true;
    }
    lastWritten_ = written;
    lastName_ = fileName;
    lastLine_ = line;
    video_.Advance(flips);
    if (context_.ProcessMessages) context_.ProcessMessages();
    return !context_.BuildCancelled;
}

void TBuildRun::HoldLastFrame() {
    // The last frame shows for its flips too: the stream's last position gets
    // the last picture again, as a key frame, so that players which pass over
    // empty positions at the end still show it for its whole hold.
    if (!video_.Writer->Streams || lastFrame_.Empty()) return;
    const PAVISTREAM& stream = video_.Writer->Streams->Streams[0];
    if (!stream) return;
    const std::int64_t length = stream->Length();
    const std::int64_t end = video_.Writer->Position;
    if (length <= 0 || end <= length) return;
    const std::uint32_t flags = video_.Writer->WriteFlags;
    video_.Writer->WriteFlags = AVIIF_KEYFRAME;
    video_.SetPosition(end - 1);
    // A failed hold counts when it is the last image's own; after images
    // that were lost it only carries the stream to its length.
    if (!video_.WriteFrame(lastFrame_, false) && lastWritten_) NotWritten(lastName_, lastLine_);
    video_.SetPosition(end);
    video_.Writer->WriteFlags = flags;
}

void TBuildRun::Finish() {
    HoldLastFrame();
    if (options_.InsertAudio && !context_.BuildCancelled) {
        ShowStatus(status_.CommentLabel, "Writing Audio.");
        video_.WriteAudio(options_.AudioFile);
    }
    Complete();
}

namespace {

bool ReadsAsVideo(const std::string& fileName) {
    PAVIFILE file;
    PAVISTREAM video;
    const bool ok = AVIFileOpen(file, fileName, OF_READ, nullptr) == AVIERR_OK &&
                    AVIFileGetStream(file, video, streamtypeVIDEO, 0) == AVIERR_OK;
    AVIStreamRelease(video);
    AVIFileRelease(file);
    return ok;
}

}  // namespace

void TBuildRun::Complete() {
    if (lastTraded_) {
        // The image object holds the last image it loaded again.
        std::swap(lastFrame_, context_.WorkDIB.DIB);
        lastTraded_ = false;
    }
    if (!save_) return;
    const HRESULT hr = video_.Close();
    if (hr != AVIERR_OK) Ui().ShowMessage("Error writing " + target_ + "\n" + AVIWriteErrorText(hr));
    if (ReadsAsVideo(save_->TemporaryName())) {
        try {
            save_->Commit();
            context_.AviMade = true;
        } catch (const ESuiteError& e) {
            Ui().ShowMessage(e.what());
        }
    }
    save_.reset();
}

}  // namespace suite
