#include <gtest/gtest.h>

#include "platform/base/Errors.h"
#include "platform/raster/DibStretch.h"

namespace suite {
namespace {

BgrImage Filled(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    BgrImage img(w, h);
    for (std::size_t i = 0; i < img.bgr.size(); i += 3) {
        img.bgr[i] = b;
        img.bgr[i + 1] = g;
        img.bgr[i + 2] = r;
    }
    return img;
}

TEST(DibStretch, ShrinkingAveragesTheCoveredArea) {
    // 4 x 2 with values 0, 40, 80, 120 in blue along each row, 10 and 30 in
    // green by row: halving gives the means of 2 x 2 blocks.
    BgrImage img(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            img.Pixel(x, y)[0] = static_cast<std::uint8_t>(40 * x);
            img.Pixel(x, y)[1] = static_cast<std::uint8_t>(10 + 20 * y);
        }
    const BgrImage half = StretchSmooth(img, 2, 1);
    EXPECT_EQ(half.Pixel(0, 0)[0], 20);
    EXPECT_EQ(half.Pixel(1, 0)[0], 100);
    EXPECT_EQ(half.Pixel(0, 0)[1], 20);
    // A third of the way: cells cover fractions of pixels.
    const BgrImage third = StretchSmooth(img, 3, 2);
    // First cell covers pixel 0 and a third of pixel 1: (0 + 40/3) / (4/3) = 10.
    EXPECT_EQ(third.Pixel(0, 0)[0], 10);
    EXPECT_EQ(third.Pixel(1, 0)[0], 60);
    EXPECT_EQ(third.Pixel(2, 0)[0], 110);
}

TEST(DibStretch, EnlargingInterpolatesBetweenCentres) {
    BgrImage img(2, 1);
    img.Pixel(0, 0)[2] = 0;
    img.Pixel(1, 0)[2] = 200;
    const BgrImage wide = StretchSmooth(img, 4, 3);
    // Centres at 0.25, 0.75, 1.25, 1.75 source pixels: the ends clamp.
    const int expected[4] = {0, 50, 150, 200};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(wide.Pixel(x, y)[2], expected[x]) << x << "," << y;
}

TEST(DibStretch, UniformStaysUniformAndEqualSizeCopies) {
    const BgrImage img = Filled(13, 7, 17, 99, 230);
    for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {13, 7}, {40, 21}, {640, 3}}) {
        const BgrImage out = StretchSmooth(img, w, h);
        ASSERT_EQ(out.width, w);
        ASSERT_EQ(out.height, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(out.Pixel(x, y)[0], 17);
                ASSERT_EQ(out.Pixel(x, y)[1], 99);
                ASSERT_EQ(out.Pixel(x, y)[2], 230);
            }
    }
    EXPECT_THROW(StretchSmooth(img, 0, 4), ERangeError);
}

}  // namespace
}  // namespace suite
