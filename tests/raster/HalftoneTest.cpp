/*
 * Pins the fixed 256-entry halftone palette by index and the palette ReductionPalette picks for
 * each bit count. The first test checks the order of the entries as well as their colours, then
 * packs each entry through Key into a set to count the distinct ones. The second shows when a
 * caller's own colours are used and when the result is empty.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/raster/HalftonePalette.h"

namespace suite {
namespace {

// Leaves out the fourth byte, so entries count as the same colour when blue, green and red agree.
std::uint32_t Key(const RgbQuad& q) { return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue; }

TEST(HalftonePalette, LayoutAsDocumented) {
    const auto& p = HalftonePalette();
    EXPECT_EQ(p[0], (RgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(p[7], (RgbQuad{192, 192, 192, 0}));
    EXPECT_EQ(p[8], (RgbQuad{192, 220, 192, 0}));
    EXPECT_EQ(p[9], (RgbQuad{240, 202, 166, 0}));
    EXPECT_EQ(p[246], (RgbQuad{240, 251, 255, 0}));
    EXPECT_EQ(p[255], (RgbQuad{255, 255, 255, 0}));
    // Red varies slowest and blue fastest, while the initialiser lists blue first: r=1, g=2, b=3
    // is entry 10 + 36 + 12 + 3 = 61, {153, 102, 51}. The last cube entry is 225, just before the
    // greys.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                ASSERT_EQ(p[10 + 36 * r + 6 * g + b], (RgbQuad{static_cast<std::uint8_t>(51 * b),
                                                               static_cast<std::uint8_t>(51 * g),
                                                               static_cast<std::uint8_t>(51 * r), 0}));
    // 20 greys between the cube's levels, rising.
    const int greys[20] = {12, 24, 36, 49, 61, 73, 85, 97, 109, 121, 134, 146, 158, 170, 182, 194, 206, 219, 231, 243};
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(p[226 + k], (RgbQuad{static_cast<std::uint8_t>(greys[k]), static_cast<std::uint8_t>(greys[k]),
                                       static_cast<std::uint8_t>(greys[k]), 0}));
        // A multiple of 51 would repeat a grey of the cube and lower the distinct count below.
        EXPECT_NE(greys[k] % 51, 0);
    }
    // The cube repeats the eight corners the static colours hold.
    std::set<std::uint32_t> distinct;
    for (const auto& q : p) distinct.insert(Key(q));
    EXPECT_EQ(distinct.size(), 256u - 8u);
}

TEST(ReductionPalettes, ByBitCount) {
    EXPECT_EQ(ReductionPalette(1, {}).size(), 2u);
    EXPECT_EQ(ReductionPalette(1, {})[1], (RgbQuad{255, 255, 255, 0}));
    const auto sixteen = ReductionPalette(4, {});
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen[7], (RgbQuad{128, 128, 128, 0}));
    EXPECT_EQ(sixteen[8], (RgbQuad{192, 192, 192, 0}));
    EXPECT_EQ(sixteen[12], (RgbQuad{255, 0, 0, 0}));  // blue
    EXPECT_EQ(ReductionPalette(8, {}).size(), 256u);
    const std::vector<RgbQuad> own = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    // Own colours come back as given, not filled up to 256 entries.
    EXPECT_EQ(ReductionPalette(8, own), own);
    EXPECT_TRUE(ReductionPalette(16, own).empty());
    EXPECT_TRUE(ReductionPalette(24, {}).empty());
}

}  // namespace
}  // namespace suite
