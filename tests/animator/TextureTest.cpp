// Texture mapping of cell polygons: fan triangles, the texture point of a
// pixel, the colour steps, and which pixels a triangle covers.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "terrain/animator/MSBitmap.h"
#include "terrain/animator/TextureMap.h"

using namespace suite;

namespace {

// Texel (x, y) = RGB(5x, 5y, 40): every texel tells where it came from.
Image24 CoordinateTexture(int w, int h) {
    Image24 t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixelAt(x, y, RGB(5 * x, 5 * y, 40));
    return t;
}

TextureTriangle Identity(TPoint a, TPoint b, TPoint c) {
    TextureTriangle t;
    t.Screen = {a, b, c};
    t.Texture = {TRealPoint{double(a.X), double(a.Y)}, TRealPoint{double(b.X), double(b.Y)},
                 TRealPoint{double(c.X), double(c.Y)}};
    return t;
}

}  // namespace

TEST(Texture, FanTrianglesOfAPolygon) {
    struct Case {
        int count;
        std::vector<std::array<int, 3>> triangles;
    };
    const Case cases[] = {
        {2, {}},
        {3, {{1, 2, 0}}},
        {5, {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}}},
        {10, {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 5, 0}, {5, 6, 0}, {6, 7, 0}, {7, 8, 0}, {8, 9, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::array<int, 3>> got;
        int i = 1;
        std::array<int, 3> t{};
        while (NextFanTriangle(c.count, i, t)) got.push_back(t);
        EXPECT_EQ(got, c.triangles) << c.count;
    }
}

TEST(Texture, TriangleCoordsAtTheCentroid) {
    const TRealPoint s[3] = {{0, 0}, {10, 0}, {0, 10}};
    double a = 0, b = 0;
    // The line from (0,0) through the centroid meets the far edge half-way;
    // so does the one from (10,0).
    EXPECT_TRUE(TriangleCoords(0, 1, 2, a, b, TRealPoint{10.0 / 3, 10.0 / 3}, s));
    EXPECT_NEAR(b, 7.0710678 / std::sqrt(200.1), 1e-6);
    EXPECT_NEAR(a, 5 / std::sqrt(100.1), 1e-6);
    // Near the middle of edge 0-1 the lines from corners 0 and 1 cross at a
    // poor angle.
    EXPECT_FALSE(TriangleCoords(0, 1, 2, a, b, TRealPoint{5, 0.1}, s));
}

TEST(Texture, MapPositionsBecomeTexturePointsInsideTheTexture) {
    struct Case {
        double x, y;
        TPoint extent;
        double u, v;
    };
    const Case cases[] = {
        {0, 0, {1000, 500}, 50 + 100.0 / 11, 25 + 50.0 / 6},
        {-500, 250, {1000, 500}, 100.0 / 11, 50.0 / 6},
        {600, -300, {1000, 500}, 100, 50},   // limited to the texture
        {-900, 900, {1000, 500}, 0, 0},
        {30, 40, {0, 0}, 100.0 / 11, 50 + 50.0 / 6 > 50 ? 50 : 0},  // a map of no size: no division by 0
    };
    for (const Case& c : cases) {
        const TRealPoint p = MapTexturePoint(c.x, c.y, c.extent, 100, 50, 11, 6);
        EXPECT_NEAR(p.X, c.u, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(p.Y, c.v, 1e-9) << c.x << "," << c.y;
    }
}

TEST(Texture, NoiseMistAndShadingSteps) {
    const TColor base = RGB(120, 130, 140);
    TextureSettings s;
    s.Columns = 51;
    s.Rows = 51;
    EXPECT_EQ(VaryTexel(base, 3, 4, 100, s), base);  // roughness 0, no mist, no shading

    s.Roughness = 30;
    s.PlaneSeed = {11, 22, 33};
    s.FreqSeed = {300, 700, 1100};
    bool varied = false;
    for (double u = 0; u < 50; u += 0.7) {
        const TColor c = VaryTexel(base, u, u * 0.5, 0, s);
        EXPECT_EQ(c, VaryTexel(base, u, u * 0.5, 0, s));  // the same point gives the same colour
        // Noise 0..2/3 of 30, less 30 div 3: each channel within -10..+10.
        EXPECT_LE(std::abs(int(GetRValue(c)) - 120), 10);
        EXPECT_LE(std::abs(int(GetGValue(c)) - 130), 10);
        EXPECT_LE(std::abs(int(GetBValue(c)) - 140), 10);
        varied = varied || c != base;
    }
    EXPECT_TRUE(varied);
    s.DisplayDepth = 8;  // a palette display gets no noise
    EXPECT_EQ(VaryTexel(base, 3, 4, 0, s), base);

    s = TextureSettings{};
    s.MistLevel = 1000;
    s.MistColour = RGB(220, 220, 220);
    EXPECT_EQ(VaryTexel(base, 0, 0, 500, s), BlendColour(base, RGB(220, 220, 220), 500, 1000));
    EXPECT_EQ(VaryTexel(base, 0, 0, 1000, s), RGB(220, 220, 220));

    s = TextureSettings{};
    const Image24 shading(10, 10, RGB(100, 0, 0));  // the red channel darkens
    s.Shading = &shading;
    s.ShadingDensity = 50;
    EXPECT_EQ(VaryTexel(base, 4, 4, 0, s), RGB(70, 80, 90));
    EXPECT_EQ(VaryTexel(RGB(20, 200, 60), 4, 4, 0, s), RGB(0, 150, 10));
    s.ShadingDensity = -10;
    EXPECT_EQ(VaryTexel(base, 4, 4, 0, s), base);
}

// Laid onto its own coordinates, the texture comes back texel for texel, on
// exactly the pixels the canvas fills for the same triangle.
TEST(Texture, TriangleCoversWhatTheCanvasFillsWithItsOwnTexels) {
    const Image24 texture = CoordinateTexture(48, 48);
    const std::array<std::array<TPoint, 3>, 3> triangles{{
        {TPoint{0, 0}, TPoint{40, 0}, TPoint{0, 40}},
        {TPoint{45, 3}, TPoint{12, 44}, TPoint{30, 20}},
        {TPoint{5, 40}, TPoint{46, 46}, TPoint{20, 1}},
    }};
    for (const auto& tri : triangles) {
        Image24 view(48, 48, 0);
        Canvas canvas(view);
        MapTextureTriangle(canvas, texture, Identity(tri[0], tri[1], tri[2]), TextureSettings{}, TextureKind::Overlay);
        Image24 filled(48, 48, 0);
        Canvas fill(filled);
        fill.Pen.Style = PenStyle::Clear;
        fill.Brush = {RGB(255, 255, 255), BrushStyle::Solid};
        fill.FillMode = PolyFillMode::Winding;
        fill.Polygon(tri.data(), 3);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const bool covered = filled.PixelAt(x, y) != 0;
                ASSERT_EQ(view.PixelAt(x, y) != 0, covered) << x << "," << y;
                if (covered) {
                    const TColor got = view.PixelAt(x, y);
                    // The texture point lands on the pixel's own texel, give or take rounding.
                    EXPECT_LE(std::abs(int(GetRValue(got)) - 5 * x), 5) << x << "," << y;
                    EXPECT_LE(std::abs(int(GetGValue(got)) - 5 * y), 5) << x << "," << y;
                }
            }
    }
}

TEST(Texture, WhiteTexelsLeaveTheCellColourAndObjectLayersUseNearestTexels) {
    const TextureTriangle t = Identity({0, 0}, {30, 0}, {0, 30});
    Image24 view(32, 32, RGB(1, 2, 3));
    Canvas canvas(view);
    const Image24 white(31, 31, 0xFFFFFF);
    MapTextureTriangle(canvas, white, t, TextureSettings{}, TextureKind::Overlay);
    MapTextureTriangle(canvas, white, t, TextureSettings{}, TextureKind::ObjectLayer);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(view.PixelAt(x, y), RGB(1, 2, 3)) << x << "," << y;

    // A layer smaller than the coordinates: the last texel serves the far
    // edge, nothing is read outside the layer.
    Image24 layer(8, 8, 0xFFFFFF);
    layer.SetPixelAt(7, 0, RGB(200, 0, 0));
    TextureTriangle far = t;
    far.Texture = {TRealPoint{8, 0}, TRealPoint{8, 0}, TRealPoint{8, 0}};
    MapTextureTriangle(canvas, layer, far, TextureSettings{}, TextureKind::ObjectLayer);
    EXPECT_EQ(view.PixelAt(5, 5), RGB(200, 0, 0));
}

TEST(Texture, PanoramaFramesTextureOnlyTheMiddleColumns) {
    const Image24 texture(64, 64, RGB(9, 99, 199));
    Image24 view(600, 20, 0);
    Canvas canvas(view);
    TextureSettings s;
    s.Panorama = true;
    TextureTriangle t;
    t.Screen = {TPoint{0, 0}, TPoint{600, 0}, TPoint{300, 20}};
    t.Texture = {TRealPoint{0, 0}, TRealPoint{63, 0}, TRealPoint{31, 63}};
    MapTextureTriangle(canvas, texture, t, s, TextureKind::Overlay);
    for (int x = 0; x < 600; ++x) EXPECT_EQ(view.PixelAt(x, 2) != 0, x >= 291 && x <= 309) << x;
}

TEST(Texture, DegenerateTrianglesAndPaletteDisplays) {
    const Image24 texture = CoordinateTexture(16, 16);
    Image24 view(16, 16, 0);
    Canvas canvas(view);
    // A point and a line cover nothing.
    MapTextureTriangle(canvas, texture, Identity({5, 5}, {5, 5}, {5, 5}), TextureSettings{}, TextureKind::Overlay);
    MapTextureTriangle(canvas, texture, Identity({0, 0}, {8, 8}, {15, 15}), TextureSettings{}, TextureKind::Overlay);
    EXPECT_EQ(view, Image24(16, 16, 0));
    // Far outside the view: nothing, and no pixel written outside it.
    MapTextureTriangle(canvas, texture, Identity({-30000, -30000}, {30000, -30000}, {0, -20000}), TextureSettings{},
                       TextureKind::Overlay);
    EXPECT_EQ(view, Image24(16, 16, 0));
    // A palette display fills 2 x 2 blocks; the canvas brush is kept.
    TextureSettings eight;
    eight.DisplayDepth = 8;
    canvas.Brush = {RGB(1, 1, 1), BrushStyle::Solid};
    MapTextureTriangle(canvas, texture, Identity({4, 4}, {5, 4}, {4, 5}), eight, TextureKind::Overlay);
    EXPECT_NE(view.PixelAt(4, 4), 0u);
    EXPECT_EQ(view.PixelAt(5, 5), view.PixelAt(4, 4));
    EXPECT_EQ(canvas.Brush.Colour, RGB(1, 1, 1));
}

TEST(Texture, AreaIsWhiteLooksAtTheCellsRoundedRectangle) {
    Image24 layer(20, 10);
    Canvas canvas(layer);
    layer.SetPixelAt(5, 2, 0);  // in cell (2, 0) at 2.5 pixels a cell: x 5..8, y 0..3
    struct Case {
        int col, row;
        bool white;
    };
    const Case cases[] = {{2, 0, false}, {1, 0, false} /* x 2..5 */, {3, 0, true}, {2, 1, false} /* y 2..5 */,
                          {2, 2, true},  {7, 3, true},
                          {9, 9, true} /* outside */};
    for (const Case& c : cases) EXPECT_EQ(AreaIsWhite(c.col, c.row, canvas, 2.5, 2.5), c.white) << c.col << "," << c.row;
}
