#pragma once
// The compressors a video stream can be written with, chosen by their
// four-character code without regard to case: uncompressed DIB ("DIB "), our
// RLE8 ("MRLE"), Microsoft Video 1 ("MSVC"), Cinepak ("CVID"), Zip Motion
// Blocks ("ZMBV"), HuffYUV ("HFYU") and Motion JPEG ("MJPG").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/AviDefs.h"
#include "platform/video/DibFormat.h"

namespace suite {

class VideoCompressor {
public:
    virtual ~VideoCompressor() = default;
    // Takes the format of the frames to come (an uncompressed DIB) and gives
    // the format the stream is written in. Called again when the palette
    // changes.
    virtual HRESULT SetInput(const DibFormat& input, DibFormat& output) = 0;
    // Compresses one frame in the input format. forceKey asks for a key
    // frame; key tells whether the result is one.
    virtual HRESULT Compress(const std::uint8_t* bits, std::size_t size, bool forceKey,
                             std::vector<std::uint8_t>& out, bool& key) = 0;
    // The code written as the stream's handler.
    virtual FourCC Handler() const = 0;
};

struct CompressorDescription {
    FourCC code;
    std::string name;
    std::vector<int> bitDepths;  // input depths it takes
    bool lossless;
};

// The compressors offered, in the order a chooser lists them.
const std::vector<CompressorDescription>& AvailableCompressors();
// The entry of a code (case ignored; 0 means "DIB "); nil when unknown.
const CompressorDescription* FindCompressor(FourCC code);
// Why the compressor of a code cannot take pictures of an uncompressed
// format, in its own words ("Microsoft RLE needs pictures of 8 bits a pixel
// (256 colours), not 24 bits"); empty when it can take them.
std::string CompressorRefusal(FourCC code, const DibFormat& input);
// A compressor for a code and options; nil when the code is unknown.
std::unique_ptr<VideoCompressor> CreateCompressor(FourCC code, const AviCompressOptions& options);

// RLE8 coding of one 8-bit DIB (bottom-up rows of the given stride).
std::vector<std::uint8_t> EncodeRle8(const std::uint8_t* bits, std::int32_t width, std::int32_t height, std::uint32_t stride);

// The compressor makers behind the registry.
std::unique_ptr<VideoCompressor> MakeUncompressedCompressor();
std::unique_ptr<VideoCompressor> MakeRle8Compressor();
std::unique_ptr<VideoCompressor> MakeJpegCompressor(const AviCompressOptions& options);
std::unique_ptr<VideoCompressor> MakeLavCompressor(FourCC code, const AviCompressOptions& options);

}  // namespace suite
