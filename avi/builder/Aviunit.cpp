/*
 * Reads and writes AVI files through AVIFile calls. The reader opens the first video and first
 * sound stream of a file and fetches decoded frames by index. Writing follows an order: create the
 * file, create a stream in a slot, optionally give that slot options and make its compressed
 * stream, set the format, then write samples. Formats and samples from bitmaps go in at the shared
 * Position, which the caller must move, and failures are mostly left in LastResult for the caller
 * to turn into text.
 */
#include "avi/builder/Aviunit.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/base/FileReason.h"
#include "platform/ui/UiServices.h"
#include "platform/video/AviWriter.h"

namespace suite {

std::string AVIErrorText(HRESULT code) {
    switch (code) {
        case AVIERR_OK: return "OK";
        case AVIERR_UNSUPPORTED: return "Unsupported";
        case AVIERR_BADFORMAT: return "BadFormat";
        case AVIERR_MEMORY: return "Memory error";
        case AVIERR_INTERNAL: return "Internal Error";
        case AVIERR_BADFLAGS: return "Bad Flags.";
        case AVIERR_BADPARAM: return "Bad Param.";
        case AVIERR_BADSIZE: return "Bad Size.";
        case AVIERR_BADHANDLE: return "Bad Handle";
        case AVIERR_FILEREAD: return "File Read Error";
        case AVIERR_FILEWRITE: return "File Write Error.";
        case AVIERR_FILEOPEN: return "File Open Error.";
        case AVIERR_COMPRESSOR: return "Compressor Error.";
        case AVIERR_NOCOMPRESSOR: return " No Compressor error.";
        case AVIERR_READONLY: return "Read Only Error.";
        case AVIERR_NODATA: return " No Data ";
        case AVIERR_BUFFERTOOSMALL: return "Buffer to small.";
        case AVIERR_CANTCOMPRESS: return "Can't Compress.";
        case AVIERR_USERABORT: return "User Abort.";
        // WriteAudio starts from this code, so its failures that bring no code of their own show
        // this text.
        case AVIERR_ERROR: return " Error detected but location not found.";
        default: return " Error reported, but not described by Windows.";
    }
}

std::string AVIWriteErrorText(HRESULT code) {
    std::string text = AVIErrorText(code);
    // Other codes keep their plain text, even when LastAviWriteFailure still holds words.
    if (code == AVIERR_FILEWRITE || code == AVIERR_FILEOPEN || code == AVIERR_BADFORMAT) {
        if (const std::string failure = LastAviWriteFailure(); !failure.empty()) text += " (" + failure + ")";
    }
    return text;
}

bool GetStreamInfo(const PAVISTREAM& stream, AviStreamInfo& info) { return AVIStreamInfo(stream, info) == AVIERR_OK; }

bool ReadStreamFormat(const PAVISTREAM& stream, std::vector<std::uint8_t>& format) {
    std::int32_t size = 0;
    // The first call passes no buffer and only learns the size; the second fills a buffer of that
    // size. A size of zero or less counts as failure and leaves format untouched.
    if (AVIStreamReadFormat(stream, 0, nullptr, size) != AVIERR_OK || size <= 0) return false;
    format.assign(static_cast<std::size_t>(size), 0);
    return AVIStreamReadFormat(stream, 0, format.data(), size) == AVIERR_OK;
}

// ---- TAVIReader

TAVIReader::~TAVIReader() { Close(); }

bool TAVIReader::Open(const std::string& fileName) {
    std::string failure;
    if (OpenQuietly(fileName, failure)) return true;
    Ui().ShowMessage(failure);
    return false;
}

bool TAVIReader::OpenQuietly(const std::string& fileName, std::string& failure) {
    Opened = false;
    if (const HRESULT hr = AVIFileOpen(File, fileName, OF_READ, nullptr); hr != AVIERR_OK) {
        std::string reason = LastAviOpenFailure();
        if (reason.empty() && hr == AVIERR_BADFORMAT) reason = "not an AVI or WAV file it can read";
        AVIFileRelease(File);
        failure = "Reader: Unable to Open " + fileName + ReasonSuffix(reason);
        return false;
    }
    AVIFileInfo(File, FileInfo);
    // Index 0 takes the first stream of each kind. Either may be absent, so a WAV file opens with
    // HasAudio alone.
    HasVideo = AVIFileGetStream(File, VideoStream, streamtypeVIDEO, 0) == AVIERR_OK;
    HasAudio = AVIFileGetStream(File, AudioStream, streamtypeAUDIO, 0) == AVIERR_OK;
    if (!HasVideo && !HasAudio && !HasMIDI) {
        failure = fileName + " Is an AVI File\nHOWEVER, it does not have any video, wave, or MIDI streams.";
        // The file handle is still held after this failure; Close or the destructor gives it up.
        return false;
    }
    if (HasVideo) {
        AVIStreamInfo(VideoStream, VideoInfo);
        AVIStreamStart(VideoStream);
        GetFrameObj = AVIStreamGetFrameOpen(VideoStream, nullptr);
        // The length is unsigned but FrameCount is signed: 3000000000 becomes 2147483647 here
        // instead of a negative count.
        FrameCount = static_cast<std::int32_t>(std::min<std::uint32_t>(VideoInfo.dwLength, 0x7FFFFFFF));
    }
    if (HasAudio) AVIStreamInfo(AudioStream, AudioInfo);
    Opened = true;
    return true;
}

bool TAVIReader::GetFrame(std::int32_t index, TDIBRecord& dib) {
    ClearDIB(dib);
    std::uint8_t* packed = AVIStreamGetFrame(GetFrameObj, index);
    if (!packed) return false;
    return DIBFromPacked(dib, packed, GetFrameObj->FrameSize());
}

// Releases in the reverse order of opening: frame decoder, streams, then the file. The destructor
// runs this again after an explicit Close. FileInfo and the stream infos keep their old values.
void TAVIReader::Close() {
    if (GetFrameObj) AVIStreamGetFrameClose(GetFrameObj);
    AVIStreamRelease(VideoStream);
    AVIStreamRelease(AudioStream);
    AVIStreamRelease(MIDIStream);
    AVIFileRelease(File);
    HasVideo = HasAudio = HasMIDI = false;
    Opened = false;
    FrameCount = 0;
}

// ---- TAVIStreams

TAVIStreams::~TAVIStreams() {
    for (int i = 0; i < kAviSlots; ++i) {
        auto slot = static_cast<std::size_t>(i);
        // The compressed stream was made from the plain one with these options, so it goes before
        // both.
        AVIStreamRelease(Compressed[slot]);
        AVIStreamRelease(Streams[slot]);
        Options[slot].reset();
    }
}

// ---- TAVIWriter

TAVIWriter::TAVIWriter() : Streams(std::make_unique<TAVIStreams>()) {}

TAVIWriter::~TAVIWriter() {
    // The streams go first; releasing the file then completes it.
    Streams.reset();
    AVIFileRelease(OutFile);
}

HRESULT TAVIWriter::CloseFile() {
    // The assignment destroys the old streams before the file is released. The fresh set keeps
    // Streams non-null, with empty slots and no options, and LastResult reports the file's release
    // alone.
    Streams = std::make_unique<TAVIStreams>();
    LastResult = AVIFileRelease(OutFile);
    return LastResult;
}

// Keeps the code behind a plain true or false. TWriteVideo::Open depends on it: it ignores what
// the format calls return and tests LastResult afterwards.
bool TAVIWriter::Done(HRESULT hr) {
    LastResult = hr;
    return hr == AVIERR_OK;
}

// Accepts 0 to 15 and leaves LastResult alone then; a bad slot records AVIERR_BADPARAM, so callers
// can just return false.
bool TAVIWriter::ValidSlot(int slot) {
    if (slot >= 0 && slot < kAviSlots) return true;
    LastResult = AVIERR_BADPARAM;
    return false;
}

bool TAVIWriter::CreateFile(const std::string& fileName) {
    return Done(AVIFileOpen(OutFile, fileName, OF_CREATE | OF_WRITE, nullptr));
}

// Mind the argument order: rate stands between width and height, and all three have the same type,
// so a swap compiles.
bool TAVIWriter::CreateVideoStream(int slot, std::int32_t width, std::int32_t rate, std::int32_t height) {
    if (!ValidSlot(slot)) return false;
    Info = AviStreamInfo{};
    Info.fccType = streamtypeVIDEO;
    Info.fccHandler = 0;
    Info.dwFlags = 0;
    // The frame rate is dwRate divided by dwScale, so a scale of 1 makes rate whole frames a
    // second, as 24 / 1.
    Info.dwScale = 1;
    Info.dwQuality = 0;
    // A rate below one frame a second is no rate at all.
    if (rate < 1 || width <= 0 || height <= 0) return Done(AVIERR_BADPARAM);
    Info.dwRate = static_cast<std::uint32_t>(rate);
    Info.dwSuggestedBufferSize = 0;
    Info.rcFrame = {0, 0, width, height};
    return Done(AVIFileCreateStream(OutFile, Streams->Streams[static_cast<std::size_t>(slot)], Info));
}

bool TAVIWriter::CreateStream(int slot, const AviStreamInfo& info) {
    if (!ValidSlot(slot)) return false;
    AviStreamInfo copy = info;
    if (copy.fccType == streamtypeAUDIO) copy.szName = "Audio Stream";
    return Done(AVIFileCreateStream(OutFile, Streams->Streams[static_cast<std::size_t>(slot)], copy));
}

bool TAVIWriter::SetFormatOn(const PAVISTREAM& stream, const TDIBRecord& dib) {
    if (dib.Info() == nullptr) return Done(AVIERR_BADFORMAT);
    // The format applies from Position on, which is why WriteFrame sets a new palette before it
    // writes the sample there.
    HRESULT hr = AVIStreamSetFormat(stream, static_cast<std::int32_t>(Position), dib.Info(), dib.InfoSize());
    if (hr != AVIERR_OK) {
        BitmapInfoHeader h = dib.Header();
        // Second try with just the colours the header counts: 16 used colours give 40 + 4 * 16 =
        // 104 bytes, where a full 256-colour table takes 1064. The sum is 64-bit so a huge
        // biClrUsed cannot wrap, and the check below keeps the size within the record. If it does
        // not fit, the first error stands.
        std::int64_t size = static_cast<std::int64_t>(h.biSize) + 4 * static_cast<std::int64_t>(h.biClrUsed);
        if (size >= 40 && size <= dib.InfoSize()) {
            hr = AVIStreamSetFormat(stream, static_cast<std::int32_t>(Position), dib.Info(), static_cast<std::int32_t>(size));
        }
    }
    return Done(hr);
}

// Writes one sample at Position without moving it; the build loop advances by the frame's hold.
// BytesWritten is zeroed first, so a refused call does not leave the previous count.
bool TAVIWriter::WriteOn(const PAVISTREAM& stream, const TDIBRecord& dib) {
    BytesWritten = 0;
    if (!stream) return Done(AVIERR_BADHANDLE);
    if (dib.Bits() == nullptr) return Done(AVIERR_BADPARAM);
    std::int64_t samples = 0, bytes = 0;
    HRESULT hr = stream->Write(Position, 1, dib.Bits(), dib.BitsSize(), WriteFlags, &samples, &bytes);
    BytesWritten = bytes;
    TotalBytes += BytesWritten;
    return Done(hr);
}

bool TAVIWriter::SetFormat(int slot, const TDIBRecord& dib) {
    return ValidSlot(slot) && SetFormatOn(Streams->Streams[static_cast<std::size_t>(slot)], dib);
}

// Takes raw format bytes and its own position, independent of Position, because the sound track is
// copied on its own count from 0.
bool TAVIWriter::SetStreamFormat(int slot, const std::vector<std::uint8_t>& format, std::int64_t position) {
    if (!ValidSlot(slot)) return false;
    const PAVISTREAM& s = Streams->Streams[static_cast<std::size_t>(slot)];
    if (!s) return Done(AVIERR_BADHANDLE);
    return Done(s->SetFormat(position, format.data(), format.size()));
}

bool TAVIWriter::WriteSample(int slot, const TDIBRecord& dib) {
    return ValidSlot(slot) && WriteOn(Streams->Streams[static_cast<std::size_t>(slot)], dib);
}

// Must come before SetCompressor, which refuses a slot without options, and before
// ChooseCompression, which hands these objects to the dialog. A bad slot is ignored without
// touching LastResult.
void TAVIWriter::DefaultCompressOptions(int slot) {
    if (slot < 0 || slot >= kAviSlots) return;
    auto& o = Streams->Options[static_cast<std::size_t>(slot)];
    if (!o) o = std::make_unique<AviCompressOptions>();
    *o = AviCompressOptions{};
    o->fccType = streamtypeVIDEO;
    o->fccHandler = 0;
    o->dwQuality = 7500;
    o->dwFlags = 0x10000;
}

// Starts from blank options, so anything set earlier, such as dwKeyFrameEvery, is lost; set that
// afterwards, as TWriteVideo::Open does.
bool TAVIWriter::SetCompressor(int slot, const std::string& name, std::int32_t quality) {
    if (!ValidSlot(slot)) return false;
    auto& o = Streams->Options[static_cast<std::size_t>(slot)];
    if (!o) return Done(AVIERR_BADPARAM);
    *o = AviCompressOptions{};
    o->fccType = streamtypeVIDEO;
    o->fccHandler = mmioStringToFOURCC(name, 0);
    // Clamped before the cast, since -1 would otherwise turn into 4294967295; 12000 becomes 10000.
    o->dwQuality = static_cast<std::uint32_t>(std::clamp(quality, 0, 10000));
    o->dwFlags = 0x10000;
    return Done(AVIERR_OK);
}

// False means there is no stream to ask about, and cancelled is then left as it was. A cancelled
// dialog still returns true, so callers must check both.
bool TAVIWriter::ChooseCompression(std::uintptr_t& owner, bool& cancelled) {
    int count = 0;
    for (const auto& s : Streams->Streams) {
        if (s) ++count;
    }
    if (count == 0) return false;
    std::vector<AviCompressOptions*> options;
    // Pairs the first count slots with their options, so the slots in use must run from 0 without
    // gaps. The pointers are borrowed; the slots keep ownership.
    for (int i = 0; i < count; ++i) options.push_back(Streams->Options[static_cast<std::size_t>(i)].get());
    cancelled = AVISaveOptions(owner, 0, count, Streams->Streams.data(), options.data()) == 0;
    return true;
}

// Needs the plain stream created and its options set first. From then on formats and samples go
// through the Compressed calls, while the plain stream stays in its slot as the source.
bool TAVIWriter::MakeCompressed(int slot) {
    if (!ValidSlot(slot)) return false;
    auto i = static_cast<std::size_t>(slot);
    return Done(AVIMakeCompressedStream(Streams->Compressed[i], Streams->Streams[i], Streams->Options[i].get(), nullptr));
}

bool TAVIWriter::SetCompressedFormat(int slot, const TDIBRecord& dib) {
    return ValidSlot(slot) && SetFormatOn(Streams->Compressed[static_cast<std::size_t>(slot)], dib);
}

bool TAVIWriter::WriteCompressedSample(int slot, const TDIBRecord& dib) {
    return ValidSlot(slot) && WriteOn(Streams->Compressed[static_cast<std::size_t>(slot)], dib);
}

}  // namespace suite
