/*
 * Opens AVI or WAVE files for reading and AVI files for writing, and serves both through the same
 * file and stream handles. An AviFile holds either an input with its parsed tables or a writer,
 * and whether writer_ is set decides the path taken. Read streams look positions up in the chunk
 * tables and fetch bytes through AviFile::ReadAt; write streams forward to the writer under their
 * stream number. The AVI* functions at the end reject nil handles and convert between the callers'
 * 32-bit values and the 64-bit ones used inside.
 */
#include "platform/video/AviFile.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Errors.h"
#include "platform/base/InputFile.h"

namespace suite {

// Defaults of the stream base: a stream that cannot do a call says so.
HRESULT AviStream::SetFormat(std::int64_t, const std::uint8_t*, std::size_t) { return AVIERR_READONLY; }
// AviWriteStream does not override this, so reading from a file being written ends here, with both
// counts zeroed for callers that look at them anyway.
HRESULT AviStream::Read(std::int64_t, std::int64_t, void*, std::int64_t, std::int64_t* bytesRead,
                        std::int64_t* samplesRead) {
    if (bytesRead) *bytesRead = 0;
    if (samplesRead) *samplesRead = 0;
    return AVIERR_UNSUPPORTED;
}
// AviReadStream inherits this, so writing to a file opened for reading reports read-only.
HRESULT AviStream::Write(std::int64_t, std::int64_t, const void*, std::int64_t, std::uint32_t,
                         std::int64_t* samplesWritten, std::int64_t* bytesWritten) {
    if (samplesWritten) *samplesWritten = 0;
    if (bytesWritten) *bytesWritten = 0;
    return AVIERR_READONLY;
}
std::int64_t AviStream::Start() const { return 0; }
std::int64_t AviStream::Length() const { return 0; }

namespace {

// One string per thread, so an open on another thread cannot replace the reason before this thread
// asks for it.
std::string& OpenFailure() {
    thread_local std::string text;
    return text;
}

}  // namespace

std::string LastAviOpenFailure() { return OpenFailure(); }

// The handle is set only on success. Resetting it first can itself complete a file being written,
// if this was its last reference, and that result is lost.
HRESULT AviFile::Open(const std::string& fileName, std::uint32_t mode, PAVIFILE& file) {
    file.reset();
    OpenFailure().clear();
    // The constructor is private, which rules out make_shared; the shared pointer must exist
    // before any stream can call shared_from_this.
    PAVIFILE f(new AviFile());
    // Tested before the write bits, so OF_CREATE | OF_WRITE, as AVISaveV's helper passes, creates
    // a file instead of being refused as editing.
    if (mode & OF_CREATE) {
        try {
            f->writer_ = std::make_unique<AviWriter>(fileName);
        } catch (const ESuiteError&) {
            return AVIERR_FILEOPEN;
        }
        file = std::move(f);
        return AVIERR_OK;
    }
    if (mode & (OF_WRITE | 0x0002)) return AVIERR_UNSUPPORTED;  // editing a file in place
    // Only a regular file is read, and opening it never waits.
    InputFile input(fileName);
    if (!input.Ok()) {
        OpenFailure() = input.Reason();
        return AVIERR_FILEOPEN;
    }
    try {
        f->input_ = std::make_unique<TFileStream>(fileName, std::move(input));
    } catch (const ESuiteError& e) {
        OpenFailure() = e.what();
        return AVIERR_FILEOPEN;
    }
    // Until the move at the end, f is the only owner, so every failing return here destroys the
    // half-built object with its input and leaves the caller's handle nil.
    try {
        f->media_ = ParseMediaFile(*f->input_);
    } catch (const EFileInvalid&) {
        return AVIERR_BADFORMAT;
    } catch (const EHeadersCut&) {
        OpenFailure() = kEndsInsideHeaders;
        return AVIERR_FILEREAD;
    } catch (const EReadError& e) {
        OpenFailure() = e.what();
        return AVIERR_FILEREAD;
    } catch (const std::bad_alloc&) {
        return AVIERR_MEMORY;
    }
    file = std::move(f);
    return AVIERR_OK;
}

// Completes the file when the last handle or stream goes without a Close. The result cannot be
// returned from here. After AVIFileRelease has closed the file this calls the writer's Close
// again, so that method must accept a repeated call.
AviFile::~AviFile() {
    if (writer_) writer_->Close();
}

HRESULT AviFile::Info(AviFileInfo& info) const {
    if (!writer_) {
        info = media_.info;
        return AVIERR_OK;
    }
    // Built anew on each call because streams may have been added since. Rate and size come from
    // the first video stream; a frame from left 10 to right 330 gives width 320. Without video
    // they keep their defaults.
    info = AviFileInfo{};
    info.dwStreams = static_cast<std::uint32_t>(writer_->StreamCount());
    info.szFileType = "AVI File";
    for (std::size_t i = 0; i < writer_->StreamCount(); ++i) {
        const auto& si = writer_->Info(static_cast<int>(i));
        if (si.fccType == streamtypeVIDEO) {
            info.dwScale = si.dwScale;
            info.dwRate = si.dwRate;
            info.dwWidth = static_cast<std::uint32_t>(si.rcFrame.right - si.rcFrame.left);
            info.dwHeight = static_cast<std::uint32_t>(si.rcFrame.bottom - si.rcFrame.top);
            break;
        }
    }
    return AVIERR_OK;
}

// The number counts only streams of the wanted type, and type 0 matches all. With streams video,
// audio, audio, asking for audio number 1 passes over index 1 (seen is 0) and returns index 2.
HRESULT AviFile::GetStream(FourCC type, std::int32_t number, PAVISTREAM& stream) {
    stream.reset();
    if (number < 0) return AVIERR_NODATA;
    std::int32_t seen = 0;
    std::size_t count = writer_ ? writer_->StreamCount() : media_.streams.size();
    for (std::size_t i = 0; i < count; ++i) {
        FourCC t = writer_ ? writer_->Info(static_cast<int>(i)).fccType : media_.streams[i].info.fccType;
        if (type != 0 && t != type) continue;
        if (seen++ == number) {
            if (writer_) {
                stream = std::make_shared<AviWriteStream>(shared_from_this(), static_cast<int>(i));
            } else {
                stream = std::make_shared<AviReadStream>(shared_from_this(), i);
            }
            return AVIERR_OK;
        }
    }
    return AVIERR_NODATA;
}

HRESULT AviFile::CreateStream(const AviStreamInfo& info, PAVISTREAM& stream) {
    stream.reset();
    if (!writer_) return AVIERR_READONLY;
    // AddStream fills in the number under which the new stream addresses the writer in all its
    // later calls.
    int number = 0;
    HRESULT hr = writer_->AddStream(info, number);
    if (hr != AVIERR_OK) return hr;
    stream = std::make_shared<AviWriteStream>(shared_from_this(), number);
    return AVIERR_OK;
}

HRESULT AviFile::Close() { return writer_ ? writer_->Close() : AVIERR_OK; }

// All read streams of a file share this one input, so the position is set before each read and
// none may rely on where the last one stopped. Seek and read are two steps; calls from several
// threads need a lock outside.
HRESULT AviFile::ReadAt(std::int64_t offset, void* buffer, std::size_t size) {
    if (!input_) return AVIERR_BADHANDLE;
    try {
        input_->SetPosition(offset);
        input_->ReadBuffer(buffer, size);
    } catch (const ESuiteError&) {
        return AVIERR_FILEREAD;
    }
    return AVIERR_OK;
}

// ---- streams of a file being read

HRESULT AviReadStream::Info(AviStreamInfo& info) const {
    info = Media().info;
    return AVIERR_OK;
}

HRESULT AviReadStream::ReadFormat(std::int64_t position, std::vector<std::uint8_t>& format) const {
    format = Media().FormatAt(position);
    return AVIERR_OK;
}

std::int64_t AviReadStream::Start() const { return Media().info.dwStart; }
std::int64_t AviReadStream::Length() const { return Media().length; }

// Takes an index into the chunk table, not a sample position. An empty chunk succeeds with no
// bytes.
HRESULT AviReadStream::ReadChunk(std::int64_t chunk, std::vector<std::uint8_t>& bytes) {
    const auto& chunks = Media().chunks;
    if (chunk < 0 || static_cast<std::size_t>(chunk) >= chunks.size()) return AVIERR_NODATA;
    const MediaChunk& c = chunks[static_cast<std::size_t>(chunk)];
    bytes.resize(c.size);
    return c.size ? file_->ReadAt(c.offset, bytes.data(), c.size) : AVIERR_OK;
}

HRESULT AviReadStream::Read(std::int64_t start, std::int64_t samples, void* buffer, std::int64_t bufferSize,
                            std::int64_t* bytesRead, std::int64_t* samplesRead) {
    if (bytesRead) *bytesRead = 0;
    if (samplesRead) *samplesRead = 0;
    const MediaStream& m = Media();
    std::int64_t first = m.info.dwStart, end = first + m.length;
    if (start < first || bufferSize < 0 || (samples < 0 && samples != AVISTREAMREAD_CONVENIENT))
        return AVIERR_BADPARAM;
    // Reading at or past the end is a success with zero counts, not an error: with start 0 and
    // length 100, position 100 gives 0 samples.
    if (start >= end || samples == 0) return AVIERR_OK;
    std::int64_t chunk = m.ChunkOf(start);
    if (chunk < 0) return AVIERR_OK;
    const MediaChunk* c = &m.chunks[static_cast<std::size_t>(chunk)];
    // Without a fixed sample size a chunk counts as one sample, so one call gives one chunk
    // however many samples were asked for. Callers must advance by the returned count, as
    // CopySamples does.
    bool perChunk = m.info.fccType != streamtypeAUDIO || m.info.dwSampleSize == 0;
    if (perChunk) {
        if (bytesRead) *bytesRead = c->size;
        if (samplesRead) *samplesRead = 1;
        if (!buffer) return AVIERR_OK;
        if (bufferSize < c->size) {
            // bytesRead keeps the size needed, so the caller can enlarge its buffer and try again.
            if (samplesRead) *samplesRead = 0;
            return AVIERR_BUFFERTOOSMALL;
        }
        return c->size ? file_->ReadAt(c->offset, buffer, c->size) : AVIERR_OK;
    }
    std::int64_t sampleSize = m.info.dwSampleSize;
    // The convenient amount is the rest of the current chunk: for a chunk of 500 samples starting
    // at 1000, a read at 1200 gets 300.
    std::int64_t wanted = samples == AVISTREAMREAD_CONVENIENT ? c->start + c->samples - start : samples;
    wanted = std::min(wanted, end - start);
    // This size is an upper bound, since a chunk with a short last sample delivers fewer bytes.
    if (!buffer) {
        if (bytesRead) *bytesRead = wanted * sampleSize;
        if (samplesRead) *samplesRead = wanted;
        return AVIERR_OK;
    }
    // Only whole samples are delivered: 1001 bytes hold 250 samples of 4 bytes. The division is
    // sound because a sample size of 0 took the path above.
    wanted = std::min(wanted, bufferSize / sampleSize);
    if (wanted == 0) return AVIERR_BUFFERTOOSMALL;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0, bytes = 0;
    std::size_t ci = static_cast<std::size_t>(chunk);
    // Gathers the range across chunks. With chunks of 100 samples at 0 and 100, reading 50 from 80
    // takes 20 from offset 80 of the first, then 30 from the start of the second.
    while (done < wanted && ci < m.chunks.size()) {
        const MediaChunk& k = m.chunks[ci];
        std::int64_t pos = start + done;
        if (k.samples == 0 || pos >= k.start + k.samples) {
            ++ci;
            continue;
        }
        std::int64_t from = pos - k.start;
        std::int64_t n = std::min(wanted - done, k.samples - from);
        // The last sample of a chunk may be shorter than the sample size.
        std::int64_t size = std::min<std::int64_t>((from + n) * sampleSize, k.size) - from * sampleSize;
        // Output is packed by bytes, not by samples: 100 samples of 4 bytes in a chunk of 398 put
        // the next chunk's data at 398. On failure both counts stay 0, even if earlier chunks
        // reached the buffer.
        HRESULT hr = file_->ReadAt(k.offset + from * sampleSize, out + bytes, static_cast<std::size_t>(size));
        if (hr != AVIERR_OK) return hr;
        done += n;
        bytes += size;
        // Either this chunk is used up or the request is met, so moving on skips nothing.
        ++ci;
    }
    if (bytesRead) *bytesRead = bytes;
    if (samplesRead) *samplesRead = done;
    return AVIERR_OK;
}

// ---- streams of a file being written

HRESULT AviWriteStream::Info(AviStreamInfo& info) const {
    info = file_->Writer()->Info(number_);
    // The length comes from the writer's own count, so it follows what has been written.
    info.dwLength = static_cast<std::uint32_t>(Length());
    return AVIERR_OK;
}

HRESULT AviWriteStream::ReadFormat(std::int64_t, std::vector<std::uint8_t>& format) const {
    format = file_->Writer()->Format(number_);
    return format.empty() ? AVIERR_NODATA : AVIERR_OK;
}

HRESULT AviWriteStream::SetFormat(std::int64_t position, const std::uint8_t* format, std::size_t size) {
    return file_->Writer()->SetFormat(number_, position, format, size);
}

HRESULT AviWriteStream::Write(std::int64_t start, std::int64_t samples, const void* buffer, std::int64_t size,
                              std::uint32_t flags, std::int64_t* samplesWritten, std::int64_t* bytesWritten) {
    // Must come before the cast, which would turn a negative size into a huge one.
    if (size < 0) return AVIERR_BADPARAM;
    return file_->Writer()->Write(number_, start, samples, static_cast<const std::uint8_t*>(buffer),
                                  static_cast<std::size_t>(size), flags, samplesWritten, bytesWritten);
}

std::int64_t AviWriteStream::Start() const { return file_->Writer()->Info(number_).dwStart; }
std::int64_t AviWriteStream::Length() const { return file_->Writer()->Length(number_); }

// ---- the calls

HRESULT AVIFileOpen(PAVIFILE& file, const std::string& fileName, std::uint32_t mode, const void*) {
    return AviFile::Open(fileName, mode, file);
}

HRESULT AVIFileInfo(const PAVIFILE& file, AviFileInfo& info) {
    if (!file) return AVIERR_BADHANDLE;
    return file->Info(info);
}

HRESULT AVIFileGetStream(const PAVIFILE& file, PAVISTREAM& stream, FourCC type, std::int32_t number) {
    if (!file) return AVIERR_BADHANDLE;
    return file->GetStream(type, number, stream);
}

HRESULT AVIFileCreateStream(const PAVIFILE& file, PAVISTREAM& stream, const AviStreamInfo& info) {
    if (!file) return AVIERR_BADHANDLE;
    return file->CreateStream(info, stream);
}

HRESULT AVIFileRelease(PAVIFILE& file) {
    HRESULT hr = AVIERR_OK;
    // Closing explicitly is the only way to hand back the result. If streams still hold the file,
    // this returns success and the file is completed when the last of them goes, so release the
    // streams first.
    if (file && file.use_count() == 1) hr = file->Close();
    file.reset();
    return hr;
}

void AVIStreamRelease(PAVISTREAM& stream) { stream.reset(); }

HRESULT AVIStreamInfo(const PAVISTREAM& stream, AviStreamInfo& info) {
    if (!stream) return AVIERR_BADHANDLE;
    return stream->Info(info);
}

HRESULT AVIStreamReadFormat(const PAVISTREAM& stream, std::int32_t position, void* format, std::int32_t& size) {
    if (!stream) return AVIERR_BADHANDLE;
    std::vector<std::uint8_t> f;
    HRESULT hr = stream->ReadFormat(position, f);
    if (hr != AVIERR_OK) return hr;
    if (format) {
        if (size < 0) return AVIERR_BADPARAM;
        // With a 40-byte format and size 16, 16 bytes are copied and size becomes 40, which tells
        // the caller that it was cut.
        std::memcpy(format, f.data(), std::min<std::size_t>(f.size(), static_cast<std::size_t>(size)));
    }
    size = static_cast<std::int32_t>(f.size());
    return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(const PAVISTREAM& stream, std::int32_t position, const void* format, std::int32_t size) {
    if (!stream) return AVIERR_BADHANDLE;
    if (size < 0) return AVIERR_BADPARAM;
    return stream->SetFormat(position, static_cast<const std::uint8_t*>(format), static_cast<std::size_t>(size));
}

HRESULT AVIStreamRead(const PAVISTREAM& stream, std::int32_t start, std::int32_t samples, void* buffer,
                      std::int32_t bufferSize, std::int32_t* bytesRead, std::int32_t* samplesRead) {
    if (!stream) return AVIERR_BADHANDLE;
    std::int64_t bytes = 0, count = 0;
    HRESULT hr = stream->Read(start, samples, buffer, bufferSize, &bytes, &count);
    // A size query can exceed 32 bits: 600,000,000 samples of 4 bytes are 2,400,000,000 bytes,
    // reported as 2,147,483,647.
    if (bytes > 0x7FFFFFFF) bytes = 0x7FFFFFFF;
    // Passed on after errors too, so that the size needed reaches the caller with
    // AVIERR_BUFFERTOOSMALL.
    if (bytesRead) *bytesRead = static_cast<std::int32_t>(bytes);
    if (samplesRead) *samplesRead = static_cast<std::int32_t>(count);
    return hr;
}

HRESULT AVIStreamWrite(const PAVISTREAM& stream, std::int32_t start, std::int32_t samples, const void* buffer,
                       std::int32_t size, std::uint32_t flags, std::int32_t* samplesWritten,
                       std::int32_t* bytesWritten) {
    if (samplesWritten) *samplesWritten = 0;
    if (bytesWritten) *bytesWritten = 0;
    if (!stream) return AVIERR_BADHANDLE;
    std::int64_t written = 0, bytes = 0;
    HRESULT hr = stream->Write(start, samples, buffer, size, flags, &written, &bytes);
    if (samplesWritten) *samplesWritten = static_cast<std::int32_t>(written);
    if (bytesWritten) *bytesWritten = static_cast<std::int32_t>(bytes);
    return hr;
}

std::int32_t AVIStreamStart(const PAVISTREAM& stream) {
    return stream ? static_cast<std::int32_t>(stream->Start()) : -1;
}

std::int32_t AVIStreamLength(const PAVISTREAM& stream) {
    // A nil handle gives -1, which keeps it apart from an empty stream's 0.
    return stream ? static_cast<std::int32_t>(std::min<std::int64_t>(stream->Length(), 0x7FFFFFFF)) : -1;
}

}  // namespace suite
