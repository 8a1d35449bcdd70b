/*
 * Rewrites a loaded picture in place, in two steps whose order matters. ExpandRle turns run-length
 * pixels into plain rows and marks the header BI_RGB; FillPalette then handles plain pictures of 8
 * bits or less. Other pictures pass through unchanged.
 */
#include "avi/builder/StreamFrame.h"

#include <cstring>
#include <vector>

#include "platform/raster/DibConvert.h"

namespace suite {

namespace {

void ExpandRle(TDIBRecord& dib) {
    BitmapInfoHeader h = dib.Header();
    const bool four = h.biCompression == BI_RLE4;
    const int bits = four ? 4 : 8;
    // One byte per pixel, rows packed without padding, held apart from the record so its pixel
    // memory can be resized.
    const std::vector<std::uint8_t> index =
        RleToIndexes(h, dib.Bits(), dib.Bits() ? static_cast<std::size_t>(dib.BitsSize()) : 0);
    const std::size_t width = static_cast<std::size_t>(std::max(h.biWidth, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(h.biHeight, 0));
    const std::size_t stride = DibStride(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(bits));
    // The run-length pixels are all in the indexes now: the plain rows take
    // their place in the record's memory.
    std::uint8_t* plain = dib.SizeBits(static_cast<std::int32_t>(stride * height));
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* from = index.data() + y * width;
        std::uint8_t* row = plain + y * stride;
        // Clears the row padding and, at 4 bits, the bytes the nibbles are OR-ed into below.
        std::memset(row, 0, stride);
        if (!four) {
            std::memcpy(row, from, width);
            continue;
        }
        // The even pixel takes the high nibble: indexes 3 and 10 make the byte 0x3A.
        for (std::size_t x = 0; x < width; ++x) row[x / 2] |= static_cast<std::uint8_t>((from[x] & 15) << ((x & 1) ? 0 : 4));
    }
    h.biBitCount = static_cast<std::uint16_t>(bits);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<std::uint32_t>(stride * height);
    dib.SetHeader(h);
}

void FillPalette(TDIBRecord& dib) {
    BitmapInfoHeader h = dib.Header();
    const std::uint32_t full = ColorCount(h.biBitCount);
    if (dib.PaletteCapacity() >= full) return;
    // The colours are copied out before the info block is reallocated, then put back one by one.
    // An 8-bit picture with 16 colours ends with 256 entries and an info block of 40 + 1024 bytes.
    const std::vector<RgbQuad> palette = dib.Palette();
    dib.AllocateInfo(static_cast<std::int32_t>(BitmapInfoHeader::kSize + 4 * full));
    h.biClrUsed = full;
    h.biClrImportant = 0;
    dib.SetHeader(h);
    for (std::uint32_t i = 0; i < palette.size() && i < full; ++i) dib.SetPaletteEntry(i, palette[i]);
}

}  // namespace

void MakeStreamFrame(TDIBRecord& dib) {
    if (dib.Info() == nullptr) return;
    const BitmapInfoHeader h = dib.Header();
    if ((h.biCompression == BI_RLE8 && h.biBitCount == 8) || (h.biCompression == BI_RLE4 && h.biBitCount == 4)) ExpandRle(dib);
    // The header is read again because h predates the expansion, which may have changed the
    // compression.
    if (dib.Header().biCompression == BI_RGB && dib.Header().biBitCount <= 8) FillPalette(dib);
}

}  // namespace suite
