#pragma once
// Scan conversion of a polygon into pixel spans, shared by the canvas's fill
// and by polygon regions.
//
// Pixel centres lie at whole coordinates. A row y crosses the edges whose
// lower end is at or above y and whose upper end lies below it (the half-open
// rule), and a span covers the pixels x with left <= x < right of its two
// crossings: left and top edges are in, right and bottom edges out. So
// polygons that share an edge never cover a pixel twice and leave no gap.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/Geometry.h"

namespace suite {

enum class PolyFillMode { Alternate, Winding };

struct PolygonCrossing {
    double X;
    int Direction;  // +1 for an edge running down, -1 for one running up
};

// Calls Span(y, x0, x1) for every span of the rows rowFirst..rowEnd-1, in
// row order and from left to right (x0 < x1; not clipped in x). Scratch is
// reused between calls so that a warm caller does not allocate.
template <typename SpanFn>
void ScanPolygon(const TPoint* points, std::size_t count, PolyFillMode mode, int rowFirst, int rowEnd,
                 std::vector<PolygonCrossing>& scratch, SpanFn&& span) {
    if (count < 3) return;
    std::int64_t ymin = points[0].Y, ymax = points[0].Y;
    for (std::size_t i = 1; i < count; ++i) {
        ymin = std::min<std::int64_t>(ymin, points[i].Y);
        ymax = std::max<std::int64_t>(ymax, points[i].Y);
    }
    const int first = static_cast<int>(std::clamp<std::int64_t>(ymin, rowFirst, rowEnd));
    const int end = static_cast<int>(std::clamp<std::int64_t>(ymax, rowFirst, rowEnd));
    if (first >= end) return;
    if (scratch.size() < count) scratch.resize(count);
    PolygonCrossing* const xs = scratch.data();
    for (int y = first; y < end; ++y) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const TPoint& a = points[i];
            const TPoint& b = points[i + 1 == count ? 0 : i + 1];
            if (a.Y == b.Y) continue;
            const bool down = a.Y < b.Y;
            const TPoint& lo = down ? a : b;
            const TPoint& hi = down ? b : a;
            if (y < lo.Y || y >= hi.Y) continue;
            const double x = lo.X + static_cast<double>(static_cast<std::int64_t>(y) - lo.Y) *
                                        static_cast<double>(static_cast<std::int64_t>(hi.X) - lo.X) /
                                        static_cast<double>(static_cast<std::int64_t>(hi.Y) - lo.Y);
            std::size_t k = n++;
            while (k > 0 && xs[k - 1].X > x) {
                xs[k] = xs[k - 1];
                --k;
            }
            xs[k] = {x, down ? 1 : -1};
        }
        const auto pixel = [](double v) {
            return static_cast<std::int64_t>(std::clamp(std::ceil(v), -4.0e9, 4.0e9));
        };
        if (mode == PolyFillMode::Alternate) {
            for (std::size_t k = 0; k + 1 < n; k += 2) {
                const std::int64_t x0 = pixel(xs[k].X), x1 = pixel(xs[k + 1].X);
                if (x0 < x1) span(y, x0, x1);
            }
        } else {
            int winding = 0;
            double start = 0;
            for (std::size_t k = 0; k < n; ++k) {
                const int before = winding;
                winding += xs[k].Direction;
                if (before == 0 && winding != 0) {
                    start = xs[k].X;
                } else if (before != 0 && winding == 0) {
                    const std::int64_t x0 = pixel(start), x1 = pixel(xs[k].X);
                    if (x0 < x1) span(y, x0, x1);
                }
            }
        }
    }
}

}  // namespace suite
