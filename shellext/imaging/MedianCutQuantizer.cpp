#include "shellext/imaging/MedianCutQuantizer.h"

#include <algorithm>
#include <array>
#include <climits>

namespace suite {

namespace {

// Cell sizes in colour units and the weights of the distance, by red,
// green and blue.
constexpr int kShift[3] = {3, 2, 3};
constexpr int kScale[3] = {2, 3, 1};
constexpr int kCells[3] = {32, 64, 32};
// An inverse-map block spans 4 red, 8 green and 4 blue cells.
constexpr int kBlockLog[3] = {2, 3, 2};

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The error passed on, by its size: whole up to 16, half of the rest up to 48,
// 32 beyond; as a table over -255..255. The sum it is asked for stays in that
// range: a pixel's error is within +-255 and the sixteenths that reach one
// pixel add up to at most 16 of them, so (sum + 8) >> 4 is within +-255.
struct ErrorLimit {
    std::array<int, 511> table{};
    constexpr ErrorLimit() {
        for (int e = -255; e <= 255; ++e) {
            const int a = e < 0 ? -e : e;
            const int limited = std::min({a, (a + 16) >> 1, 32});
            table[static_cast<std::size_t>(e + 255)] = e < 0 ? -limited : limited;
        }
    }
};
constexpr ErrorLimit kErrorLimit;

int LimitError(int e) { return kErrorLimit.table[static_cast<std::size_t>(e + 255)]; }

}  // namespace

MedianCutQuantizer::MedianCutQuantizer(int requestedColours, bool errorDiffusion, int width, const std::uint8_t* /*palette*/)
    : requested_(std::clamp(requestedColours, 1, 256)), width_(std::max(width, 0)), diffusion_(errorDiffusion) {
    histogram_.assign(32 * 64 * 32, 0);
    if (diffusion_) errors_.assign((static_cast<std::size_t>(width_) + 2) * 3, 0);
}

void MedianCutQuantizer::AddRow(const std::uint8_t* row) { AddPixels(row, width_); }

void MedianCutQuantizer::AddPixels(const std::uint8_t* row, int count) {
    if (row == nullptr || paletteBuilt_) return;
    // Neighbours often share a cell: a run of them is counted at once, so
    // the cell is not written and read back for every pixel.
    auto cellOf = [](const std::uint8_t* p) {
        return (static_cast<std::size_t>(p[2] >> 3) << 11) | (static_cast<std::size_t>(p[1] >> 2) << 5) |
               static_cast<std::size_t>(p[0] >> 3);
    };
    auto add = [this](std::size_t cell, unsigned n) {
        std::uint16_t& c = histogram_[cell];
        c = static_cast<std::uint16_t>(std::min(c + n, 0xFFFFu));  // counts stop at the top
    };
    if (count <= 0) return;
    std::size_t run = cellOf(row);
    unsigned length = 0;
    for (int x = 0; x < count; ++x, row += 3) {
        const std::size_t cell = cellOf(row);
        if (cell != run) {
            add(run, length);
            run = cell;
            length = 0;
        }
        ++length;
    }
    add(run, length);
}

void MedianCutQuantizer::Shrink(Box& box) {
    // The bounds move inward to the first and last planes holding a cell:
    // the bounding box of the box's non-empty cells.
    int lo[3] = {box.max[0], box.max[1], box.max[2]};
    int hi[3] = {box.min[0], box.min[1], box.min[2]};
    box.colourCount = 0;
    for (int r = box.min[0]; r <= box.max[0]; ++r)
        for (int g = box.min[1]; g <= box.max[1]; ++g) {
            const std::uint16_t* line = &Cell(r, g, 0);
            for (int b = box.min[2]; b <= box.max[2]; ++b) {
                if (line[b] == 0) continue;
                ++box.colourCount;
                lo[0] = std::min(lo[0], r);
                hi[0] = std::max(hi[0], r);
                lo[1] = std::min(lo[1], g);
                hi[1] = std::max(hi[1], g);
                lo[2] = std::min(lo[2], b);
                hi[2] = std::max(hi[2], b);
            }
        }
    if (box.colourCount > 0)
        for (int axis = 0; axis < 3; ++axis) {
            box.min[axis] = lo[axis];
            box.max[axis] = hi[axis];
        }
    box.volume = 0;
    for (int axis = 0; axis < 3; ++axis) {
        std::int64_t len = static_cast<std::int64_t>((box.max[axis] - box.min[axis]) << kShift[axis]) * kScale[axis];
        box.volume += len * len;
    }
}

void MedianCutQuantizer::ComputeColour(const Box& box, int index) {
    std::int64_t total = 0, sum[3] = {0, 0, 0};
    for (int r = box.min[0]; r <= box.max[0]; ++r)
        for (int g = box.min[1]; g <= box.max[1]; ++g)
            for (int b = box.min[2]; b <= box.max[2]; ++b) {
                std::int64_t n = Cell(r, g, b);
                if (n == 0) continue;
                total += n;
                sum[0] += ((r << kShift[0]) + ((1 << kShift[0]) >> 1)) * n;
                sum[1] += ((g << kShift[1]) + ((1 << kShift[1]) >> 1)) * n;
                sum[2] += ((b << kShift[2]) + ((1 << kShift[2]) >> 1)) * n;
            }
    for (int c = 0; c < 3; ++c)
        palette_[static_cast<std::size_t>(c)][static_cast<std::size_t>(index)] =
            total == 0 ? 0 : static_cast<std::uint8_t>((sum[c] + total / 2) / total);
}

void MedianCutQuantizer::BuildPalette() {
    if (paletteBuilt_) return;
    std::vector<Box> boxes;
    boxes.reserve(static_cast<std::size_t>(requested_));
    boxes.push_back(Box{{0, 0, 0}, {kCells[0] - 1, kCells[1] - 1, kCells[2] - 1}, 0, 0});
    Shrink(boxes[0]);
    while (static_cast<int>(boxes.size()) < requested_) {
        Box* chosen = nullptr;
        if (static_cast<int>(boxes.size()) * 2 <= requested_) {
            std::int64_t best = 0;
            for (Box& b : boxes)
                if (b.colourCount > best && b.volume > 0) {
                    best = b.colourCount;
                    chosen = &b;
                }
        } else {
            std::int64_t best = 0;
            for (Box& b : boxes)
                if (b.volume > best) {
                    best = b.volume;
                    chosen = &b;
                }
        }
        if (chosen == nullptr) break;
        Box split = *chosen;
        std::int64_t len[3];
        for (int axis = 0; axis < 3; ++axis)
            len[axis] = static_cast<std::int64_t>((chosen->max[axis] - chosen->min[axis]) << kShift[axis]) * kScale[axis];
        // Green unless red is longer; blue when longer than both.
        int axis = 1;
        std::int64_t longest = len[1];
        if (len[0] > longest) {
            longest = len[0];
            axis = 0;
        }
        if (len[2] > longest) axis = 2;
        int mid = (chosen->max[axis] + chosen->min[axis]) / 2;
        chosen->max[axis] = mid;
        split.min[axis] = mid + 1;
        Shrink(*chosen);
        Shrink(split);
        boxes.push_back(split);
    }
    colours_ = static_cast<int>(boxes.size());
    for (int i = 0; i < colours_; ++i) ComputeColour(boxes[static_cast<std::size_t>(i)], i);
    std::fill(histogram_.begin(), histogram_.end(), 0);
    paletteBuilt_ = true;
}

int MedianCutQuantizer::GetPalette(std::uint8_t* rgb) const {
    if (rgb == nullptr) return colours_;
    for (int i = 0; i < colours_; ++i)
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = palette_[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
    return colours_;
}

void MedianCutQuantizer::FillInverseBlock(int r, int g, int b) {
    const int first[3] = {r & ~((1 << kBlockLog[0]) - 1), g & ~((1 << kBlockLog[1]) - 1), b & ~((1 << kBlockLog[2]) - 1)};
    int minc[3], maxc[3];
    for (int c = 0; c < 3; ++c) {
        minc[c] = (first[c] << kShift[c]) + ((1 << kShift[c]) >> 1);
        maxc[c] = minc[c] + ((1 << (kBlockLog[c] + kShift[c])) - (1 << kShift[c]));
    }
    // Colours that can be nearest to some cell of the block. Distances fit
    // 32 bits: at most (510^2 + 765^2 + 255^2).
    std::array<int, 256> minDist{};
    int minMaxDist = INT_MAX;
    for (int i = 0; i < colours_; ++i) {
        int mind = 0, maxd = 0;
        for (int c = 0; c < 3; ++c) {
            const int x = palette_[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
            int t;
            if (x < minc[c]) {
                t = (x - minc[c]) * kScale[c];
                mind += t * t;
                t = (x - maxc[c]) * kScale[c];
                maxd += t * t;
            } else if (x > maxc[c]) {
                t = (x - maxc[c]) * kScale[c];
                mind += t * t;
                t = (x - minc[c]) * kScale[c];
                maxd += t * t;
            } else {
                const int centre = (minc[c] + maxc[c]) >> 1;
                t = (x <= centre ? x - maxc[c] : x - minc[c]) * kScale[c];
                maxd += t * t;
            }
        }
        minDist[static_cast<std::size_t>(i)] = mind;
        minMaxDist = std::min(minMaxDist, maxd);
    }
    std::array<int, 256> candidates{};
    std::array<int, 256 * 3> candidateColour{};
    int candidateCount = 0;
    for (int i = 0; i < colours_; ++i)
        if (minDist[static_cast<std::size_t>(i)] <= minMaxDist) {
            candidates[static_cast<std::size_t>(candidateCount)] = i;
            for (int c = 0; c < 3; ++c)
                candidateColour[static_cast<std::size_t>(candidateCount * 3 + c)] =
                    palette_[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
            ++candidateCount;
        }
    const int n0 = 1 << kBlockLog[0], n1 = 1 << kBlockLog[1], n2 = 1 << kBlockLog[2];
    for (int i0 = 0; i0 < n0; ++i0)
        for (int i1 = 0; i1 < n1; ++i1)
            for (int i2 = 0; i2 < n2; ++i2) {
                const int v0 = minc[0] + (i0 << kShift[0]), v1 = minc[1] + (i1 << kShift[1]), v2 = minc[2] + (i2 << kShift[2]);
                int best = INT_MAX;
                int bestIndex = 0;
                for (int k = 0; k < candidateCount; ++k) {
                    const int* col = &candidateColour[static_cast<std::size_t>(k * 3)];
                    const int d0 = (v0 - col[0]) * kScale[0], d1 = (v1 - col[1]) * kScale[1], d2 = (v2 - col[2]) * kScale[2];
                    const int d = d0 * d0 + d1 * d1 + d2 * d2;
                    if (d < best) {  // the first candidate wins a tie
                        best = d;
                        bestIndex = candidates[static_cast<std::size_t>(k)];
                    }
                }
                Cell(first[0] + i0, first[1] + i1, first[2] + i2) = static_cast<std::uint16_t>(bestIndex + 1);
            }
}

void MedianCutQuantizer::MapRow(const std::uint8_t* src, std::uint8_t* dst) {
    if (src == nullptr || dst == nullptr) return;
    if (!paletteBuilt_) BuildPalette();
    if (colours_ == 0) {
        std::fill(dst, dst + width_, 0);
        return;
    }
    // The palette index of a colour, filling the inverse map's block first
    // when its cell is still empty. Through a pointer held here: the stores
    // of indices could otherwise be taken to move the histogram.
    std::uint16_t* const cells = histogram_.data();
    auto lookup = [this, cells](int red, int green, int blue) {
        const int r = red >> kShift[0], g = green >> kShift[1], b = blue >> kShift[2];
        const std::uint16_t* cell =
            cells + ((static_cast<std::size_t>(r) << 11) | (static_cast<std::size_t>(g) << 5) | static_cast<std::size_t>(b));
        if (*cell == 0) [[unlikely]]
            FillInverseBlock(r, g, b);
        return *cell - 1;
    };
    if (!diffusion_) {
        for (int x = 0; x < width_; ++x, src += 3) dst[x] = static_cast<std::uint8_t>(lookup(src[2], src[1], src[0]));
        return;
    }
    // Floyd-Steinberg, serpentine. Errors are kept in sixteenths: each pixel
    // passes 7/16 ahead, 3/16 behind below, 5/16 below and 1/16 ahead below.
    const int dir = rightToLeft_ ? -1 : 1;
    const int dir3 = dir * 3;
    int x = rightToLeft_ ? width_ - 1 : 0;
    std::int16_t* err = errors_.data() + (rightToLeft_ ? static_cast<std::size_t>(width_ + 1) * 3 : 0);
    const std::uint8_t* red = palette_[0].data();
    const std::uint8_t* green = palette_[1].data();
    const std::uint8_t* blue = palette_[2].data();
    int cur0 = 0, cur1 = 0, cur2 = 0;
    int below0 = 0, below1 = 0, below2 = 0;
    int prev0 = 0, prev1 = 0, prev2 = 0;
    // One component: the error to add, limited, then the value, clamped.
    auto take = [](int cur, int e, int in) { return Clamp255(LimitError((cur + e + 8) >> 4) + in); };
    // One component after the pixel's colour is chosen: spread its error.
    auto spread = [](int& cur, int& below, int& prev, std::int16_t* slot) {
        const int next = cur;
        const int delta = cur * 2;
        cur += delta;  // 3 parts behind below
        *slot = static_cast<std::int16_t>(prev + cur);
        cur += delta;  // 5 parts below
        prev = below + cur;
        below = next;
        cur += delta;  // 7 parts ahead
    };
    for (int i = 0; i < width_; ++i, x += dir, err += dir3) {
        const std::uint8_t* p = src + 3 * static_cast<std::size_t>(x);
        cur0 = take(cur0, err[dir3], p[2]);
        cur1 = take(cur1, err[dir3 + 1], p[1]);
        cur2 = take(cur2, err[dir3 + 2], p[0]);
        const int index = lookup(cur0, cur1, cur2);
        dst[x] = static_cast<std::uint8_t>(index);
        cur0 -= red[index];
        cur1 -= green[index];
        cur2 -= blue[index];
        spread(cur0, below0, prev0, err);
        spread(cur1, below1, prev1, err + 1);
        spread(cur2, below2, prev2, err + 2);
    }
    err[0] = static_cast<std::int16_t>(prev0);
    err[1] = static_cast<std::int16_t>(prev1);
    err[2] = static_cast<std::int16_t>(prev2);
    rightToLeft_ = !rightToLeft_;
}

}  // namespace suite
