#pragma once
// Writes a RIFF AVI 1.0 file as samples arrive: chunks go straight into the
// 'movi' list, the index is kept in memory, and the headers are written when
// the file is closed. Video samples are written at their position: skipped
// positions become empty chunks; a format set again at a later position
// must differ only in its palette and is written as a palette-change chunk.
// Sound that arrives after all the video is interleaved with it at close.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/video/AviDefs.h"

namespace suite {

// Why the last AVI file this thread wrote failed, in the words of the write
// that failed ("Stream write error: File too large"); empty when it did not
// fail for a reason of the system's.
std::string LastAviWriteFailure();
void SetLastAviWriteFailure(const std::string& text);

class AviWriter {
public:
    // Creates (or truncates) the file; throws EFCreateError.
    explicit AviWriter(const std::string& fileName);
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // The largest file the writer produces; a write that would pass it fails
    // with AVIERR_FILEWRITE. AVI 1.0 offsets are 32-bit and many readers take
    // them as signed, so the default is 2 GiB - 1.
    void SetSizeLimit(std::uint64_t bytes) { sizeLimit_ = bytes; }
    static constexpr std::uint64_t kDefaultSizeLimit = 0x7FFFFFFFu;

    // Adds a stream; returns its number or an AVIERR code (negative).
    HRESULT AddStream(const AviStreamInfo& info, int& number);
    std::size_t StreamCount() const { return streams_.size(); }
    const AviStreamInfo& Info(int stream) const;
    const std::vector<std::uint8_t>& Format(int stream) const;
    std::int64_t Length(int stream) const { return streams_.at(static_cast<std::size_t>(stream)).length; }

    HRESULT SetFormat(int stream, std::int64_t position, const std::uint8_t* format, std::size_t size);
    HRESULT Write(int stream, std::int64_t position, std::int64_t samples, const std::uint8_t* data,
                  std::size_t size, std::uint32_t flags, std::int64_t* samplesWritten, std::int64_t* bytesWritten);
    // The compressor's code and quality recorded in the stream header.
    void SetHandler(int stream, FourCC handler, std::uint32_t quality) {
        auto& info = streams_.at(static_cast<std::size_t>(stream)).info;
        info.fccHandler = handler;
        info.dwQuality = quality;
    }
    // Marks the file as written in interleaved order (AVIF_ISINTERLEAVED).
    void SetInterleaved(bool on) { interleaved_ = on; }

    // Writes the headers and, when it fits, the index; the file is complete
    // afterwards and holds every chunk that reached the disk. AVIERR_FILEWRITE
    // when any write failed (chunks were lost, or the index did not fit), or
    // when the headers themselves could not be written. Called by the
    // destructor when not called before.
    HRESULT Close();
    bool Closed() const { return closed_; }

private:
    struct IndexEntry {
        FourCC id;
        std::uint32_t flags;
        std::uint32_t offset;  // from the 'movi' type code
        std::uint32_t size;
    };
    struct Stream {
        AviStreamInfo info;
        std::vector<std::uint8_t> format;         // in force now
        std::vector<std::uint8_t> headerFormat;   // at the start, for the header
        bool dataWritten = false;
        std::int64_t length = 0;       // samples written (positions for video)
        std::uint32_t largestChunk = 0;
        std::uint64_t totalBytes = 0;
    };

    bool IsPerChunk(const Stream& s) const;
    // Samples of a fixed-size stream in that many bytes, a short last one
    // counted.
    std::int64_t SamplesIn(const Stream& s, std::uint64_t bytes) const;
    FourCC ChunkId(int stream, const char type[2]) const;
    HRESULT AppendChunk(FourCC id, const std::uint8_t* data, std::uint32_t size, std::uint32_t flags);
    HRESULT FillGap(int stream, std::int64_t position);
    HRESULT WritePaletteChange(int stream, const std::vector<std::uint8_t>& newFormat);
    std::vector<std::uint8_t> BuildHeaderList(bool indexed) const;
    void WriteReserve();
    void Recover();
    void RecountStreams();
    int StreamOf(FourCC id) const;
    // Sound written after all the video is moved between the video chunks,
    // about a second at a time (AviInterleave.cpp).
    void InterleaveSound();
    Stream& At(int stream) { return streams_[static_cast<std::size_t>(stream)]; }

    std::string fileName_;
    std::unique_ptr<TFileStream> file_;
    std::vector<Stream> streams_;
    std::vector<IndexEntry> index_;
    std::int64_t moviStart_ = 0;   // offset of the 'movi' list's type code
    std::int64_t end_ = 0;         // where the next chunk goes
    std::uint64_t sizeLimit_ = kDefaultSizeLimit;
    bool interleaved_ = false;
    bool closed_ = false;
    bool failed_ = false;
};

}  // namespace suite
