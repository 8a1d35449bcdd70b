// Overlay objects drawn at a scale, checked pixel by pixel, and the
// geometry routines of the texture mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "terrain/core/GraphObj.h"

namespace suite {
namespace {

constexpr TColor kInk = RGB(200, 0, 0);

struct Drawing : ::testing::Test {
    Image24 image{40, 40};
    Canvas canvas{image};

    int Inked() const {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) == kInk;
        return n;
    }
};

template <typename T>
std::unique_ptr<T> Object(std::initializer_list<TOverlayPoint> points, std::uint8_t width = 1) {
    auto o = std::make_unique<T>();
    o->Colour = kInk;
    o->PenWidth = width;
    o->Points = points;
    return o;
}

TEST_F(Drawing, SpotArmsReachFourPixels) {
    Object<TGraphSpot>({{10, 20}})->Draw(canvas, 1.0);
    for (int x = 6; x <= 14; ++x) EXPECT_EQ(image.Pixel(x, 20), kInk) << x;
    for (int y = 16; y <= 24; ++y) EXPECT_EQ(image.Pixel(10, y), kInk) << y;
    EXPECT_EQ(image.Pixel(5, 20), 0xFFFFFFu);
    EXPECT_EQ(image.Pixel(15, 20), 0xFFFFFFu);
    EXPECT_EQ(image.Pixel(10, 15), 0xFFFFFFu);
    EXPECT_EQ(image.Pixel(10, 25), 0xFFFFFFu);
    EXPECT_EQ(Inked(), 17);
}

TEST_F(Drawing, ScaleMovesPointsButNotThePenWidth) {
    Object<TGraphLine>({{1, 1}, {3, 1}})->Draw(canvas, 5.0);  // (5, 5) to (15, 5)
    EXPECT_EQ(image.Pixel(5, 5), kInk);
    EXPECT_EQ(image.Pixel(14, 5), kInk);
    EXPECT_EQ(image.Pixel(15, 5), 0xFFFFFFu);
    EXPECT_EQ(Inked(), 10);
    image.Fill(0xFFFFFF);
    Object<TGraphLine>({{1, 1}, {3, 1}}, 3)->Draw(canvas, 5.0);
    EXPECT_EQ(image.Pixel(10, 4), kInk);
    EXPECT_EQ(image.Pixel(10, 6), kInk);
    EXPECT_EQ(image.Pixel(10, 7), 0xFFFFFFu);
}

TEST_F(Drawing, WrongPointCountsDrawNothing) {
    Object<TGraphEllipse>({{1, 1}, {5, 5}, {9, 9}})->Draw(canvas, 2.0);
    Object<TGraphLine>({{1, 1}, {5, 5}, {9, 9}})->Draw(canvas, 2.0);
    Object<TGraphLine>({{1, 1}})->Draw(canvas, 2.0);
    Object<TGraphPen>({})->Draw(canvas, 2.0);
    Object<TGraphSpot>({})->Draw(canvas, 2.0);
    EXPECT_EQ(Inked(), 0);
}

TEST_F(Drawing, EllipseIsAnOutlineAndPenClosesItsPath) {
    canvas.Brush.Colour = RGB(0, 255, 0);  // the object must not fill
    canvas.Pen.Colour = RGB(1, 1, 1);
    Object<TGraphEllipse>({{0, 0}, {7, 7}})->Draw(canvas, 1.0);
    EXPECT_EQ(image.Pixel(3, 3), 0xFFFFFFu);
    EXPECT_EQ(image.Pixel(3, 0), kInk);
    EXPECT_EQ(image.Pixel(0, 3), kInk);
    EXPECT_EQ(canvas.Pen.Colour, RGB(1, 1, 1));  // the canvas's pen and brush come back
    EXPECT_EQ(canvas.Brush.Style, BrushStyle::Solid);
    image.Fill(0xFFFFFF);
    // The pen path starts with a line to its own first point (nothing), so
    // a square path drawn through its corners leaves out only the last end.
    Object<TGraphPen>({{10, 10}, {20, 10}, {20, 20}})->Draw(canvas, 1.0);
    EXPECT_EQ(image.Pixel(10, 10), kInk);
    EXPECT_EQ(image.Pixel(20, 19), kInk);
    EXPECT_EQ(image.Pixel(20, 20), 0xFFFFFFu);
    EXPECT_EQ(Inked(), 20);
}

TEST_F(Drawing, UnknownKindsArePensKeepingTheirNumber) {
    const auto seven = MakeGraphObject(7);
    EXPECT_EQ(seven->Kind, 7);
    EXPECT_NE(dynamic_cast<TGraphPen*>(seven.get()), nullptr);
    EXPECT_NE(dynamic_cast<TGraphSpot*>(MakeGraphObject(3).get()), nullptr);
    EXPECT_NE(dynamic_cast<TGraphEllipse*>(MakeGraphObject(0).get()), nullptr);
    EXPECT_EQ(std::string(seven->Text.begin(), seven->Text.end()), std::string(16, ' '));
    // Coordinates far outside draw clipped, without failing.
    Object<TGraphLine>({{-1e12, 5}, {1e12, 5}})->Draw(canvas, 1.0);
    EXPECT_EQ(image.Pixel(0, 5), kInk);
}

TEST(Geometry, LineIntersection) {
    TRealPoint r;
    EXPECT_TRUE(LineIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, r));
    EXPECT_EQ(r, (TRealPoint{5, 5}));
    EXPECT_FALSE(LineIntersection({0, 0}, {10, 0}, {0, 5}, {1, 5}, r));
    EXPECT_EQ(r, (TRealPoint{20, 5}));
    EXPECT_DOUBLE_EQ(IntersectionRatio({0, 0}, {10, 10}, {0, 10}, {10, 0}), std::sqrt(50 / 200.1));
}

TEST(Geometry, BilinearPixel) {
    Image24 image(3, 2);
    image.SetPixel(0, 0, RGB(0, 0, 0));
    image.SetPixel(1, 0, RGB(100, 200, 40));
    image.SetPixel(2, 0, RGB(200, 200, 200));
    image.SetPixel(0, 1, RGB(100, 0, 0));
    image.SetPixel(1, 1, RGB(0, 0, 0));
    image.SetPixel(2, 1, RGB(250, 250, 250));
    struct Case {
        double x, y;
        TColor expected;
    } cases[] = {
        {1, 0, RGB(100, 200, 40)},      // whole coordinates: the pixel itself
        {0.5, 0, RGB(50, 100, 20)},
        {0, 0.5, RGB(50, 0, 0)},
        {2, 0, RGB(200, 200, 200)},     // last column: not doubled
        {2, 1, RGB(250, 250, 250)},     // last column and row
        {2.7, 1.9, RGB(250, 250, 250)}, // beyond: the edge pixel
        {-3, -1, RGB(0, 0, 0)},         // before the first: clamped
        // Each weighted part is cut to a whole number: red 25 + 50 + 0 + 62.
        {1.5, 0.5, RGB(137, 162, 122)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BilinearPixel(image, c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    EXPECT_EQ(BilinearPixel(Image24(), 0, 0), 0xFFFFFFu);
}

}  // namespace
}  // namespace suite
