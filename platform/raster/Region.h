#pragma once
// A polygon region: the pixels a polygon covers under a fill rule, kept as
// spans per row, with its bounding box and a point test. Coverage is exactly
// that of the canvas's polygon fill (see PolygonScan.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/Geometry.h"
#include "platform/raster/PolygonScan.h"

namespace suite {

class PolygonRegion {
public:
    // Rows and columns beyond this are never part of a region.
    static constexpr std::int32_t kLimit = 1 << 17;

    PolygonRegion() = default;
    PolygonRegion(const TPoint* points, std::size_t count, PolyFillMode mode) { Set(points, count, mode); }

    // Makes the region of the polygon (fewer than 3 points: empty). Storage
    // is reused, so a region set again and again does not allocate.
    void Set(const TPoint* points, std::size_t count, PolyFillMode mode);

    bool Empty() const { return spans_.empty(); }
    // The smallest rectangle holding every pixel (Right and Bottom one past
    // the last); all zero when empty.
    const TRect& Box() const { return box_; }
    bool Contains(int x, int y) const;

    // Span(y, x0, x1) for every span, x0 <= x < x1.
    template <typename SpanFn>
    void ForEachSpan(SpanFn&& span) const {
        for (std::size_t r = 0; r + 1 < rowStart_.size(); ++r)
            for (std::uint32_t k = rowStart_[r]; k < rowStart_[r + 1]; k += 2)
                span(top_ + static_cast<int>(r), spans_[k], spans_[k + 1]);
    }

private:
    int top_ = 0;
    std::vector<std::uint32_t> rowStart_;  // index into spans_ for each row, plus the end
    std::vector<std::int32_t> spans_;      // x0, x1 pairs
    std::vector<PolygonCrossing> scratch_;
    TRect box_;
};

}  // namespace suite
