/*
 * Finds the palette entry with the smallest squared distance to a colour, caching at two levels.
 * Colours fall into 32 x 32 x 32 cells of 8 levels a side: Candidates lists, once per cell, the
 * entries that can win there, Search scans that list, and Answer stores the result for the single
 * colour. The caches fill during lookups without locking.
 */
#include "platform/raster/NearestColour.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace suite {

NearestColourMap::NearestColourMap(std::vector<RgbQuad> palette) : palette_(std::move(palette)) {
    // Indices are returned as single bytes, so entries past 256 could not be named.
    if (palette_.size() > 256) palette_.resize(256);
    cells_.resize(32 * 32 * 32);
    cellReady_.assign(32 * 32 * 32, false);
    answers_.resize(32 * 32 * 32);
}

const std::vector<std::uint8_t>& NearestColourMap::Candidates(int cell) {
    std::vector<std::uint8_t>& list = cells_[static_cast<std::size_t>(cell)];
    if (cellReady_[static_cast<std::size_t>(cell)]) return list;
    // An entry can be nearest to a colour of the cell only when its smallest
    // distance to the cell is no more than the largest distance of the entry
    // whose largest distance is smallest.
    const int lo[3] = {(cell >> 10) * 8, ((cell >> 5) & 31) * 8, (cell & 31) * 8};  // blue, green, red
    std::vector<int> minDist(palette_.size());
    int bestMax = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const int c[3] = {palette_[i].rgbBlue, palette_[i].rgbGreen, palette_[i].rgbRed};
        int dMin = 0, dMax = 0;
        for (int k = 0; k < 3; ++k) {
            const int a = lo[k], b = lo[k] + 7;
            // For a cell side 8..15, a component of 20 is 5 away at the nearest and 12 at the
            // farthest; one of 10 gives 0 and 5.
            const int near = c[k] < a ? a - c[k] : (c[k] > b ? c[k] - b : 0);
            const int far = std::max(std::abs(c[k] - a), std::abs(c[k] - b));
            dMin += near * near;
            dMax += far * far;
        }
        minDist[i] = dMin;
        bestMax = std::min(bestMax, dMax);
    }
    // Equality is kept so that tied entries stay in, and the list comes out in rising index order,
    // which Search relies on for ties.
    for (std::size_t i = 0; i < palette_.size(); ++i)
        if (minDist[i] <= bestMax) list.push_back(static_cast<std::uint8_t>(i));
    cellReady_[static_cast<std::size_t>(cell)] = true;
    return list;
}

std::uint8_t NearestColourMap::Search(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    if (palette_.empty()) return 0;
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    // Five top bits per channel: blue 200, green 100, red 50 give 25600 + 384 + 6 = 25990.
    const int cell = ((blue >> 3) << 10) | ((green >> 3) << 5) | (red >> 3);
    for (std::uint8_t i : Candidates(cell)) {
        const int db = palette_[i].rgbBlue - blue;
        const int dg = palette_[i].rgbGreen - green;
        const int dr = palette_[i].rgbRed - red;
        const int d = db * db + dg * dg + dr * dr;
        // The strict test lets the lowest index win a tie, also among duplicate palette entries.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return static_cast<std::uint8_t>(best);
}

std::uint8_t NearestColourMap::Answer(std::size_t cell, unsigned slot, std::uint8_t blue, std::uint8_t green,
                                      std::uint8_t red) {
    std::unique_ptr<CellAnswers>& answers = answers_[cell];
    if (!answers) answers = std::make_unique<CellAnswers>();
    const std::uint8_t index = Search(blue, green, red);
    answers->index[slot] = index;
    // A separate bit is needed because 0 is a valid index and cannot mark an empty slot. Slot 70
    // sets bit 6 of word 1.
    answers->known[slot >> 6] |= std::uint64_t{1} << (slot & 63);
    return index;
}

}  // namespace suite
