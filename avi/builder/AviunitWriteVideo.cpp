// TWriteVideo: the writer of the build loops.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "avi/builder/Aviunit.h"
#include "avi/builder/SoundEndedEarly.h"
#include "platform/base/FileReason.h"
#include "platform/ui/UiServices.h"
#include "platform/video/AviWriter.h"

namespace suite {

TWriteVideo::TWriteVideo() : Writer(std::make_unique<TAVIWriter>()) {
    Writer->Position = 0;
    Options.FPS = 24;
    Options.KeyFrames = true;
    Options.ParentWnd = 0;
    Options.AskCompression = false;
    Options.FixedCompressor = false;
    Options.Compressor = "msvc";
    Options.Quality = 7500;
}

TWriteVideo::~TWriteVideo() = default;

void TWriteVideo::AskForKeyFrames() {
    // With every frame a key frame the coder is asked for nothing else, so
    // each frame is coded once.
    auto& o = Writer->Streams->Options[0];
    if (o && Options.KeyFrames) o->dwKeyFrameEvery = 1;
}

bool TWriteVideo::Open(const std::string& fileName, const TDIBRecord& frame, bool& cancelled) {
    TAVIWriter& w = *Writer;
    if (!w.CreateFile(fileName)) {
        const std::string failure = LastAviWriteFailure();
        Ui().ShowMessage("Unable To Open " + (TargetName.empty() ? fileName : TargetName) +
                         (failure.empty() ? std::string() : "\n" + failure));
        return false;
    }
    BitmapInfoHeader h = frame.Header();
    if (!w.CreateVideoStream(0, h.biWidth, Options.FPS, h.biHeight < 0 ? -h.biHeight : h.biHeight)) {
        Ui().ShowMessage("Unable to Create Video Stream.");
        return false;
    }
    w.WriteFlags = Options.KeyFrames ? AVIIF_KEYFRAME : 0;
    // 1-bit and 4-bit streams are never compressed.
    if (Options.BitDepth < 8) {
        Options.FixedCompressor = false;
        Options.AskCompression = false;
    }
    bool formatDone = false;
    // What a compressor says of frames it cannot take is this stream's own.
    SetLastAviWriteFailure("");
    if (Options.FixedCompressor) {
        w.DefaultCompressOptions(0);
        w.SetCompressor(0, Options.Compressor, Options.Quality);
        AskForKeyFrames();
        if (!w.MakeCompressed(0)) {
            Ui().ShowMessage("Unable to make stream compressed.");
            Options.FixedCompressor = false;
            Options.AskCompression = false;
        } else {
            w.SetCompressedFormat(0, frame);
            formatDone = true;
        }
    }
    if (Options.AskCompression) {
        w.DefaultCompressOptions(0);
        // The stream holds its frames' format while the dialog asks, so that
        // it offers the compressors that can take them.
        w.SetFormat(0, frame);
        std::uintptr_t owner = Options.ParentWnd;
        if (!w.ChooseCompression(owner, cancelled)) {
            Ui().ShowMessage("Unable to get compression dialog.");
            return false;
        }
        if (cancelled) return false;
        AskForKeyFrames();
        if (!w.MakeCompressed(0)) {
            Ui().ShowMessage("Unable to make stream compressed.");
            Options.FixedCompressor = false;
            Options.AskCompression = false;
            formatDone = false;
        } else {
            w.SetCompressedFormat(0, frame);
            formatDone = true;
        }
    }
    if (!Compressing() || !formatDone) w.SetFormat(0, frame);
    if (w.LastResult != AVIERR_OK) {
        // With the reason: a compressor that cannot take the frames says why.
        Ui().ShowMessage("Unable to Set the Video Stream Format\n" + AVIWriteErrorText(w.LastResult));
        return false;
    }
    return true;
}

bool TWriteVideo::WriteFrame(const TDIBRecord& frame, bool newPalette) {
    TAVIWriter& w = *Writer;
    const std::string at = std::to_string(w.Position);
    PaletteFailed = false;
    if (newPalette) {
        bool ok = Compressing() ? w.SetCompressedFormat(0, frame) : w.SetFormat(0, frame);
        ShowStatus(Status.PaletteLabel, ok ? "New palette at #" + at : "Unable to add new palette at " + at);
        PaletteFailed = !ok;
    }
    bool written = Compressing() ? w.WriteCompressedSample(0, frame) : w.WriteSample(0, frame);
    if (!written) ShowStatus(Status.CommentLabel, "Error writing image #" + at);
    ShowStatus(Status.FileSizeLabel, "File Size: " + std::to_string(w.TotalBytes / 1000) + "KB");
    return written;
}

void TWriteVideo::WriteAudio(const std::string& fileName) {
    std::string error;
    HRESULT code = AVIERR_ERROR;
    bool located = false;  // the error says where the trouble is itself
    TAVIReader reader;
    std::vector<std::uint8_t> format;
    std::vector<std::uint8_t> buffer;
    AviStreamInfo info;
    TAVIWriter& w = *Writer;
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) {
        error = fileName + " not Found. ";
    } else if (!std::filesystem::is_regular_file(fileName, ec)) {
        // There, but a folder, a FIFO or a device: no sound can be read from it.
        error = "Unable to open " + fileName + ReasonSuffix(ReadFailureReason(fileName));
    } else if (!reader.OpenQuietly(fileName, error)) {
        // One message says what is wrong with the file: the reader's words,
        // not a second box after them.
        located = true;
    } else if (!reader.HasAudio) {
        error = " Audio not found in " + fileName;
    } else if (!GetStreamInfo(reader.AudioStream, info)) {
        error = "Unable to get Wave Information.";
    } else if (!w.CreateStream(1, info)) {
        error = "Unable to create wave stream.";
    } else if (!ReadStreamFormat(reader.AudioStream, format)) {
        error = "Unable to get the wave format.";
    } else if (!w.SetStreamFormat(1, format, 0)) {
        error = "Unable to set the wave format.";
    } else {
        // The track in blocks of about a megabyte (one sample at a time for
        // sound of variable sample size), each buffer sized to what is
        // there; a read that gives no samples ends the copy.
        const PAVISTREAM& source = reader.AudioStream;
        const PAVISTREAM& target = w.Streams->Streams[1];
        std::int64_t readPos = source->Start();
        const std::int64_t end = readPos + source->Length();
        std::int64_t writePos = 0;
        const std::int64_t block = info.dwSampleSize > 0 ? std::max<std::int64_t>(1, (1 << 20) / info.dwSampleSize) : 1;
        while (readPos < end) {
            std::int64_t bytes = 0, samples = 0;
            HRESULT hr = source->Read(readPos, std::min(block, end - readPos), nullptr, 0, &bytes, &samples);
            if (hr == AVIERR_OK && samples > 0) {
                buffer.resize(static_cast<std::size_t>(std::max<std::int64_t>(bytes, 1)));
                hr = source->Read(readPos, samples, buffer.data(), static_cast<std::int64_t>(buffer.size()), &bytes,
                                  &samples);
            }
            if (hr != AVIERR_OK) {
                error = "Unable to get the Wave Data.";
                code = hr;
                break;
            }
            if (samples <= 0) break;
            readPos += samples;
            std::int64_t written = 0, writtenBytes = 0;
            hr = target->Write(writePos, samples, buffer.data(), bytes, 0, &written, &writtenBytes);
            if (hr != AVIERR_OK) {
                error = "Unable to write Wave Data.";
                code = hr;
                break;
            }
            writePos += samples;
        }
    }
    if (!error.empty()) {
        const std::string blanks(18, ' ');
        Ui().ShowMessage("Error Writing Audio to AVI File.\nMore information: \n" + blanks + error +
                         (located ? std::string() : "\n" + blanks + AVIErrorText(code)));
        return;
    }
    // A file that ends before its sound does gives what it holds, and says so.
    const std::string cut = SoundEndedEarlyText(fileName, reader.File, reader.AudioStream, "used");
    if (!cut.empty()) Ui().ShowMessage(cut);
}

}  // namespace suite
