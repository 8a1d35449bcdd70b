// The display facts start at fixed defaults and an override lasts one scope.
#include <gtest/gtest.h>

#include "platform/raster/DisplayFacts.h"

namespace suite {
namespace {

TEST(DisplayFacts, DefaultsAndScopedOverride) {
    const DisplayFacts& facts = CurrentDisplayFacts();
    EXPECT_EQ(facts.BitsPerPixel, 24);
    EXPECT_EQ(facts.DesktopWidth, 1024);
    EXPECT_EQ(facts.PixelsPerInchY, 96);
    EXPECT_EQ(facts.ReservedColours(), 20);
    // Black first, white last, the dark and bright primaries between.
    EXPECT_EQ(facts.StaticColours[0], (RgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(facts.StaticColours[1], (RgbQuad{0, 0, 128, 0}));
    EXPECT_EQ(facts.StaticColours[19], (RgbQuad{255, 255, 255, 0}));
    {
        DisplayFacts eight;
        eight.BitsPerPixel = 8;
        eight.DesktopWidth = 800;
        const DisplayFactsOverride scope(eight);
        EXPECT_EQ(CurrentDisplayFacts().BitsPerPixel, 8);
        EXPECT_EQ(CurrentDisplayFacts().DesktopWidth, 800);
    }
    EXPECT_EQ(CurrentDisplayFacts().BitsPerPixel, 24);
    EXPECT_EQ(CurrentDisplayFacts().DesktopWidth, 1024);
}

}  // namespace
}  // namespace suite
