/*
 * Converts format blocks to DibFormat and back, and DIB pixels to top-down rows or packed DIBs.
 * The pixel readers first call Checked to reject what they cannot read, then use RowFromTop to
 * hide the row order; MasksOf and Scale turn masked channels into 8-bit ones. DibBgrRows avoids a
 * copy where it can and otherwise goes through DibToBgr24, so its rows live only as long as the
 * caller's bits or scratch buffer. PackBgr24 flips and pads rows, then leaves the header to
 * PackDib.
 */
#include "platform/video/DibFormat.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Errors.h"
#include "platform/base/Stream.h"

namespace suite {

bool DibFormat::Parse(const std::vector<std::uint8_t>& bytes, DibFormat& out) {
    if (bytes.size() < BitmapInfoHeader::kSize) return false;
    TMemoryStream s(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + BitmapInfoHeader::kSize));
    out.header.Read(s);
    // biSize comes from the data, so it is held between the plain header size and the block's
    // length: a stated size of 0 counts as a plain header, and an oversized one leaves nothing
    // after the header.
    std::size_t headerSize = std::clamp<std::size_t>(out.header.biSize, BitmapInfoHeader::kSize, bytes.size());
    out.palette.clear();
    out.extra.clear();
    std::size_t at = headerSize;
    // With a plain header the three 4-byte colour masks follow it, and a palette would start after
    // them; longer headers carry the masks inside.
    if (out.header.biCompression == BI_BITFIELDS && out.header.biSize == BitmapInfoHeader::kSize) at += 12;
    at = std::min(at, bytes.size());
    bool palettised = out.header.biBitCount <= 8;
    if (palettised) {
        // The smallest of three limits wins: with 40 bytes left, 10 entries are read even if the
        // header promises 256.
        std::size_t entries = std::min<std::size_t>({DibPaletteEntries(out.header), (bytes.size() - at) / 4, 256});
        for (std::size_t i = 0; i < entries; ++i, at += 4) {
            out.palette.push_back({bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]});
        }
    }
    // Starts at the end of the header and not at the palette position, so BI_BITFIELDS masks after
    // a plain header stay at the front, where MasksOf reads them.
    out.extra.assign(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(headerSize, bytes.size())), bytes.end());
    if (palettised) out.extra.clear();
    return true;
}

// Writes a plain header whatever size was parsed, and sets biClrUsed to the entries really held,
// so a palette cut down to 10 by Parse is declared as 10.
std::vector<std::uint8_t> DibFormat::Bytes() const {
    TMemoryStream s;
    BitmapInfoHeader h = header;
    h.biSize = BitmapInfoHeader::kSize;
    if (h.biBitCount <= 8) h.biClrUsed = static_cast<std::uint32_t>(palette.size());
    h.Write(s);
    for (const auto& q : palette) {
        s.WriteU8(q.rgbBlue);
        s.WriteU8(q.rgbGreen);
        s.WriteU8(q.rgbRed);
        s.WriteU8(0);
    }
    if (header.biBitCount > 8) s.WriteBuffer(extra.data(), extra.size());
    return s.Bytes();
}

namespace {

// What the pixel loops rely on: sides from 1 to kMaxVideoSide, a depth they can decode, and bits
// that hold every row at full stride. Bits longer than the picture are accepted.
bool Checked(const DibFormat& f, std::size_t size) {
    if (!f.Uncompressed() || f.Width() <= 0 || f.Height() <= 0 || f.Width() > kMaxVideoSide || f.Height() > kMaxVideoSide)
        return false;
    switch (f.header.biBitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return false;
    }
    return f.ImageBytes() <= size;
}

// Row y counted from the top of the picture.
const std::uint8_t* RowFromTop(const DibFormat& f, const std::uint8_t* bits, std::int32_t y) {
    // In a bottom-up DIB of 240 rows the top row, y = 0, is stored as row 239.
    std::int32_t row = f.TopDown() ? y : f.Height() - 1 - y;
    return bits + static_cast<std::size_t>(row) * f.Stride();
}

struct Masks {
    std::uint32_t r, g, b;
};

// Masks given in the format are read as little-endian values in the order red, green, blue.
// Otherwise 16-bit pixels count as 5-5-5, and deeper ones as 8 bits a channel with blue lowest.
Masks MasksOf(const DibFormat& f) {
    if (f.header.biCompression == BI_BITFIELDS && f.extra.size() >= 12) {
        auto at = [&](std::size_t i) {
            return static_cast<std::uint32_t>(f.extra[i]) | (static_cast<std::uint32_t>(f.extra[i + 1]) << 8) |
                   (static_cast<std::uint32_t>(f.extra[i + 2]) << 16) | (static_cast<std::uint32_t>(f.extra[i + 3]) << 24);
        };
        return {at(0), at(4), at(8)};
    }
    if (f.header.biBitCount == 16) return {0x7C00, 0x03E0, 0x001F};
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

// Moves the channel down to bit 0 and stretches it to 0..255 with rounding. For mask 0x03E0 and a
// channel value of 16, shift is 5 and max is 31, giving (16 * 255 + 15) / 31 = 132. A zero mask
// has to leave first, as the search for its lowest set bit would find none.
std::uint8_t Scale(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    std::uint32_t max = mask >> shift;
    return static_cast<std::uint8_t>((((value & mask) >> shift) * 255u + max / 2) / max);
}

}  // namespace

// Rows in bgr are packed without padding. When the format is refused, bgr is left as it was.
bool DibToBgr24(const DibFormat& f, const std::uint8_t* bits, std::size_t size, std::vector<std::uint8_t>& bgr) {
    if (!Checked(f, size)) return false;
    const std::int32_t w = f.Width(), h = f.Height();
    const unsigned bpp = f.header.biBitCount;
    bgr.assign(static_cast<std::size_t>(w) * h * 3, 0);
    Masks m = MasksOf(f);
    for (std::int32_t y = 0; y < h; ++y) {
        const std::uint8_t* src = RowFromTop(f, bits, y);
        std::uint8_t* dst = bgr.data() + static_cast<std::size_t>(y) * w * 3;
        for (std::int32_t x = 0; x < w; ++x, dst += 3) {
            if (bpp <= 8) {
                unsigned index = 0;
                // The leftmost pixel sits in the highest bits: a 4-bit byte 0xA3 gives index 10
                // for even x and 3 for odd x, and at 1 bit x = 0 reads bit 7.
                if (bpp == 8) index = src[x];
                else if (bpp == 4) index = (src[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
                else index = (src[x / 8] >> (7 - (x & 7))) & 1;
                // Palettes may be shorter than the depth allows, so an index past the end takes a
                // default entry.
                RgbQuad q = index < f.palette.size() ? f.palette[index] : RgbQuad{};
                dst[0] = q.rgbBlue;
                dst[1] = q.rgbGreen;
                dst[2] = q.rgbRed;
            } else if (bpp == 16) {
                std::uint32_t v = static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
                dst[0] = Scale(v, m.b);
                dst[1] = Scale(v, m.g);
                dst[2] = Scale(v, m.r);
            } else if (bpp == 24) {
                std::memcpy(dst, src + 3 * x, 3);
            } else {
                const std::uint8_t* p = src + 4 * x;
                if (f.header.biCompression == BI_BITFIELDS) {
                    std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
                    dst[0] = Scale(v, m.b);
                    dst[1] = Scale(v, m.g);
                    dst[2] = Scale(v, m.r);
                } else {
                    // Memory order is already blue, green, red; the fourth byte is dropped.
                    std::memcpy(dst, p, 3);
                }
            }
        }
    }
    return true;
}

bool DibBgrRows(const DibFormat& f, const std::uint8_t* bits, std::size_t size, std::vector<std::uint8_t>& scratch,
                BgrRows& rows) {
    if (f.header.biBitCount == 24 && f.header.biCompression == BI_RGB) {
        if (!Checked(f, size)) return false;
        const auto stride = static_cast<std::ptrdiff_t>(f.Stride());
        // For bottom-up bits the top row is the last one in memory and the step is negative. With
        // 3 rows of 12 bytes, top is bits + 24 and Row(2) comes back to bits.
        rows.top = f.TopDown() ? bits : bits + (f.Height() - 1) * stride;
        rows.step = f.TopDown() ? stride : -stride;
        return true;
    }
    if (!DibToBgr24(f, bits, size, scratch)) return false;
    rows.top = scratch.data();
    // Scratch rows have no padding: at width 5 the step is 15, where a DIB's stride would be 16.
    rows.step = static_cast<std::ptrdiff_t>(f.Width()) * 3;
    return true;
}

bool DibToIndexes(const DibFormat& f, const std::uint8_t* bits, std::size_t size, std::vector<std::uint8_t>& indexes) {
    if (!Checked(f, size) || f.header.biBitCount != 8) return false;
    const std::int32_t w = f.Width(), h = f.Height();
    indexes.resize(static_cast<std::size_t>(w) * h);
    for (std::int32_t y = 0; y < h; ++y) {
        // Copies width bytes and not the stride, which drops the row padding.
        std::memcpy(indexes.data() + static_cast<std::size_t>(y) * w, RowFromTop(f, bits, y), static_cast<std::size_t>(w));
    }
    return true;
}

// Works on its own copy of the header and overwrites the size, compression and colour fields.
// biHeight is written as given and the rows are not reordered, so it has to be positive to match
// bottom-up bits.
std::vector<std::uint8_t> PackDib(BitmapInfoHeader header, const std::vector<RgbQuad>& palette,
                                  const std::uint8_t* bottomUpBits, std::size_t size) {
    header.biSize = BitmapInfoHeader::kSize;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<std::uint32_t>(size);
    header.biClrUsed = header.biBitCount <= 8 ? static_cast<std::uint32_t>(palette.size()) : 0;
    header.biClrImportant = 0;
    TMemoryStream s;
    header.Write(s);
    if (header.biBitCount <= 8) {
        for (const auto& q : palette) {
            s.WriteU8(q.rgbBlue);
            s.WriteU8(q.rgbGreen);
            s.WriteU8(q.rgbRed);
            s.WriteU8(0);
        }
    }
    s.WriteBuffer(bottomUpBits, size);
    return std::move(s.Bytes());
}

std::vector<std::uint8_t> PackBgr24(std::int32_t width, std::int32_t height, const std::uint8_t* topDownBgr) {
    BitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = 24;
    std::uint32_t stride = DibStride(static_cast<std::uint32_t>(width), 24);
    // Filled with zeros because the copy below leaves the padding alone: at width 5, 15 bytes of
    // each 16-byte row are written. Row 0 of the source goes to the last row.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * height, 0);
    for (std::int32_t y = 0; y < height; ++y) {
        std::memcpy(bits.data() + static_cast<std::size_t>(height - 1 - y) * stride,
                    topDownBgr + static_cast<std::size_t>(y) * width * 3, static_cast<std::size_t>(width) * 3);
    }
    return PackDib(h, {}, bits.data(), bits.size());
}

}  // namespace suite
