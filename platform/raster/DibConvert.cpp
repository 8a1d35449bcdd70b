/*
 * Turns stored bitmap rows into top-first blue, green, red pixels and back. DibToBgr checks the
 * header, then either unpacks plain rows itself or sends run-length data through DecodeRle to
 * RleToIndexes, whose palette indices PutIndex turns into colours. The way back has two steps:
 * DibLayoutFor settles header, palette and byte size, then WriteDibRows fills memory of that size,
 * working out the same row stride again. BgrToDib runs both in that order. For palette depths
 * WriteDibRows takes its colour map from MapFor, which keeps one per thread between calls.
 */
#include "platform/raster/DibConvert.h"

#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/base/Errors.h"
#include "platform/raster/HalftonePalette.h"
#include "platform/raster/NearestColour.h"

namespace suite {

namespace {

// 268,435,456 pixels, or 805,306,368 bytes at three bytes each. Run-length data needs this bound
// most, since a few bytes of it may stand for a picture of any size.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// The position is not checked, so x and y must lie inside out; the index may be anything, as a
// palette may hold fewer colours than the depth can address.
void PutIndex(BgrImage& out, int x, int y, unsigned index, const std::vector<RgbQuad>& palette) {
    std::uint8_t* p = out.Pixel(x, y);
    if (index < palette.size()) {
        p[0] = palette[index].rgbBlue;
        p[1] = palette[index].rgbGreen;
        p[2] = palette[index].rgbRed;
    } else {
        p[0] = p[1] = p[2] = 0;
    }
}

// One channel taken out of a pixel through its mask, scaled to 8 bits.
std::uint8_t FromMask(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    // The shift brings the field's lowest bit to bit 0; the count of set bits is its width when
    // the mask's bits are adjacent. 0x03E0 gives shift 5 and width 5. A zero mask has left by now,
    // since it would give a shift of 32.
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask >> shift);
    std::uint32_t v = (pixel & mask) >> shift;
    // A field wider than eight bits keeps its top eight: a 10-bit value loses its lowest two.
    if (width >= 8) return static_cast<std::uint8_t>(v >> (width - 8));
    // Repeat the value's bits until eight are filled.
    std::uint32_t out = 0;
    int filled = 0;
    while (filled < 8) {
        out = (out << width) | v;
        filled += width;
    }
    // Drops the surplus low bits. The 5-bit value 22 is repeated once to 726 in ten bits, and 726
    // >> 2 is 181; 31 becomes 255, so full intensity stays full.
    return static_cast<std::uint8_t>(out >> (filled - 8));
}

// Out must already have the header's width and height, because its size is what indexes the
// decoded array. The result is true even for a stream that ends early, whose remaining pixels are
// index 0.
bool DecodeRle(const BitmapInfoHeader& h, const std::vector<RgbQuad>& palette, const std::uint8_t* bits,
               std::size_t size, BgrImage& out) {
    const std::vector<std::uint8_t> index = RleToIndexes(h, bits, size);
    // Rows count from the bottom; out is top row first.
    for (int row = 0; row < out.height; ++row)
        for (int col = 0; col < out.width; ++col)
            PutIndex(out, col, out.height - 1 - row, index[static_cast<std::size_t>(row) * out.width + col], palette);
    return true;
}

// The map of the last palette used on this thread: frames of one build
// share their palette, and the map's tables fill as frames go by.
NearestColourMap& MapFor(const std::vector<RgbQuad>& palette) {
    thread_local std::unique_ptr<NearestColourMap> last;
    // The palettes are compared by content, so an equal palette in another vector reuses the map.
    // A different one destroys the old map, and a reference from an earlier call on this thread
    // then dangles.
    if (!last || last->Palette() != palette) last = std::make_unique<NearestColourMap>(palette);
    return *last;
}

}  // namespace

std::vector<std::uint8_t> RleToIndexes(const BitmapInfoHeader& h, const std::uint8_t* bits, std::size_t size) {
    const bool four = h.biCompression == BI_RLE4;
    // A negative size counts as 0, which gives an empty result: with height 0 the loop below does
    // not start.
    const int width = std::max(h.biWidth, 0), height = std::max(h.biHeight, 0);
    std::vector<std::uint8_t> index(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    int x = 0, y = 0;  // y: row from the bottom
    std::size_t at = 0;
    // x moves on even past the right edge, so a run too long for its row loses the surplus rather
    // than wrapping into the next row.
    auto put = [&](unsigned v) {
        if (x < width && y < height) index[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(v);
        ++x;
    };
    // Codes come in byte pairs, so a lone last byte is ignored. Once y reaches height the picture
    // is full and further data is not read.
    while (bits != nullptr && at + 1 < size && y < height) {
        const unsigned n = bits[at];
        const unsigned c = bits[at + 1];
        at += 2;
        if (n > 0) {
            // An encoded run: n pixels from one byte. With four bits the two halves alternate,
            // high half first, so n = 3 and c = 0x5A give 5, 10, 5.
            for (unsigned i = 0; i < n; ++i) put(four ? ((i & 1) ? (c & 15) : (c >> 4)) : c);
        } else if (c == 0) {
            x = 0;
            ++y;
        } else if (c == 1) {
            break;
        } else if (c == 2) {
            // A move to the right and up, relative to the current position. The pixels jumped over
            // keep the 0 the array was filled with.
            if (at + 1 >= size) break;
            x += bits[at];
            y += bits[at + 1];
            at += 2;
        } else {
            // A literal run of c pixels, 3 or more since 0, 1 and 2 are codes. Five 4-bit pixels
            // take 3 bytes, and the padding below makes the step 4.
            const std::size_t bytes = four ? (c + 1) / 2 : c;
            // A run cut off by the end of the data is dropped whole, before any of its bytes are
            // read.
            if (at + bytes > size) break;
            for (unsigned i = 0; i < c; ++i) {
                const unsigned b = bits[at + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? (b & 15) : (b >> 4)) : b);
            }
            // If the padding byte itself is missing, at ends one past size and the loop condition
            // stops there.
            at += bytes + (bytes & 1);  // runs are padded to 16 bits
        }
    }
    return index;
}

bool DibToBgr(const BitmapInfoHeader& h, const std::vector<RgbQuad>& palette, const std::uint8_t* bits,
              std::size_t bitsSize, BgrImage& out, const std::array<std::uint32_t, 3>& masks) {
    // The smallest 32-bit height has no positive counterpart, so it must be refused before the
    // negation below.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<std::int32_t>::min()) return false;
    const bool topDown = h.biHeight < 0;
    const int height = topDown ? -h.biHeight : h.biHeight;
    const int width = h.biWidth;
    if (static_cast<std::int64_t>(width) * height > kMaxPixels) return false;
    const int bpp = h.biBitCount;
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
        // Run-length rows count from the bottom, so a negative height is refused, and each of the
        // two codings goes with one depth.
        if (topDown || bpp != (h.biCompression == BI_RLE8 ? 8 : 4) || bits == nullptr) return false;
        // A few codes may rightly stand for a whole picture (the rest of an
        // ended bitmap is index 0), so its size is all there is to check.
        out = BgrImage(width, height);
        return DecodeRle(h, palette, bits, bitsSize, out);
    }
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // The caller's masks count for BI_BITFIELDS alone; plain 16 and 32-bit pixels get the fixed
    // layouts below, and other depths do not use m.
    std::array<std::uint32_t, 3> m = masks;
    if (h.biCompression == BI_BITFIELDS) {
        if (bpp != 16 && bpp != 32) return false;
    } else if (bpp == 16) {
        m = {0x7C00, 0x03E0, 0x001F};
    } else if (bpp == 32) {
        m = {0xFF0000, 0xFF00, 0xFF};
    }
    // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, so the stride is 16
    // bytes with one of padding.
    const std::int64_t stride = ((static_cast<std::int64_t>(width) * bpp + 31) / 32) * 4;
    // The rows must all be there before the picture's memory is taken: a
    // few bytes claiming millions of rows cost nothing.
    if (bits == nullptr || static_cast<std::uint64_t>(stride * height) > bitsSize) return false;
    // Every pixel is written below, so a picture of the same size keeps
    // its memory and nothing is cleared first.
    out.width = width;
    out.height = height;
    out.bgr.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        const std::uint8_t* src = bits + row * stride;
        std::uint8_t* dst = out.Pixel(0, y);
        switch (bpp) {
            case 1:
                // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 shifted right
                // by 5.
                for (int x = 0; x < width; ++x) PutIndex(out, x, y, (src[x >> 3] >> (7 - (x & 7))) & 1, palette);
                break;
            case 4:
                for (int x = 0; x < width; ++x) PutIndex(out, x, y, (x & 1) ? (src[x >> 1] & 15) : (src[x >> 1] >> 4), palette);
                break;
            case 8:
                for (int x = 0; x < width; ++x) PutIndex(out, x, y, src[x], palette);
                break;
            case 16:
                for (int x = 0; x < width; ++x) {
                    // The value is put together byte by byte, low byte first, so neither the
                    // alignment of src nor the machine's byte order matters.
                    const std::uint32_t v = static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
                    // The masks are in red, green, blue order and the output in blue, green, red,
                    // hence the reversed subscripts.
                    dst[3 * x + 0] = FromMask(v, m[2]);
                    dst[3 * x + 1] = FromMask(v, m[1]);
                    dst[3 * x + 2] = FromMask(v, m[0]);
                }
                break;
            case 24:
                // The channel order already matches. Just the pixel bytes are copied, as the rows
                // of out have no padding.
                std::memcpy(dst, src, static_cast<std::size_t>(width) * 3);
                break;
            case 32:
                for (int x = 0; x < width; ++x) {
                    // The fourth byte is read too, because a caller's mask may reach into it; the
                    // fixed masks leave it out.
                    const std::uint32_t v = static_cast<std::uint32_t>(src[4 * x]) | (static_cast<std::uint32_t>(src[4 * x + 1]) << 8) |
                                            (static_cast<std::uint32_t>(src[4 * x + 2]) << 16) |
                                            (static_cast<std::uint32_t>(src[4 * x + 3]) << 24);
                    dst[3 * x + 0] = FromMask(v, m[2]);
                    dst[3 * x + 1] = FromMask(v, m[1]);
                    dst[3 * x + 2] = FromMask(v, m[0]);
                }
                break;
        }
    }
    return true;
}

DibPixels DibLayoutFor(const BgrImage& image, int bits, const std::vector<RgbQuad>& drawingPalette) {
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        throw ERangeError("Unsupported bit count " + std::to_string(bits));
    }
    DibPixels d;
    d.palette = ReductionPalette(bits, drawingPalette);
    // At 8 bits an index is stored in one byte, so entries past 256 could not be addressed.
    if (d.palette.size() > 256) d.palette.resize(256);
    const std::int64_t stride = ((static_cast<std::int64_t>(image.width) * bits + 31) / 32) * 4;
    d.header.biWidth = image.width;
    d.header.biHeight = image.height;
    d.header.biBitCount = static_cast<std::uint16_t>(bits);
    d.header.biClrUsed = static_cast<std::uint32_t>(d.palette.size());
    // Callers size their memory by this, so the stride formula here and the one in WriteDibRows
    // must stay the same.
    d.header.biSizeImage = static_cast<std::uint32_t>(stride * image.height);
    return d;
}

// The size comes from image, the depth and palette from layout, so layout must have been made for
// a picture of the same size.
void WriteDibRows(const BgrImage& image, const DibPixels& layout, std::uint8_t* out) {
    const int bits = layout.header.biBitCount;
    const std::int64_t stride = ((static_cast<std::int64_t>(image.width) * bits + 31) / 32) * 4;
    // Bytes of a row the pixels fill whole; the rest is cleared.
    const std::int64_t filled = bits >= 8 ? static_cast<std::int64_t>(image.width) * (bits / 8) : 0;
    // The map is looked up once for the whole picture and stays valid through the loop, as nothing
    // in it calls MapFor again. Above 8 bits it is null and unused.
    NearestColourMap* map = bits <= 8 ? &MapFor(layout.palette) : nullptr;
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* src = image.Pixel(0, image.height - 1 - row);
        std::uint8_t* dst = out + row * stride;
        // At 1 and 4 bits filled is 0 and the whole row is cleared: those cases OR their bits in,
        // and old contents of out would show through.
        std::memset(dst + filled, 0, static_cast<std::size_t>(stride - filled));
        const int width = image.width;
        switch (bits) {
            case 1:
                for (int x = 0; x < width; ++x, src += 3) {
                    if (map->Index(src[0], src[1], src[2])) dst[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
                }
                break;
            case 4:
                for (int x = 0; x < width; ++x, src += 3) {
                    const unsigned index = map->Index(src[0], src[1], src[2]);
                    // Even pixels take the high half of the byte. An index must be below 16, or at
                    // an odd pixel it would spill into its neighbour.
                    dst[x >> 1] |= static_cast<std::uint8_t>(index << ((x & 1) ? 0 : 4));
                }
                break;
            case 8:
                for (int x = 0; x < width; ++x, src += 3) dst[x] = map->Index(src[0], src[1], src[2]);
                break;
            case 16:
                for (int x = 0; x < width; ++x, src += 3) {
                    // Red 255, green 128 and blue 8 become 31, 16 and 1, which pack to 0x7E01 and
                    // are stored as 0x01, 0x7E.
                    const unsigned v = ((src[2] >> 3) << 10) | ((src[1] >> 3) << 5) | (src[0] >> 3);
                    dst[2 * x] = static_cast<std::uint8_t>(v);
                    dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                }
                break;
            case 24:
                std::memcpy(dst, src, static_cast<std::size_t>(width) * 3);
                break;
            default:  // 32
                BgrRowToBgr0(src, dst, width);
                break;
        }
    }
}

DibPixels BgrToDib(const BgrImage& image, int bits, const std::vector<RgbQuad>& drawingPalette) {
    DibPixels d = DibLayoutFor(image, bits, drawingPalette);
    d.bits.resize(d.header.biSizeImage);
    WriteDibRows(image, d, d.bits.data());
    return d;
}

}  // namespace suite
