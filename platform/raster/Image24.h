#pragma once
// A 24-bit image in memory.
//
// Layout: rows are stored top-down (row 0 first), each pixel three bytes in
// the order blue, green, red, and every row padded with zero bytes to a
// multiple of 4. A row is therefore byte for byte a row of a 24-bit BMP;
// writing the rows in reverse order after the two headers gives the usual
// bottom-up file (WriteBmp). Qt sees the same buffer as QImage::Format_BGR888.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/PictureMemory.h"

#include "platform/base/Stream.h"
#include "platform/raster/Colour.h"

namespace suite {

class Image24 {
public:
    Image24() = default;
    // A width x height image filled with Fill (white unless told otherwise).
    // Negative sizes count as 0.
    Image24(int width, int height, TColor fill = 0x00FFFFFFu);

    // Changes the size; the pixels are all set to Fill.
    void Resize(int width, int height, TColor fill = 0x00FFFFFFu);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    bool Contains(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(height_);
    }

    std::uint8_t* Data() { return pixels_.data(); }
    const std::uint8_t* Data() const { return pixels_.data(); }
    std::size_t ByteCount() const { return pixels_.size(); }
    std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }

    // The colour at (x, y), or kClrInvalid outside the image.
    TColor Pixel(int x, int y) const;
    // Sets one pixel; nothing happens outside the image.
    void SetPixel(int x, int y, TColor colour);
    // Unchecked forms for loops that have already clipped.
    TColor PixelAt(int x, int y) const {
        const std::uint8_t* p = Row(y) + 3 * x;
        return RGB(p[2], p[1], p[0]);
    }
    void SetPixelAt(int x, int y, TColor colour) {
        std::uint8_t* p = Row(y) + 3 * x;
        p[0] = static_cast<std::uint8_t>(GetBValue(colour));
        p[1] = static_cast<std::uint8_t>(GetGValue(colour));
        p[2] = static_cast<std::uint8_t>(GetRValue(colour));
    }

    void Fill(TColor colour);

    // A 24-bit BMP: 14-byte file header, 40-byte info header (positive
    // height, rows bottom-up), the padded rows.
    void WriteBmp(TStream& out) const;
    void SaveBmp(const std::string& fileName) const;

    friend bool operator==(const Image24&, const Image24&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    ZeroedBytes pixels_;  // fresh zero pages: untouched until written
};

}  // namespace suite
