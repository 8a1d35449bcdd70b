#pragma once
// Pixels of a device-independent bitmap to and from true colour: what the
// drawing and depth-conversion calls of the platform do for DIBs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/DibTypes.h"

namespace suite {

// A true-colour picture: top row first, three bytes a pixel in blue, green,
// red order, rows not padded.
struct BgrImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;

    BgrImage() = default;
    BgrImage(int w, int h) : width(w), height(h), bgr(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0) {}
    std::uint8_t* Pixel(int x, int y) { return bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
    const std::uint8_t* Pixel(int x, int y) const { return bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

// Expands a 5-bit channel to 8 bits by repeating its top bits.
constexpr std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
constexpr std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Decodes the pixels of a DIB: BI_RGB at 1, 4, 8, 16 (5-5-5), 24 and 32 bits,
// BI_RLE8, BI_RLE4, and BI_BITFIELDS at 16 and 32 bits with the given red,
// green and blue masks. A negative height means top row first (BI_RGB only).
// Palette indices beyond the palette give black; pixels an RLE stream skips
// take index 0. False for a header it cannot take or too few bits (out is
// then left as it was, but for run-length pixels). Out keeps its memory when
// it already holds a picture of that size.
bool DibToBgr(const BitmapInfoHeader& header, const std::vector<RgbQuad>& palette, const std::uint8_t* bits,
              std::size_t bitsSize, BgrImage& out, const std::array<std::uint32_t, 3>& masks = {0, 0, 0});

// The palette indices of an RLE8 or RLE4 DIB, one byte a pixel, bottom row
// first, rows of width bytes. Pixels the stream skips or never reaches take
// index 0; an end-of-bitmap code or the end of the data ends the picture.
std::vector<std::uint8_t> RleToIndexes(const BitmapInfoHeader& header, const std::uint8_t* bits, std::size_t size);

// A DIB built from true colour.
struct DibPixels {
    BitmapInfoHeader header;
    std::vector<RgbQuad> palette;
    std::vector<std::uint8_t> bits;
};

// Converts true colour to a BI_RGB DIB of 1, 4, 8, 16, 24 or 32 bits. Palette
// depths map each pixel to the nearest colour of ReductionPalette (the
// drawing palette at 8 bits); 16 bits keeps the top five bits of each
// channel; 32 bits leaves the fourth byte 0. Throws ERangeError for another
// bit count.
DibPixels BgrToDib(const BgrImage& image, int bits, const std::vector<RgbQuad>& drawingPalette = {});
// A row of width BGR pixels as four bytes a pixel, the fourth 0.
inline void BgrRowToBgr0(const std::uint8_t* bgr, std::uint8_t* out, int width) {
    for (int x = 0; x < width; ++x, bgr += 3, out += 4) {
        out[0] = bgr[0];
        out[1] = bgr[1];
        out[2] = bgr[2];
        out[3] = 0;
    }
}

// BgrToDib in two steps, for pixels that go straight into memory the caller
// keeps: the header and palette (no pixels), then the pixel rows written to
// out (header.biSizeImage bytes, padding cleared).
DibPixels DibLayoutFor(const BgrImage& image, int bits, const std::vector<RgbQuad>& drawingPalette = {});
void WriteDibRows(const BgrImage& image, const DibPixels& layout, std::uint8_t* out);

}  // namespace suite
