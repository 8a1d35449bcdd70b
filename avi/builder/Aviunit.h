#pragma once
// The frame builder's AVI layer over our AVIFile: TAVIReader hands out the
// frames of an AVI (or opens a WAV file for its sound); TAVIWriter writes
// streams in up to 16 slots; TWriteVideo is the writer of the build loops:
// one video stream, optionally compressed, frames with palette changes,
// progress in the build's status controls and a sound track copied at the
// end. Errors are shown as message boxes through the dialog services.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "avi/builder/BuildStatus.h"
#include "avi/builder/Dibutil.h"
#include "platform/video/AviFile.h"
#include "platform/video/CompressedStream.h"
#include "platform/video/GetFrame.h"
#include "platform/video/SaveOptions.h"

namespace suite {

// The build settings the main window hands to the writer.
struct TAVIOptions {
    std::int32_t FPS = 0;
    bool Conform = false;
    std::int8_t BitDepth = 0;
    bool WritePalettes = false;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool KeyFrames = false;
    std::uintptr_t ParentWnd = 0;
    bool AskCompression = false;
    bool FixedCompressor = false;
    std::string Compressor;
    std::int32_t Quality = 0;
    bool InsertAudio = false;
    std::string AudioFile;
};

// The text of an AVIFile result code.
std::string AVIErrorText(HRESULT code);
// AVIErrorText, and for a failed write, or a format the compressor cannot
// take, the words of what failed
// ("File Write Error. (Stream write error: File too large)").
std::string AVIWriteErrorText(HRESULT code);

bool GetStreamInfo(const PAVISTREAM& stream, AviStreamInfo& info);
// The stream's format at its start; false when it cannot be read.
bool ReadStreamFormat(const PAVISTREAM& stream, std::vector<std::uint8_t>& format);

class TAVIReader {
public:
    TAVIReader() = default;
    ~TAVIReader();
    TAVIReader(const TAVIReader&) = delete;
    TAVIReader& operator=(const TAVIReader&) = delete;

    // Opens an AVI or WAV file; shows a message and returns false when it
    // cannot be opened or holds neither video nor sound.
    bool Open(const std::string& fileName);
    // As Open, but what is wrong goes to failure instead of a message:
    // "Reader: Unable to Open NAME (reason)", or that the file holds no
    // streams.
    bool OpenQuietly(const std::string& fileName, std::string& failure);
    // Points the record at the frame (owned by the reader, valid until the
    // next GetFrame or Close); false when there is none.
    bool GetFrame(std::int32_t index, TDIBRecord& dib);
    void Close();

    PAVIFILE File;
    AviFileInfo FileInfo;
    AviStreamInfo VideoInfo, AudioInfo, MIDIInfo;
    PAVISTREAM VideoStream, AudioStream, MIDIStream;
    bool HasVideo = false, HasAudio = false, HasMIDI = false;
    PGETFRAME GetFrameObj;
    bool Opened = false;
    std::int32_t FrameCount = 0;
};

constexpr int kAviSlots = 16;

// The streams of a writer: slot 0 video, slot 1 sound.
class TAVIStreams {
public:
    TAVIStreams() = default;
    ~TAVIStreams();
    TAVIStreams(const TAVIStreams&) = delete;
    TAVIStreams& operator=(const TAVIStreams&) = delete;

    std::array<PAVISTREAM, kAviSlots> Streams;
    std::array<PAVISTREAM, kAviSlots> Compressed;
    std::array<std::unique_ptr<AviCompressOptions>, kAviSlots> Options;
};

class TAVIWriter {
public:
    TAVIWriter();
    ~TAVIWriter();
    TAVIWriter(const TAVIWriter&) = delete;
    TAVIWriter& operator=(const TAVIWriter&) = delete;

    bool CreateFile(const std::string& fileName);
    bool CreateVideoStream(int slot, std::int32_t width, std::int32_t rate, std::int32_t height);
    bool CreateStream(int slot, const AviStreamInfo& info);
    bool SetFormat(int slot, const TDIBRecord& dib);
    bool SetStreamFormat(int slot, const std::vector<std::uint8_t>& format, std::int64_t position);
    bool WriteSample(int slot, const TDIBRecord& dib);
    void DefaultCompressOptions(int slot);
    bool SetCompressor(int slot, const std::string& name, std::int32_t quality);
    bool ChooseCompression(std::uintptr_t& owner, bool& cancelled);
    bool MakeCompressed(int slot);
    bool SetCompressedFormat(int slot, const TDIBRecord& dib);
    bool WriteCompressedSample(int slot, const TDIBRecord& dib);
    // Releases the streams and the file, which completes the AVI; the result
    // of completing it (also kept in LastResult).
    HRESULT CloseFile();

    AviStreamInfo Info;
    HRESULT LastResult = AVIERR_OK;
    std::int64_t BytesWritten = 0;
    std::int64_t TotalBytes = 0;
    std::int64_t Position = 0;
    PAVIFILE OutFile;
    std::uint32_t WriteFlags = AVIIF_KEYFRAME;
    std::unique_ptr<TAVIStreams> Streams;

private:
    bool Done(HRESULT hr);
    bool ValidSlot(int slot);
    bool SetFormatOn(const PAVISTREAM& stream, const TDIBRecord& dib);
    bool WriteOn(const PAVISTREAM& stream, const TDIBRecord& dib);
};

class TWriteVideo {
public:
    TWriteVideo();
    ~TWriteVideo();
    TWriteVideo(const TWriteVideo&) = delete;
    TWriteVideo& operator=(const TWriteVideo&) = delete;

    void SetPosition(std::int64_t n) { Writer->Position = n; }
    void Advance(std::int64_t n) { Writer->Position += n; }
    // Creates the file with one video stream in the first frame's format,
    // compressed as the options say. cancelled is set when the user cancels
    // the compression dialog (no message then).
    bool Open(const std::string& fileName, const TDIBRecord& frame, bool& cancelled);
    // Writes one frame at the writer's position, with a palette change first
    // when newPalette is set.
    bool WriteFrame(const TDIBRecord& frame, bool newPalette);
    // Copies the first sound track of a WAV or AVI file into slot 1;
    // reports its own errors.
    void WriteAudio(const std::string& fileName);
    // Completes the AVI now; AVIERR_FILEWRITE when data or headers could not
    // be written. Destroying the writer does the same without a result.
    HRESULT Close() { return Writer->CloseFile(); }

    std::unique_ptr<TAVIWriter> Writer;
    TBuildStatus Status;
    TAVIOptions Options;
    // Set by WriteFrame when the palette change it was asked for failed.
    bool PaletteFailed = false;
    // The name the user chose, for messages, when the file opened is a
    // temporary one beside it.
    std::string TargetName;

private:
    bool Compressing() const { return Options.FixedCompressor || Options.AskCompression; }
    void AskForKeyFrames();
};

}  // namespace suite
