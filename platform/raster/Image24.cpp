/*
 * Holds a 24-bit picture in one zero-initialised block and writes it out as a BMP. Resize alone
 * sets size, stride and buffer, so they stay in step. Its range checks run before a member
 * changes, so an image refused for its size keeps its old contents. SaveBmp has WriteBmp build the
 * whole file in memory before the file itself is written.
 */
#include "platform/raster/Image24.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Errors.h"
#include "platform/raster/DibTypes.h"

namespace suite {

namespace {
// At 1048576 pixels a row has 25165824 bits, so the 32-bit sum in DibStride cannot wrap and the
// stride fits an int.
constexpr int kMaxSide = 1 << 20;
constexpr std::size_t kMaxBytes = kPictureBudgetBytes;
}  // namespace

Image24::Image24(int width, int height, TColor fill) { Resize(width, height, fill); }

void Image24::Resize(int width, int height, TColor fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width > kMaxSide || height > kMaxSide) {
        throw ERangeError("Image size out of range: " + std::to_string(width) + " x " + std::to_string(height));
    }
    // A width of 5 has 120 bits, rounded up to four 32-bit words: 16 bytes, the last one padding.
    const int stride = static_cast<int>(DibStride(static_cast<std::uint32_t>(width), 24));
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    if (bytes > kMaxBytes) {
        throw ERangeError("Image too large: " + std::to_string(width) + " x " + std::to_string(height));
    }
    width_ = width;
    height_ = height;
    stride_ = stride;
    // A new block is zero already: black needs no pass over it.
    pixels_ = ZeroedBytes();
    pixels_.resize(bytes);
    // The top byte of the colour is masked off, as it never reaches a pixel.
    if ((fill & 0xFFFFFF) != 0) Fill(fill);
}

TColor Image24::Pixel(int x, int y) const {
    if (!Contains(x, y)) return kClrInvalid;
    return PixelAt(x, y);
}

void Image24::SetPixel(int x, int y, TColor colour) {
    if (Contains(x, y)) SetPixelAt(x, y, colour);
}

void Image24::Fill(TColor colour) {
    if (Empty()) return;
    const std::uint8_t b = static_cast<std::uint8_t>(GetBValue(colour));
    const std::uint8_t g = static_cast<std::uint8_t>(GetGValue(colour));
    const std::uint8_t r = static_cast<std::uint8_t>(GetRValue(colour));
    std::uint8_t* first = Row(0);
    for (int x = 0; x < width_; ++x) {
        first[3 * x] = b;
        first[3 * x + 1] = g;
        first[3 * x + 2] = r;
    }
    // Row 0 is copied with its padding, which the loop above leaves alone, so the padding of the
    // other rows becomes the same.
    for (int y = 1; y < height_; ++y) std::memcpy(Row(y), first, static_cast<std::size_t>(stride_));
}

void Image24::WriteBmp(TStream& out) const {
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(pixels_.size());
    BitmapFileHeader fh;
    fh.bfOffBits = BitmapFileHeader::kSize + BitmapInfoHeader::kSize;
    // A 2 x 2 image has a stride of 8, so 16 image bytes and a file size of 54 + 16 = 70.
    fh.bfSize = fh.bfOffBits + imageBytes;
    BitmapInfoHeader ih;
    ih.biWidth = width_;
    ih.biHeight = height_;
    ih.biBitCount = 24;
    ih.biSizeImage = imageBytes;
    fh.Write(out);
    ih.Write(out);
    // The positive height written above declares bottom-up rows, so the last row in memory goes
    // out first.
    for (int y = height_ - 1; y >= 0; --y) out.WriteBuffer(Row(y), static_cast<std::size_t>(stride_));
}

void Image24::SaveBmp(const std::string& fileName) const {
    TMemoryStream bytes;
    WriteBmp(bytes);
    bytes.SaveToFile(fileName);
}

}  // namespace suite
