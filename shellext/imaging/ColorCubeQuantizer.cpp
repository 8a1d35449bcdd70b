/*
 * Reduces colours through tables that the constructor fills once, so that mapping a pixel takes
 * little more than lookups. MapRow brings a row to B, G, R order and hands it to the routine for
 * the mode. The cube modes add three index parts into one palette index; the 5-5-5 mode packs
 * three dithered values instead. Rows have to come in picture order, because dither phase,
 * diffusion errors and diffusion direction carry over from one call to the next.
 */
#include "shellext/imaging/ColorCubeQuantizer.h"

#include <algorithm>
#include <cstring>

namespace suite {

namespace {

constexpr int kMatrix0[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
constexpr int kMatrix2[8][8] = {
    {44, 28, 35, 19, 47, 31, 32, 16}, {4, 52, 11, 59, 7, 55, 8, 56},
    {36, 20, 43, 27, 39, 23, 50, 24}, {14, 62, 1, 49, 13, 61, 2, 50},
    {46, 30, 33, 17, 45, 29, 34, 18}, {6, 54, 9, 57, 5, 53, 10, 58},
    {38, 22, 41, 26, 37, 21, 42, 26}, {12, 60, 3, 51, 15, 63, 0, 48}};

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

std::size_t TableSlot(int row, int column, int component, int value) {
    return ((static_cast<std::size_t>(row) * 8 + column) * 3 + component) * 256 + value;
}

}  // namespace

// Component 1 reads the first matrix five rows further down: its row 4 is row (4 + 5) % 8 = 1. The
// two components thus get different thresholds at the same pixel.
int ColorCubeQuantizer::DitherMatrix(int component, int row, int column) {
    if (component == 0) return kMatrix0[row][column];
    if (component == 1) return kMatrix0[(row + 5) % 8][column];
    return kMatrix2[row][column];
}

ColorCubeQuantizer::ColorCubeQuantizer(int requestedColours, int mode, int width, const std::uint8_t* sourcePalette)
    : mode_(mode), width_(std::max(width, 0)) {
    if (sourcePalette != nullptr) {
        hasSourcePalette_ = true;
        std::memcpy(sourcePalette_.data(), sourcePalette, sourcePalette_.size());
        bgrRow_.assign(static_cast<std::size_t>(width_) * 3, 0);
    }
    if (mode_ != kCubeOrdered555) {
        ChooseCubeSize(requestedColours);
        BuildCube();
    }
    if (mode_ == kCubeOrdered) BuildOrderedTable();
    if (mode_ == kCubeOrdered555) Build555Table();
    if (mode_ == kCubeDiffusion) errors_.assign((static_cast<std::size_t>(width_) + 2) * 3, 0);
}

// The request must not exceed 256, as indices are stored in bytes. After the largest k whose cube
// fits, green, red and blue are tried in that order for one more level, up to the first that does
// not fit. For 256, k is 6 (216 colours), green grows to 7 (252), and red would give 294, so 252
// colours remain.
void ColorCubeQuantizer::ChooseCubeSize(int requested) {
    if (requested == 240) {
        levels_ = {5, 8, 6};
        colours_ = 240;
        return;
    }
    int k = 1;
    while ((k + 1) * (k + 1) * (k + 1) <= requested) ++k;
    // Below 8 colours a component would have a single level and BuildCube would divide by zero.
    // With the empty cube, pixels map to index 0.
    if (k < 2) {
        levels_ = {0, 0, 0};
        colours_ = 0;
        return;
    }
    levels_ = {k, k, k};
    colours_ = k * k * k;
    for (int c : {1, 2, 0}) {
        int grown = colours_ / levels_[static_cast<std::size_t>(c)] * (levels_[static_cast<std::size_t>(c)] + 1);
        if (grown > requested) break;
        ++levels_[static_cast<std::size_t>(c)];
        colours_ = grown;
    }
}

void ColorCubeQuantizer::BuildCube() {
    if (colours_ == 0) return;
    std::array<int, 3> stride{};
    // With 5, 8 and 6 levels the strides are 48, 6 and 1, so blue level 2, green level 3 and red
    // level 4 make index 96 + 18 + 4 = 118.
    stride[0] = colours_ / levels_[0];
    stride[1] = stride[0] / levels_[1];
    stride[2] = stride[1] / levels_[2];
    for (int c = 0; c < 3; ++c) {
        const int n = levels_[static_cast<std::size_t>(c)];
        const int s = stride[static_cast<std::size_t>(c)];
        for (int i = 0; i < colours_; ++i) {
            int j = (i / s) % n;
            // Spreads the levels evenly with rounding; five levels become 0, 64, 128, 191 and 255.
            colourMap_[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>((j * 255 + (n - 1) / 2) / (n - 1));
        }
        int j = 0;
        for (int v = 0; v <= 255; ++v) {
            while (((2 * j + 1) * 255 + (n - 1)) / (2 * (n - 1)) < v) ++j;
            // Level j holds up to the midpoint to the next one: with five levels, 32 is still
            // level 0 and 33 is level 1. The stride is already multiplied in, so an index is a
            // plain sum.
            colourIndex_[static_cast<std::size_t>(c)][static_cast<std::size_t>(v + 255)] = j * s;
        }
        auto& idx = colourIndex_[static_cast<std::size_t>(c)];
        // Values beyond 0..255 take the end levels, which lets the ordered dither add its offset
        // without clamping.
        for (int v = -255; v < 0; ++v) idx[static_cast<std::size_t>(v + 255)] = idx[255];
        for (int v = 256; v <= 510; ++v) idx[static_cast<std::size_t>(v + 255)] = idx[255 + 255];
    }
}

void ColorCubeQuantizer::BuildOrderedTable() {
    ditherTable_.assign(8 * 8 * 3 * 256, 0);
    if (colours_ == 0) return;
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col)
            for (int k = 0; k < 3; ++k) {
                int m = DitherMatrix(k, r, col);
                // Runs from about half a level step up at m = 0 to nearly half a step down at m =
                // 63. With five levels that is 31 and -29, so value 20 is looked up as 51 (level
                // 1) or -9 (level 0).
                int d = (16575 - 510 * m) / (130 * (levels_[static_cast<std::size_t>(k)] - 1));
                for (int v = 0; v < 256; ++v)
                    ditherTable_[TableSlot(r, col, k, v)] = static_cast<std::uint8_t>(ColourIndex(k, v + d));
            }
}

void ColorCubeQuantizer::Build555Table() {
    ditherTable_.assign(8 * 8 * 3 * 256, 0);
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col)
            for (int k = 0; k < 3; ++k) {
                int m = DitherMatrix(k, r, col);
                for (int v = 0; v < 256; ++v) {
                    // The lower three bits decide how many thresholds round up. Value 100 is 12 *
                    // 8 + 4: m up to 36 gives 104, a larger m gives 96.
                    int rise = 7 * (m - 1) < 63 * (v & 7) ? 1 : 0;
                    // Rounding 255 up gives 256, which would wrap to 0 in a byte; clamped to 255
                    // it keeps its upper five bits.
                    ditherTable_[TableSlot(r, col, k, v)] = static_cast<std::uint8_t>(Clamp255(((v >> 3) + rise) << 3));
                }
            }
}

// The result is the source row itself or bgrRow_, which the next call overwrites.
const std::uint8_t* ColorCubeQuantizer::ToBgr(const std::uint8_t* src) {
    if (!hasSourcePalette_) return src;
    for (int x = 0; x < width_; ++x) {
        const std::uint8_t* e = &sourcePalette_[static_cast<std::size_t>(src[x]) * 3];
        bgrRow_[3 * static_cast<std::size_t>(x)] = e[2];
        bgrRow_[3 * static_cast<std::size_t>(x) + 1] = e[1];
        bgrRow_[3 * static_cast<std::size_t>(x) + 2] = e[0];
    }
    return bgrRow_.data();
}

// A null row returns before dither phase or direction moves on.
void ColorCubeQuantizer::MapRow(const std::uint8_t* src, std::uint8_t* dst, int first, int last) {
    if (src == nullptr || dst == nullptr) return;
    const std::uint8_t* bgr = ToBgr(src);
    switch (mode_) {
    case kCubeNearest: MapNearest(bgr, dst); break;
    case kCubeOrdered: MapOrdered(bgr, dst); break;
    case kCubeDiffusion: MapDiffusion(bgr, dst); break;
    case kCubeOrdered555: Map555(bgr, dst, first, last); break;
    default: break;
    }
}

void ColorCubeQuantizer::MapNearest(const std::uint8_t* bgr, std::uint8_t* dst) {
    for (int x = 0; x < width_; ++x, bgr += 3)
        dst[x] = static_cast<std::uint8_t>(ColourIndex(0, bgr[0]) + ColourIndex(1, bgr[1]) + ColourIndex(2, bgr[2]));
}

void ColorCubeQuantizer::MapOrdered(const std::uint8_t* bgr, std::uint8_t* dst) {
    const std::uint8_t* table = ditherTable_.data() + TableSlot(rowPhase_, 0, 0, 0);
    rowPhase_ = (rowPhase_ + 1) & 7;
    auto pixel = [table](const std::uint8_t* p, int col) {
        const std::uint8_t* t = table + TableSlot(0, col, 0, 0);
        return static_cast<std::uint8_t>(t[p[0]] + t[256 + p[1]] + t[512 + p[2]]);
    };
    // Whole turns of the eight dither columns, then the rest.
    int x = 0;
    for (; x + 8 <= width_; x += 8, bgr += 24)
        for (int col = 0; col < 8; ++col) dst[x + col] = pixel(bgr + 3 * col, col);
    for (int col = 0; x < width_; ++x, ++col, bgr += 3) dst[x] = pixel(bgr, col);
}

// Errors are kept in sixteenths, and slot x + 1 belongs to pixel x; the spare slot at each end
// takes the write that falls outside the row. A slot is overwritten only after its pixel has read
// it, so one row of storage serves both the current and the next row.
void ColorCubeQuantizer::MapDiffusion(const std::uint8_t* bgr, std::uint8_t* dst) {
    std::fill(dst, dst + width_, 0);
    const int dir = rightToLeft_ ? -1 : 1;
    for (int c = 0; c < 3; ++c) {
        std::int16_t* err = errors_.data() + static_cast<std::size_t>(c) * (width_ + 2);
        int x = 0;
        if (rightToLeft_) {
            x = width_ - 1;
            err += width_ + 1;
        }
        int cur = 0, belowErr = 0, prevBelowErr = 0;
        for (int i = 0; i < width_; ++i, x += dir, err += dir) {
            // Joins the 7 parts from the pixel before with what the row above left; adding 8
            // rounds. An error of 16 arrives as 112 and, with nothing from above, adds (112 + 8)
            // >> 4 = 7.
            cur = (cur + err[dir] + 8) >> 4;
            cur = Clamp255(cur + bgr[3 * x + c]);
            int code = ColourIndex(c, cur);
            dst[x] = static_cast<std::uint8_t>(dst[x] + code);
            // The code is level times stride, which is also a cube index with that level in
            // component c, so colourMap_ yields the value really shown.
            cur -= colourMap_[static_cast<std::size_t>(c)][static_cast<std::size_t>(code)];
            int nextBelow = cur;
            int delta = cur * 2;
            cur += delta;  // 3 parts behind
            // Completes the slot behind: 3 parts from this pixel, 5 from the pixel right above
            // that slot and 1 from the one before it.
            err[0] = static_cast<std::int16_t>(prevBelowErr + cur);
            cur += delta;  // 5 parts below
            prevBelowErr = belowErr + cur;
            belowErr = nextBelow;
            cur += delta;  // 7 parts ahead
        }
        // Storing lags one pixel behind, so the last slot is written here.
        err[0] = static_cast<std::int16_t>(prevBelowErr);
    }
    rightToLeft_ = !rightToLeft_;
}

// Component 0 is red here but blue in the cube tables. An empty range still advances the dither
// row.
void ColorCubeQuantizer::Map555(const std::uint8_t* bgr, std::uint8_t* dst, int first, int last) {
    const int r = rowPhase_;
    rowPhase_ = (rowPhase_ + 1) & 7;
    if (last < 0 || last >= width_) last = width_ - 1;
    if (first < 0) first = 0;
    // Tied to the picture column: a range starting at 10 begins with dither column 2, as in a full
    // row.
    int col = first & 7;
    for (int x = first; x <= last; ++x) {
        const std::uint8_t* p = bgr + 3 * static_cast<std::size_t>(x);
        int red = ditherTable_[TableSlot(r, col, 0, p[2])];
        int green = ditherTable_[TableSlot(r, col, 1, p[1])];
        int blue = ditherTable_[TableSlot(r, col, 2, p[0])];
        unsigned v = (static_cast<unsigned>(red >> 3) << 10) | (static_cast<unsigned>(green & 0xF8) << 2) |
                     static_cast<unsigned>(blue >> 3);
        dst[2 * x] = static_cast<std::uint8_t>(v);
        dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        col = (col + 1) & 7;
    }
}

// A null rgb asks for the count alone; otherwise it needs three bytes per colour.
int ColorCubeQuantizer::GetPalette(std::uint8_t* rgb) const {
    if (rgb == nullptr) return colours_;
    for (int i = 0; i < colours_; ++i) {
        rgb[3 * i] = colourMap_[2][static_cast<std::size_t>(i)];
        rgb[3 * i + 1] = colourMap_[1][static_cast<std::size_t>(i)];
        rgb[3 * i + 2] = colourMap_[0][static_cast<std::size_t>(i)];
    }
    return colours_;
}

}  // namespace suite
