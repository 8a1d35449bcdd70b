#pragma once
// The records of a device-independent bitmap, as they stand in BMP files, in
// AVI stream formats and in memory: the 14-byte file header, the 40-byte info
// header and the palette entries. Read and written field by field.
#include <cstdint>
#include <vector>

#include "platform/base/Stream.h"

namespace suite {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint16_t kBmpSignature = 0x4D42;  // "BM"

struct BitmapFileHeader {
    std::uint16_t bfType = kBmpSignature;
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;
    static constexpr std::uint32_t kSize = 14;

    void Read(TStream& s);
    void Write(TStream& s) const;
};

struct BitmapInfoHeader {
    std::uint32_t biSize = kSize;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = BI_RGB;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
    static constexpr std::uint32_t kSize = 40;

    // Reads the 40 bytes of the header (biSize is read, not checked).
    void Read(TStream& s);
    void Write(TStream& s) const;
};

struct RgbQuad {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// Bytes in one pixel row of an uncompressed DIB: padded to 4 bytes.
constexpr std::uint32_t DibStride(std::uint32_t width, std::uint32_t bitCount) {
    return ((width * bitCount + 31u) / 32u) * 4u;
}

// Palette entries a DIB of this header carries: biClrUsed, or 2^bits for
// 1..8 bits when it is 0, or none above 8 bits.
std::uint32_t DibPaletteEntries(const BitmapInfoHeader& h);

}  // namespace suite
