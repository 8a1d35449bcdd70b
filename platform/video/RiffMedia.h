#pragma once
// What the reader learns from a RIFF AVI or WAVE file: the file's header, and
// for each stream its header, its format (with the palette changes recorded
// in the data) and where each chunk of samples lies in the file. The sample
// bytes themselves stay in the file until they are read.
#include <cstdint>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/base/Stream.h"
#include "platform/video/AviDefs.h"

namespace suite {

struct MediaChunk {
    std::int64_t offset = 0;  // of the data, after the 8-byte chunk header
    std::uint32_t size = 0;
    std::uint32_t flags = 0;  // AVIIF_* from the index (key frames)
    std::int64_t start = 0;   // first sample position the chunk holds
    std::int64_t samples = 0; // samples it holds (0 for an empty audio chunk)
};

struct MediaFormatChange {
    std::int64_t position = 0;          // first sample the format applies to
    std::vector<std::uint8_t> format;   // the whole format from there on
};

struct MediaStream {
    AviStreamInfo info;
    // The format at position 0 first, then one entry per palette change.
    std::vector<MediaFormatChange> formats;
    std::vector<MediaChunk> chunks;
    std::int64_t length = 0;  // samples present in the data
    // Samples the headers promise (the stream header's length, a WAVE file's
    // data size); 0 when they do not say. More than length in a file cut
    // short.
    std::int64_t promised = 0;

    const std::vector<std::uint8_t>& FormatAt(std::int64_t position) const;
    // Index of the chunk holding this sample, or -1.
    std::int64_t ChunkOf(std::int64_t position) const;
};

struct MediaFile {
    AviFileInfo info;
    std::vector<MediaStream> streams;
    bool isWave = false;
    // The data ends before the file says it does (a file cut short): what
    // is whole is read, a frame or sound block the end cut through is not.
    bool cutShort = false;
};

// A file that ends inside its headers (cut short before its data begins):
// what it holds cannot be read at all.
class EHeadersCut : public EReadError {
public:
    explicit EHeadersCut(const std::string& message) : EReadError(message) {}
};

// Reads the headers, index and chunk list of an AVI or WAVE file. Throws
// EFileInvalid when the file is not one, EHeadersCut when it ends inside its
// headers, EReadError when it cannot be read.
MediaFile ParseMediaFile(TStream& stream);

// Limits on what a file may declare before it is refused.
constexpr std::uint32_t kMaxFormatBytes = 1u << 20;
constexpr std::size_t kMaxStreams = 100;

}  // namespace suite
