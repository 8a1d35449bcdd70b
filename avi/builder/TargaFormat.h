#pragma once
// The 18-byte Targa header and the helpers of the Targa reader.
#include <cstdint>
#include <vector>

#include "platform/raster/DibTypes.h"

namespace suite {

struct TargaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t colorMapType = 0;   // 1: a colour map follows the ID field
    std::uint8_t imageType = 0;      // 1, 2, 3 plain; 9, 10, 11 run-length
    std::uint16_t colorMapFirst = 0;
    std::uint16_t colorMapLength = 0;
    std::uint8_t colorMapEntrySize = 0;  // bits: 15, 16, 24 or 32
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t pixelDepth = 0;
    std::uint8_t descriptor = 0;     // 0x20 top row first, 0x10 right to left
};

bool ReadTargaHeader(const std::vector<std::uint8_t>& bytes, TargaHeader& header);
// Types 1/9 at 8 bits with a colour map, 2/10 at 16, 24 or 32 bits, 3/11 at
// 8 bits and 3 at 1 bit; anything else is refused.
bool TargaHeaderSupported(const TargaHeader& header);
// Bytes of one Targa row (not padded).
std::int64_t TGARowBytes(const TargaHeader& header);
// Palette entries of the BMP made from a Targa of this depth.
std::uint32_t TGAColorCount(int depth);
std::int64_t TGAColorMapBytes(const TargaHeader& header);
// Offset of the first pixel byte.
std::int64_t TGADataOffset(const TargaHeader& header);
// The BMP palette: the colour map placed from its first index and padded
// with black, a grey ramp for grey images, nothing for true colour.
std::vector<RgbQuad> TGAPalette(const TargaHeader& header, const std::vector<std::uint8_t>& bytes);
// Expands the run-length pixels into out; false when the data ends early.
bool TGAUnpackRLE(const TargaHeader& header, const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out);

}  // namespace suite
