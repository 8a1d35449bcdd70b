#include <gtest/gtest.h>

#include "platform/raster/HalftonePalette.h"
#include "platform/raster/NearestColour.h"

namespace suite {
namespace {

int BruteForce(const std::vector<RgbQuad>& p, int b, int g, int r) {
    int best = 0, bestD = 1 << 30;
    for (int i = 0; i < static_cast<int>(p.size()); ++i) {
        const int d = (p[i].rgbBlue - b) * (p[i].rgbBlue - b) + (p[i].rgbGreen - g) * (p[i].rgbGreen - g) +
                      (p[i].rgbRed - r) * (p[i].rgbRed - r);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

TEST(NearestColour, TiesGoToTheLowestIndex) {
    NearestColourMap map({{0, 0, 0, 0}, {10, 10, 10, 0}, {0, 0, 0, 0}, {20, 20, 20, 0}});
    EXPECT_EQ(map.Index(0, 0, 0), 0);
    EXPECT_EQ(map.Index(5, 5, 5), 0);   // as near to 0 as to 10: the lower index
    EXPECT_EQ(map.Index(6, 5, 5), 1);
    EXPECT_EQ(map.Index(15, 15, 15), 1);
    EXPECT_EQ(map.Index(255, 255, 255), 3);
    NearestColourMap empty({});
    EXPECT_EQ(empty.Index(1, 2, 3), 0);
}

// The cache never changes an answer: every colour on a coarse grid (visited
// twice, in two orders) gets the brute-force answer for the halftone palette.
TEST(NearestColour, CachedAnswersEqualAFullSearch) {
    const std::vector<RgbQuad> p(HalftonePalette().begin(), HalftonePalette().end());
    NearestColourMap map(p);
    for (int pass = 0; pass < 2; ++pass)
        for (int b = 0; b < 256; b += 7)
            for (int g = 0; g < 256; g += 5)
                for (int r = 0; r < 256; r += 9) {
                    const int bb = pass ? 255 - b : b;
                    ASSERT_EQ(map.Index(static_cast<std::uint8_t>(bb), static_cast<std::uint8_t>(g),
                                        static_cast<std::uint8_t>(r)),
                              BruteForce(p, bb, g, r));
                }
}

}  // namespace
}  // namespace suite
