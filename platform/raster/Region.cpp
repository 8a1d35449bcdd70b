/*
 * Turns a polygon into a table of spans by row, which the point test then reads. The spans of row
 * r lie in spans_ from rowStart_[r] up to rowStart_[r + 1]. A 4 by 3 rectangle at the origin gives
 * rowStart_ 0, 2, 4, 6 and the pair 0, 4 three times.
 */
#include "platform/raster/Region.h"

#include <algorithm>

namespace suite {

void PolygonRegion::Set(const TPoint* points, std::size_t count, PolyFillMode mode) {
    rowStart_.clear();
    spans_.clear();
    box_ = {};
    top_ = 0;
    if (count < 3) return;
    std::int64_t ymin = points[0].Y;
    for (std::size_t i = 1; i < count; ++i) ymin = std::min<std::int64_t>(ymin, points[i].Y);
    top_ = static_cast<int>(std::clamp<std::int64_t>(ymin, -kLimit, kLimit));
    int lastRow = top_ - 1;
    std::int64_t left = kLimit, right = -kLimit;
    ScanPolygon(points, count, mode, -kLimit, kLimit, scratch_, [&](int y, std::int64_t x0, std::int64_t x1) {
        x0 = std::max<std::int64_t>(x0, -kLimit);
        x1 = std::min<std::int64_t>(x1, kLimit);
        if (x0 >= x1) return;
        // Rows passed over without a span get the same start as the next row, which makes them
        // empty. This relies on spans arriving in row order.
        while (lastRow < y) {
            rowStart_.push_back(static_cast<std::uint32_t>(spans_.size()));
            ++lastRow;
        }
        spans_.push_back(static_cast<std::int32_t>(x0));
        spans_.push_back(static_cast<std::int32_t>(x1));
        left = std::min(left, x0);
        right = std::max(right, x1);
    });
    if (spans_.empty()) {
        rowStart_.clear();
        return;
    }
    // The end entry closes the last row, so there is one entry more than there are rows.
    rowStart_.push_back(static_cast<std::uint32_t>(spans_.size()));
    // Rows before the first span hold none: start the region at its first
    // row with pixels.
    std::size_t skip = 0;
    while (skip + 1 < rowStart_.size() && rowStart_[skip] == rowStart_[skip + 1]) ++skip;
    rowStart_.erase(rowStart_.begin(), rowStart_.begin() + static_cast<std::ptrdiff_t>(skip));
    top_ += static_cast<int>(skip);
    box_ = {static_cast<std::int32_t>(left), top_, static_cast<std::int32_t>(right),
            top_ + static_cast<std::int32_t>(rowStart_.size() - 1)};
}

bool PolygonRegion::Contains(int x, int y) const {
    if (spans_.empty() || y < top_) return false;
    const std::size_t row = static_cast<std::size_t>(y - top_);
    // The last entry is only an end mark, so a row needs an entry after its own.
    if (row + 1 >= rowStart_.size()) return false;
    for (std::uint32_t k = rowStart_[row]; k < rowStart_[row + 1]; k += 2)
        if (x >= spans_[k] && x < spans_[k + 1]) return true;
    return false;
}

}  // namespace suite
