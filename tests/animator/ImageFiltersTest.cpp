/*
 * Checks gradient values, contrast and smoothing against results that can be worked out by hand.
 * GradientChannel and ContrastValue are plain functions tried from tables. ApplyContrast and
 * AntiAlias change a PixelBuffer in place, so their tests fill a tiny image, run the filter and
 * read the pixels back. VectorPixels supplies those images, and the last test repeats the contrast
 * check on TMSBitmap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/Progress.h"
#include "terrain/animator/MSBitmap.h"
#include "terrain/animator/ImageFilters.h"

using namespace suite;

namespace {

// Pixels lie row by row. Access goes through at(), so a filter reaching past the end of the
// storage throws and fails the test.
class VectorPixels : public PixelBuffer {
public:
    VectorPixels(int w, int h, std::uint32_t fill) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), fill) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    std::uint32_t GetPixel(int x, int y) const override { return px_.at(static_cast<std::size_t>(y * w_ + x)); }
    void SetPixel(int x, int y, std::uint32_t c) override { px_.at(static_cast<std::size_t>(y * w_ + x)) = c; }

private:
    int w_, h_;
    std::vector<std::uint32_t> px_;
};

constexpr double kPi = 3.14159265358979323846;

}  // namespace

TEST(GradientChannel, Table) {
    struct Case { int kind; double p, offset, intensity, breadth; int expected; };
    // The breadth acts as a power and the intensity as a factor before scaling to 255. For kind 1
    // with p = 1/6 and breadth 2: sin(pi/6) = 0.5, squared 0.25, times 255 = 63.75, rounded to 64.
    const Case cases[] = {
        {0, 0.0, 1.0, 1.0, 1.0, 255},
        {0, 0.7, 0.3, 1.0, 1.0, 255},
        {0, 0.3, 0.0, 0.5, 1.0, 128},     // 127.5 rounds to even
        {1, 1.2, 0.0, 1.0, 1.0, 0},       // a in pi..2pi: sin <= 0
        {1, 1.9, 0.0, 1.0, 1.0, 0},
        {1, 0.5, 0.0, 1.0, 1.0, 255},
        {2, 0.0, 1.0, 1.0, 1.0, 0},       // a = pi, cos = -1
        {2, 0.0, 0.0, 1.0, 1.0, 255},
        {3, 0.5, 0.0, 1.0, 1.0, 0},
        {4, 1.0, 0.0, 0.5, 1.0, 255},     // 1 - cos(pi) = 2
        {1, 0.5, 0.0, 1.0, 0.0, 255},     // power 0 gives 1
        {1, 1.0 / 6, 0.0, 1.0, 2.0, 64},  // sin(pi/6)^2 = 0.25
        {7, 0.5, 0.0, 1.0, 1.0, 255},     // unknown kinds act as Sin
        {1, -3.0, 0.0, 1.0, 1.0, 0},      // a limited to 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GradientChannel(c.kind, c.p, c.offset, c.intensity, c.breadth), c.expected)
            << c.kind << " " << c.p;
    }
    EXPECT_EQ(GradientChannel(1, 0.25, 0, 1, 1), static_cast<int>(std::lround(std::sin(kPi / 4) * 255)));
}

TEST(ContrastValue, Table) {
    struct Case { int v; double factor; int expected; };
    // The distance from 127 is multiplied by the factor and the result limited to 0..255: 100 at
    // factor 2 gives 127 - 54 = 73, and 200 gives 273, cut to 255.
    const Case cases[] = {{0, 2, 0}, {200, 2, 255}, {100, 1, 100}, {30, 0, 127}, {100, 2, 73}, {255, 0.5, 191}};
    for (const Case& c : cases) EXPECT_EQ(ContrastValue(c.v, c.factor), c.expected) << c.v << " " << c.factor;
}

TEST(ApplyContrast, FactorOneKeepsAndFactorFiveActsAsTwo) {
    VectorPixels a(3, 2, 0x00102030), b(3, 2, 0x00102030), c(3, 2, 0x00102030);
    a.SetPixel(1, 1, 0x00C8FF00);
    b.SetPixel(1, 1, 0x00C8FF00);
    c.SetPixel(1, 1, 0x00C8FF00);
    ApplyContrast(a, 1.0);
    EXPECT_EQ(a.GetPixel(0, 0), 0x00102030u);
    EXPECT_EQ(a.GetPixel(1, 1), 0x00C8FF00u);
    ApplyContrast(b, 5.0);
    ApplyContrast(c, 2.0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b.GetPixel(x, y), c.GetPixel(x, y));
    // 0x30 = 48: 127 - 79 x 2 = -31 -> 0; 0xC8 = 200 -> 273 -> 255
    EXPECT_EQ(c.GetPixel(1, 1) >> 16, 255u);
    EXPECT_EQ(c.GetPixel(0, 0) & 0xFF, 0u);
    VectorPixels d(1, 1, 0x00FFFFFF);
    ApplyContrast(d, -1);  // below 0 counts as 0
    EXPECT_EQ(d.GetPixel(0, 0), 0x007F7F7Fu);
}

TEST(AntiAlias, NeighbourhoodSizes) {
    // A single bright pixel of 90 in each corner, edge and the middle shows
    // how many pixels each average takes: 4 at a corner, 6 on an edge, 9 inside.
    struct Case { int x, y, count; };
    const Case cases[] = {{0, 0, 4}, {2, 0, 6}, {0, 2, 6}, {2, 2, 9}, {4, 4, 4}};
    for (const Case& c : cases) {
        VectorPixels img(5, 5, 0);
        img.SetPixel(c.x, c.y, 0x005A5A5A);  // 90
        AntiAlias(img, nullptr);
        const std::uint32_t v = img.GetPixel(c.x, c.y) & 0xFF;
        // Whole-number division drops the fraction: a corner gives 90 / 4 = 22, an edge 15, the
        // middle 10.
        EXPECT_EQ(v, static_cast<std::uint32_t>(90 / c.count)) << c.x << "," << c.y;
    }
}

TEST(AntiAlias, UniformImageUnchangedAndProgressShown) {
    VectorPixels img(7, 4, 0x00336699);
    NullProgress status;
    AntiAlias(img, &status);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(img.GetPixel(x, y), 0x00336699u);
    EXPECT_EQ(status.percent, 93);  // the last column of the filter pass: Round(13 / 14 x 100)
}

TEST(AntiAlias, UsesUnfilteredValues) {
    VectorPixels img(3, 1, 0);
    // Had the filter read its own output, the first pixel would already be 127 when the second is
    // averaged, giving 127 / 3 = 42 instead of 85, and the third would no longer be 0.
    img.SetPixel(0, 0, 0x000000FF);
    AntiAlias(img, nullptr);
    EXPECT_EQ(img.GetPixel(0, 0), 0x0000007Fu);  // 255 / 2
    EXPECT_EQ(img.GetPixel(1, 0), 0x00000055u);  // 255 / 3
    EXPECT_EQ(img.GetPixel(2, 0), 0x00000000u);
}


TEST(ApplyContrast, OnTheMemoryBitmap) {
    TMSBitmap bitmap(TPoint{3, 2});  // every pixel (63, 127, 255)
    ApplyContrast(bitmap, 2.0);
    // 127 - 64 x 2 = -1 -> 0; 127 stays; 127 + 128 x 2 -> 255
    EXPECT_EQ(bitmap.GetPixel(2, 1), 0x00FF7F00u);
    // Works on the result of the first call. Factor 0 removes every distance from 127, so the
    // earlier values no longer matter.
    ApplyContrast(bitmap, 0.0);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x007F7F7Fu);
}
