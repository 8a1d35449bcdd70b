#pragma once
// A video format as a DIB header with its palette, and the pixel conversions
// the codecs need: any uncompressed DIB (1..32 bits, bottom-up or top-down)
// to top-down BGR rows, and packed DIBs (header, palette and pixels in one
// block) as the frame reader hands them out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/DibTypes.h"

namespace suite {

struct DibFormat {
    BitmapInfoHeader header;
    std::vector<RgbQuad> palette;
    std::vector<std::uint8_t> extra;  // bytes after the header that are not a palette (codec data)

    // Reads a format block; false when it is shorter than a header.
    static bool Parse(const std::vector<std::uint8_t>& bytes, DibFormat& out);
    std::vector<std::uint8_t> Bytes() const;

    std::int32_t Width() const { return header.biWidth; }
    std::int32_t Height() const { return header.biHeight < 0 ? -header.biHeight : header.biHeight; }
    bool TopDown() const { return header.biHeight < 0; }
    bool Uncompressed() const { return header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS; }
    std::uint32_t Stride() const { return DibStride(static_cast<std::uint32_t>(Width()), header.biBitCount); }
    std::uint64_t ImageBytes() const { return static_cast<std::uint64_t>(Stride()) * static_cast<std::uint64_t>(Height()); }
};

// Largest picture side the video layer accepts.
constexpr std::int32_t kMaxVideoSide = 8192;

// Top-down rows of width x 3 bytes (blue, green, red) from an uncompressed
// DIB; false when the format is not one or the bits are too short.
bool DibToBgr24(const DibFormat& format, const std::uint8_t* bits, std::size_t size, std::vector<std::uint8_t>& bgr);

// Top-down BGR rows as DibToBgr24 gives them, without a copy where the DIB's
// own rows are such already (24 bits, BI_RGB): Row(y) then points into the
// bits. Other DIBs are converted into scratch, which the caller keeps from
// frame to frame.
struct BgrRows {
    const std::uint8_t* top = nullptr;
    std::ptrdiff_t step = 0;
    const std::uint8_t* Row(std::int32_t y) const { return top + static_cast<std::ptrdiff_t>(y) * step; }
};
bool DibBgrRows(const DibFormat& format, const std::uint8_t* bits, std::size_t size, std::vector<std::uint8_t>& scratch,
                BgrRows& rows);

// Top-down rows of width bytes of palette indexes from an 8-bit DIB.
bool DibToIndexes(const DibFormat& format, const std::uint8_t* bits, std::size_t size, std::vector<std::uint8_t>& indexes);

// A packed DIB: bottom-up, BI_RGB, biClrUsed set for palette images,
// biSizeImage set.
std::vector<std::uint8_t> PackDib(BitmapInfoHeader header, const std::vector<RgbQuad>& palette,
                                  const std::uint8_t* bottomUpBits, std::size_t size);
// A packed 24-bit DIB from top-down BGR rows.
std::vector<std::uint8_t> PackBgr24(std::int32_t width, std::int32_t height, const std::uint8_t* topDownBgr);

}  // namespace suite
