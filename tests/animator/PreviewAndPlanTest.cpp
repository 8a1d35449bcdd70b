// The camera preview, the plan colours and the rules of the projection
// parameters dialog that need no window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/raster/Canvas.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/ParameterRules.h"
#include "terrain/animator/PlanColours.h"
#include "terrain/animator/PreviewNet.h"
#include "terrain/core/Camera.h"
#include "tests/animator/LandviewFixture.h"

using namespace suite;

namespace {

// A preview that notes the cells it draws, in order.
class RecordingPreview : public TPreviewNet {
public:
    std::vector<std::int32_t> drawn;

protected:
    void DrawPreviewCell(std::int32_t index, const TCellPolygon& polygon) override {
        drawn.push_back(index);
        TPreviewNet::DrawPreviewCell(index, polygon);
    }
};

}  // namespace

TEST(PreviewNet, StepThinsTheLongerSideToTwentyOnePoints) {
    struct Case { int columns, rows, step; };
    const Case cases[] = {{200, 150, 10}, {150, 200, 10}, {21, 21, 1}, {22, 5, 2}, {43, 10, 2},
                          {44, 10, 3},    {2, 2, 1},      {32767, 2, 1490}};
    for (const Case& c : cases) {
        EXPECT_EQ(PreviewStep(c.columns, c.rows), c.step) << c.columns << " x " << c.rows;
        const int s = c.step;
        EXPECT_LE(std::max(c.columns, c.rows) / s, 21);
        if (s > 1) {
            EXPECT_GT(std::max(c.columns, c.rows) / (s - 1), 21);
        }
    }
    // A 200 x 150 map gives a 20 x 15 preview of every tenth point.
    TNet map;
    testtools::MakeMap(map, 200, 150, [](int c, int r) { return c + 3 * r; });
    TPreviewNet preview;
    preview.ThinFrom(map);
    EXPECT_EQ(preview.Header.Columns, 20);
    EXPECT_EQ(preview.Header.Rows, 15);
    EXPECT_EQ(preview.PointCounter(), 300);
    EXPECT_EQ(preview.CellCounter(), 19 * 14);
    // Preview point (c, r), 1-based, is map point (10c, 10r): column 10c - 1
    // and row 10r - 1 counted from 0.
    for (const auto& [c, r] : std::vector<std::pair<int, int>>{{1, 1}, {20, 15}, {7, 3}}) {
        EXPECT_EQ(preview.GetPoint((r - 1) * 20 + c)->Z, (10 * c - 1) + 3 * (10 * r - 1)) << c << "," << r;
    }
    EXPECT_EQ(preview.Header.WorldWidth, map.Header.WorldWidth);
    EXPECT_EQ(preview.Header.LightAzimuth, map.Header.LightAzimuth);
}

TEST(PreviewNet, PainterOrderOfEachQuadrant) {
    // A 3 x 3 grid has four cells: 1 2 on the north row, 3 4 below.
    const std::vector<std::int32_t> expected[4] = {{1, 3, 2, 4}, {4, 3, 2, 1}, {2, 4, 1, 3}, {1, 2, 3, 4}};
    for (int q = 0; q < 4; ++q) EXPECT_EQ(PainterOrder(q, 3, 3), expected[q]) << "quadrant " << q;
    EXPECT_TRUE(PainterOrder(0, 1, 5).empty());
}

// The preview of a camera in each quadrant draws the cells in that
// quadrant's order, and every visible cell in one grey from its light.
TEST(PreviewNet, DrawsInTheQuadrantsOrderInGrey) {
    TNet map;
    testtools::MakeMap(map, 9, 7, [](int, int) { return 0; });
    struct Case { TVector3 camera; int quadrant; };
    const Case cases[] = {{{600, 40, 500}, 0}, {{40, 600, 500}, 1}, {{-600, 40, 500}, 2},
                          {{40, -600, 500}, 3}};
    for (const Case& c : cases) {
        RecordingPreview preview;
        preview.ThinFrom(map);
        preview.Header.Camera = c.camera;
        preview.Header.Target = {0, 0, 0};
        preview.Header.VerticalScale = 1;
        preview.Header.Perspective = 1;
        preview.Header.LightAzimuth = 315;  // facing the light sideways: shade 100
        preview.Header.LightAltitude = 0;
        Image24 image(240, 180, RGB(1, 2, 3));
        Canvas canvas(image);
        preview.SetBounds(0, 0, 240, 180);
        preview.SetCanvas(&canvas);
        preview.Paint();
        double az = 0, el = 0, dist = 0;
        CameraAngles(c.camera, {0, 0, 0}, az, el, dist);
        ASSERT_EQ(DrawingQuadrant(az), c.quadrant);
        // The cells in view, in the quadrant's order.
        std::vector<std::int32_t> expected;
        for (const std::int32_t index : PainterOrder(c.quadrant, 9, 7)) {
            if (std::find(preview.drawn.begin(), preview.drawn.end(), index) != preview.drawn.end()) {
                expected.push_back(index);
            }
        }
        EXPECT_GT(preview.drawn.size(), 20u);
        EXPECT_EQ(preview.drawn, expected) << "quadrant " << c.quadrant;
        // Level ground facing the light sideways is 100 div 2 + 127 grey,
        // outlined in black; nothing else is drawn.
        int grey = 0, other = 0;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                const TColor p = image.Pixel(x, y);
                if (p == RGB(177, 177, 177)) ++grey;
                else if (p != RGB(0, 0, 0) && p != RGB(1, 2, 3)) ++other;
            }
        }
        EXPECT_GT(grey, image.Width() * image.Height() / 5) << "quadrant " << c.quadrant;
        EXPECT_EQ(other, 0) << "quadrant " << c.quadrant;
    }
    // Camera and target in one place: nothing is drawn.
    RecordingPreview same;
    same.Header.Camera = same.Header.Target;
    Image24 image(50, 50, RGB(1, 2, 3));
    Canvas canvas(image);
    same.SetBounds(0, 0, 50, 50);
    same.SetCanvas(&canvas);
    same.Paint();
    EXPECT_TRUE(same.drawn.empty());
    EXPECT_EQ(image.Pixel(25, 25), RGB(1, 2, 3));
}

TEST(PreviewNet, CellShadeFromTheLight) {
    struct Case { int aspect, slope, lightAzimuth, lightAltitude, ambient, shade; };
    const Case cases[] = {
        {0, 0, 225, 0, 0, 0},       // facing the light: cos 0 x cos 0 = 1
        {-1, 0, 225, 0, 7, 7},      // level counts as aspect 0; ambient added
        {0, 0, 315, 0, 0, 100},     // d = 90
        {0, 60, 225, 0, 0, 50},     // cos 60 a hair above 0.5
        {180, 0, 225, 45, 0, 170},  // d = 180: 100 + Trunc(-cos 180 x cos 45 x 100)
        {180, 0, 225, 45, 200, 255},
    };
    for (const Case& c : cases) {
        TPreviewNet preview;
        TNetCell* cell = preview.GetCell(1);
        cell->Aspect = static_cast<std::int16_t>(c.aspect);
        cell->Slope = static_cast<std::int16_t>(c.slope);
        preview.Header.LightAzimuth = static_cast<std::int16_t>(c.lightAzimuth);
        preview.Header.LightAltitude = static_cast<std::int16_t>(c.lightAltitude);
        preview.Ambient = c.ambient;
        EXPECT_EQ(preview.CellShade(1), c.shade) << c.aspect << " " << c.slope << " " << c.lightAzimuth;
        EXPECT_NE(cell->Aspect, -1);
    }
}

TEST(PlanColours, TableOfHeights) {
    struct Case { int height, low, high, depth; TColor colour; };
    const Case cases[] = {
        // Palette displays: 15 steps of 71 over 0..1000, lowest black, highest grey.
        {0, 0, 1000, 8, RGB(0, 0, 0)},
        {70, 0, 1000, 8, RGB(0, 0, 0)},
        {71, 0, 1000, 8, RGB(0, 0, 128)},
        {994, 0, 1000, 8, RGB(128, 128, 128)},
        {1000, 0, 1000, 8, RGB(128, 128, 128)},
        {-1001, 0, 1000, 8, RGB(0, 0, 0)},
        {500, 500, 500, 8, RGB(0, 0, 0)},     // flat: a range of at least 10
        {510, 500, 500, 8, RGB(0, 128, 0)},   // steps of 1: band 10, entry 4
        {514, 500, 500, 8, RGB(128, 128, 128)},
        // Deeper displays: blue, green, red.
        {0, 0, 1000, 24, RGB(0, 0, 255)},
        {500, 0, 1000, 24, RGB(180, 255, 180)},
        {1000, 0, 1000, 24, RGB(255, 0, 0)},
        {250, 0, 1000, 24, RGB(98, 180, 236)},
        // A flat map does not divide by zero; nulls and heights outside the
        // range take the nearer end instead of negative channels.
        {300, 300, 300, 24, RGB(0, 0, 255)},
        {301, 300, 300, 24, RGB(255, 0, 0)},
        {-1001, 0, 1000, 24, RGB(0, 0, 255)},
        {0, 100, 1000, 24, RGB(0, 0, 255)},
        {2000, 0, 1000, 24, RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlanColour(c.height, c.low, c.high, c.depth), c.colour)
            << c.height << " in " << c.low << ".." << c.high << " at " << c.depth << " bits";
    }
}

TEST(ParameterRules, RegenerateOverlayAndShading) {
    struct Case {
        const char* change;
        std::function<void(TMapHeader&, TMapHeader&)> apply;
        bool newlyLoaded, overlay, shading;
    };
    const Case cases[] = {
        {"nothing", [](TMapHeader&, TMapHeader&) {}, false, false, false},
        {"newly loaded", [](TMapHeader&, TMapHeader&) {}, true, true, false},
        {"scheme", [](TMapHeader&, TMapHeader& a) { a.ColourScheme = 5; }, false, true, false},
        {"fractal level", [](TMapHeader&, TMapHeader& a) { a.FractalLevel = 3; }, false, true, false},
        {"fractal density", [](TMapHeader&, TMapHeader& a) { a.FractalDensity = 1; }, false, true, false},
        {"internal on", [](TMapHeader&, TMapHeader& a) { a.UseInternalOverlay = 1; }, false, true, false},
        {"internal off", [](TMapHeader& b, TMapHeader& a) { b.UseInternalOverlay = 1; a.UseInternalOverlay = 0; },
         false, false, false},
        {"internal stays on",
         [](TMapHeader& b, TMapHeader& a) { b.UseInternalOverlay = 1; a.UseInternalOverlay = 1; }, false, false,
         false},
        {"force", [](TMapHeader&, TMapHeader& a) { a.ForceGenerate = 1; }, false, true, false},
        {"light altitude", [](TMapHeader&, TMapHeader& a) { a.LightAltitude = 30; }, false, true, true},
        {"light azimuth", [](TMapHeader&, TMapHeader& a) { a.LightAzimuth = 90; }, false, true, true},
        {"internal file", [](TMapHeader&, TMapHeader& a) { a.InternalOverlayFile.SetText("/m/i.bmp"); }, false,
         true, false},
        {"shading density", [](TMapHeader&, TMapHeader& a) { a.ShadingDensity = 40; }, false, false, true},
        {"shading contrast", [](TMapHeader&, TMapHeader& a) { a.ShadingContrast = 60; }, false, false, true},
        {"shading asked before", [](TMapHeader& b, TMapHeader&) { b.RegenerateShading = 1; }, false, false, true},
        {"overlay asked before", [](TMapHeader& b, TMapHeader&) { b.RegenerateOverlay = 1; }, false, false, false},
        {"tree line", [](TMapHeader&, TMapHeader& a) { a.TreeLine = 12; }, false, false, false},
    };
    for (const Case& c : cases) {
        TMapHeader before;
        before.ColourScheme = 2;
        before.FractalLevel = 2;
        before.FractalDensity = 2;
        before.LightAltitude = 45;
        before.LightAzimuth = 225;
        before.ShadingDensity = 50;
        before.ShadingContrast = 50;
        TMapHeader after = before;
        c.apply(before, after);
        ApplyRegenerateRules(before, after, c.newlyLoaded);
        EXPECT_EQ(after.RegenerateOverlay != 0, c.overlay) << c.change;
        EXPECT_EQ(after.RegenerateShading != 0, c.shading) << c.change;
    }
}

TEST(ParameterRules, PlanMarksAndClicks) {
    PlanGeometry g{130, 130, 120, 60, 2000, 1000};
    struct Case { double x, y; int px, py; };
    const Case cases[] = {{0, 0, 65, 65}, {1000, 500, 125, 35}, {-1000, -500, 5, 95}, {500, 0, 95, 65}};
    for (const Case& c : cases) {
        const TPoint p = PlanMarkPosition(g, c.x, c.y, 20);
        EXPECT_EQ(p.X, c.px) << c.x;
        EXPECT_EQ(p.Y, c.py) << c.y;
        double x = 0, y = 0;
        PlanClickToWorld(g, c.px, c.py, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // A world of no size cannot place a mark: the fallback stands in.
    const PlanGeometry empty{130, 130, 120, 60, 0, 0};
    const TPoint p = PlanMarkPosition(empty, 300, 300, 40);
    EXPECT_EQ(p.X, 40);
    EXPECT_EQ(p.Y, 40);
}

TEST(ParameterRules, VistaSpreadingAndLines) {
    std::array<std::uint32_t, 12> colours{};
    colours[4] = RGB(200, 10, 0);
    auto spread = colours;
    SpreadVistaColours(spread, 4, 0);  // clicked 4 after 0
    EXPECT_EQ(spread[1], RGB(50, 2, 0));
    EXPECT_EQ(spread[2], RGB(100, 5, 0));
    EXPECT_EQ(spread[3], RGB(150, 7, 0));
    auto back = colours;
    SpreadVistaColours(back, 0, 4);  // clicked 0 after 4: the same steps from the other end
    EXPECT_EQ(back, spread);
    auto near = colours;
    SpreadVistaColours(near, 5, 4);
    EXPECT_EQ(near, colours);

    struct Line { int value, other, tree, snow; };
    const Line lines[] = {{80, 70, 69, 81}, {50, 70, 50, 70}, {70, 70, 69, 71}, {101, 101, 100, 100}};
    for (const Line& l : lines) {
        EXPECT_EQ(LimitTreeLine(l.value, l.other), l.tree) << l.value << " " << l.other;
        EXPECT_EQ(LimitSnowLine(l.other, l.value), l.snow) << l.value << " " << l.other;
    }
}
