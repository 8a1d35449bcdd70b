// Polygon coverage: cells sharing edges tile without gaps or overlaps, the
// two fill rules differ only where the outline crosses itself, and a region
// holds exactly the pixels the canvas fills.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/raster/Canvas.h"
#include "platform/raster/Region.h"

namespace suite {
namespace {

TEST(PolygonCoverage, CellsOfAJitteredGridTileExactly) {
    constexpr int kCols = 6, kRows = 5, kStep = 9;
    std::mt19937 random(3);
    std::uniform_int_distribution<int> jitter(-3, 3);
    TPoint grid[kRows + 1][kCols + 1];
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kCols; ++c) {
            const bool border = r == 0 || c == 0 || r == kRows || c == kCols;
            grid[r][c] = {4 + c * kStep + (border ? 0 : jitter(random)), 4 + r * kStep + (border ? 0 : jitter(random))};
        }
    std::vector<int> cover(64 * 64, 0);
    PolygonRegion region;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const TPoint cell[] = {grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c]};
            region.Set(cell, 4, PolyFillMode::Alternate);
            region.ForEachSpan([&](int y, int x0, int x1) {
                for (int x = x0; x < x1; ++x) ++cover[y * 64 + x];
            });
        }
    // The outer rectangle from (4, 4) to (58, 49) is covered once, nothing else.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 4 && x < 4 + kCols * kStep && y >= 4 && y < 4 + kRows * kStep;
            EXPECT_EQ(cover[y * 64 + x], inside ? 1 : 0) << x << "," << y;
        }
}

TEST(PolygonCoverage, RegionMatchesTheCanvasFill) {
    const TPoint star[] = {{10, 1}, {16, 19}, {1, 7}, {19, 7}, {4, 19}};
    for (const PolyFillMode mode : {PolyFillMode::Alternate, PolyFillMode::Winding}) {
        Image24 image(21, 21);
        Canvas canvas(image);
        canvas.Pen.Style = PenStyle::Clear;
        canvas.Brush.Colour = 0;
        canvas.FillMode = mode;
        canvas.Polygon(star, 5);
        const PolygonRegion region(star, 5, mode);
        int pixels = 0;
        for (int y = -1; y < 22; ++y)
            for (int x = -1; x < 22; ++x) {
                const bool filled = image.Pixel(x, y) == 0u;
                EXPECT_EQ(region.Contains(x, y), filled) << x << "," << y;
                pixels += filled;
            }
        EXPECT_EQ(region.Box(), (TRect{1, 2, 19, 19}));  // the apex row holds an empty span
        // The pentagon in the middle of the star is empty only by the
        // alternate rule.
        EXPECT_EQ(region.Contains(10, 10), mode == PolyFillMode::Winding);
        EXPECT_GT(pixels, 80);
    }
}

TEST(PolygonCoverage, DegenerateRegions) {
    const TPoint line[] = {{0, 0}, {10, 10}, {0, 0}};
    PolygonRegion region(line, 3, PolyFillMode::Winding);
    EXPECT_TRUE(region.Empty());
    EXPECT_EQ(region.Box(), TRect{});
    EXPECT_FALSE(region.Contains(0, 0));
    const TPoint two[] = {{0, 0}, {5, 5}};
    region.Set(two, 2, PolyFillMode::Alternate);
    EXPECT_TRUE(region.Empty());
    const TPoint huge[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
    region.Set(huge, 3, PolyFillMode::Alternate);
    EXPECT_TRUE(region.Contains(0, 0));
    EXPECT_EQ(region.Box().Top, -PolygonRegion::kLimit);
}

}  // namespace
}  // namespace suite
