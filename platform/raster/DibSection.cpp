/*
 * Creates bitmaps over a plain block of pixel memory and reads their pixels back as colours.
 * Create relies on BlockBytes to refuse bad headers, then takes a recycled block or a new one and
 * fills the colour table. Recycle frees a section but saves its block, which can be passed to a
 * later Create. Reading goes through PictureLine, which hides whether rows are stored from the top
 * or the bottom; PixelColour and PictureLineRgb decode the same formats and must agree, and ToRgb
 * is built on the latter.
 */
#include "platform/raster/DibSection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/raster/Palette.h"
#include "platform/raster/ScreenDC.h"

namespace suite {

std::size_t DibSection::BlockBytes(const BitmapInfoHeader& header) {
    const int bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    if (header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0) return 0;
    // Its absolute value, 2147483648, would not fit the int in which Create stores the height.
    if (header.biHeight == INT32_MIN) return 0;
    const std::int64_t w = header.biWidth;
    const std::int64_t h = std::llabs(header.biHeight);
    const std::int64_t stride = ((w * bits + 31) / 32) * 4;
    if (stride * h > static_cast<std::int64_t>(kMaxBytes)) return 0;
    return static_cast<std::size_t>(stride * h);
}

std::unique_ptr<DibSection> DibSection::Create(const ScreenDC* dc, const BitmapInfoHeader& header,
                                               DibColorUsage usage, const std::uint16_t* indices,
                                               const RgbQuad* colours, PixelBlock* recycled) {
    const std::size_t bytes = BlockBytes(header);
    // From here the header is known to be good, so the sizes below are computed without further
    // checks.
    if (bytes == 0) return nullptr;
    const int bits = header.biBitCount;
    const std::int64_t w = header.biWidth;
    const std::int64_t h = std::llabs(header.biHeight);
    const std::int64_t stride = ((w * bits + 31) / 32) * 4;
    // The constructor is private, which rules out std::make_unique.
    auto d = std::unique_ptr<DibSection>(new DibSection);
    d->width_ = static_cast<int>(w);
    d->height_ = static_cast<int>(h);
    d->topDown_ = header.biHeight < 0;
    d->bitCount_ = bits;
    d->stride_ = static_cast<std::uint32_t>(stride);
    // The size must match exactly. A block of another size stays with the caller, and new memory
    // is taken.
    if (recycled != nullptr && recycled->size() == bytes) {
        d->bits_ = std::move(*recycled);
        // The block may have held rows of another width: the padding after
        // each row's pixels starts zero, as in fresh memory.
        const std::size_t used = static_cast<std::size_t>((w * bits + 7) / 8);
        // Ten pixels at 1 bit use 2 bytes of a 4-byte row, so bytes 2 and 3 are cleared. When the
        // pixels fill the stride there is no padding and the loop ends at once.
        for (std::int64_t r = 0; r < h && used < static_cast<std::size_t>(stride); ++r)
            std::memset(d->bits_.data() + static_cast<std::size_t>(r * stride) + used, 0, static_cast<std::size_t>(stride) - used);
    } else {
        try {
            d->bits_ = PixelBlock(bytes);
        } catch (const std::bad_alloc&) {
            // Running out of memory for the pixels is reported as null, like a bad header, and not
            // as an exception.
            return nullptr;
        }
    }
    if (bits <= 8) {
        const int n = 1 << bits;
        // The table has an entry for every index the depth can hold, whatever the header's count,
        // so a pixel value beyond the used colours reads black.
        d->colours_.assign(static_cast<std::size_t>(n), RgbQuad{});
        // At 8 bits a count of 0 means 256, 16 stays 16 and 300 is cut to 256. The caller's
        // indices or colours must hold this many entries, as that many are read.
        int used = header.biClrUsed == 0 ? n : static_cast<int>(std::min<std::uint32_t>(header.biClrUsed, n));
        d->usedColours_ = used;
        if (usage == DibColorUsage::PalColors) {
            const Palette* pal = dc != nullptr ? dc->SelectedPalette() : nullptr;
            for (int i = 0; i < used && indices != nullptr; ++i) {
                // Colours are copied out now, so selecting another palette later does not alter
                // the section. With no palette, or an index past its end, the entry stays black.
                if (pal != nullptr && indices[i] < pal->Count()) {
                    const PaletteEntry& e = pal->Entry(indices[i]);
                    d->colours_[static_cast<std::size_t>(i)] = RgbQuad{e.peBlue, e.peGreen, e.peRed, 0};
                }
            }
        } else if (colours != nullptr) {
            std::copy(colours, colours + used, d->colours_.begin());
        }
    }
    return d;
}

// The block is moved out before the section is destroyed, so the pixels outlive it. A null section
// gives an empty block.
PixelBlock DibSection::Recycle(std::unique_ptr<DibSection> section) {
    return section ? std::move(section->bits_) : PixelBlock();
}

int DibSection::SetColorTable(int first, int count, const RgbQuad* entries) {
    if (entries == nullptr || first < 0 || count < 0) return 0;
    int n = 0;
    // Entries past the table's end are dropped: first = 14 and count = 5 on a 16-colour table set
    // two. Above 8 bits the table is empty and the result is 0.
    for (int i = 0; i < count && first + i < static_cast<int>(colours_.size()); ++i, ++n)
        colours_[static_cast<std::size_t>(first + i)] = entries[i];
    return n;
}

// The position is not checked; x and y must lie inside the picture.
std::uint32_t DibSection::PixelColour(int x, int y) const {
    const std::uint8_t* line = PictureLine(y);
    auto rgb = [](unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); };
    auto table = [&](unsigned i) {
        if (i >= colours_.size()) return 0u;
        const RgbQuad& q = colours_[i];
        return rgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    switch (bitCount_) {
    case 1: return table((line[x >> 3] >> (7 - (x & 7))) & 1u);
    case 4: return table((x & 1) ? (line[x >> 1] & 0x0Fu) : (line[x >> 1] >> 4));
    case 8: return table(line[x]);
    case 16: {
        unsigned v = line[2 * x] | (line[2 * x + 1] << 8);
        // Five bits are shifted up without filling the low three, so 31 gives 248. DibToBgr gives
        // 255 for the same pixel, so results of the two are not interchangeable.
        return rgb(((v >> 10) & 31u) << 3, ((v >> 5) & 31u) << 3, (v & 31u) << 3);
    }
    case 24: return rgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
    default: return rgb(line[4 * x + 2], line[4 * x + 1], line[4 * x]);
    }
}

// rgb must have room for three bytes per pixel of the width.
void DibSection::PictureLineRgb(int y, std::uint8_t* rgb) const {
    const std::uint8_t* line = PictureLine(y);
    // The colour table as R, G, B, black past its end.
    std::uint8_t table[256][3] = {};
    // Filling a 256-entry table for the line lets the loops below look up any byte without a
    // bounds check.
    if (bitCount_ <= 8)
        for (std::size_t i = 0; i < colours_.size() && i < 256; ++i) {
            table[i][0] = colours_[i].rgbRed;
            table[i][1] = colours_[i].rgbGreen;
            table[i][2] = colours_[i].rgbBlue;
        }
    // Captures rgb by reference and moves it on, so the palette loops do not advance it
    // themselves; the loops for 16 bits and more do.
    auto put = [&rgb](const std::uint8_t* c) {
        rgb[0] = c[0];
        rgb[1] = c[1];
        rgb[2] = c[2];
        rgb += 3;
    };
    switch (bitCount_) {
    case 1:
        for (int x = 0; x < width_; ++x) put(table[(line[x >> 3] >> (7 - (x & 7))) & 1u]);
        break;
    case 4:
        for (int x = 0; x < width_; ++x) put(table[(x & 1) ? (line[x >> 1] & 0x0Fu) : (line[x >> 1] >> 4)]);
        break;
    case 8:
        for (int x = 0; x < width_; ++x) put(table[line[x]]);
        break;
    case 16:
        for (int x = 0; x < width_; ++x, rgb += 3) {
            const unsigned v = line[2 * x] | (line[2 * x + 1] << 8);
            rgb[0] = static_cast<std::uint8_t>(((v >> 10) & 31u) << 3);
            rgb[1] = static_cast<std::uint8_t>(((v >> 5) & 31u) << 3);
            rgb[2] = static_cast<std::uint8_t>((v & 31u) << 3);
        }
        break;
    default: {
        // Three or four bytes a pixel, stored blue first; the fourth is skipped.
        const int step = bitCount_ / 8;
        for (int x = 0; x < width_; ++x, line += step, rgb += 3) {
            rgb[0] = line[2];
            rgb[1] = line[1];
            rgb[2] = line[0];
        }
    }
    }
}

std::vector<std::uint8_t> DibSection::ToRgb() const {
    const std::size_t lineBytes = static_cast<std::size_t>(width_) * 3;
    std::vector<std::uint8_t> out(lineBytes * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) PictureLineRgb(y, out.data() + lineBytes * static_cast<std::size_t>(y));
    return out;
}

}  // namespace suite
