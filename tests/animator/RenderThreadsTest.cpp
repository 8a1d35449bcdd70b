// Pictures drawn by several threads, each a band of the picture, are the
// pictures one thread draws, byte for byte; so are the actors' models that
// the threads draw each with a Mesa of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/ShadeTransform.h"
#include "terrain/core/Camera.h"
#include "terrain/core/GraphObj.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ToolRun.h"

using namespace suite;
using namespace testtools;

namespace {

int Ridges(int c, int r) {
    return static_cast<int>(std::lround(150 + 90 * std::sin(c * 0.35) * std::cos(r * 0.2) + 4 * r - 2 * c));
}

struct Scene {
    std::string name;
    bool textured;
    int gridStyle;     // 2: no grid lines
    int scheme;
    bool objects;      // the layer of overlay objects
    bool actors = false;  // tree-and-house models on every 7th cell
};

// A 41 x 37 map (a cell of another terrain every so often, a few cells
// without heights) seen from Azimuth, drawn at an odd size so that the
// bands differ in height.
void Prepare(TViewNet& view, const Scene& s, const std::filesystem::path& dir, double azimuth) {
    view.DisplayDepth = 24;
    view.SetImageSize({203, 157});
    MakeMap(view, 41, 37, Ridges);
    view.Header.VerticalScale = 3.0;
    for (std::int32_t i = 1; i <= view.GetCellCount(); ++i) {
        view.GetCell(i)->Terrain = static_cast<std::int16_t>(1 + (i / 35) % 5);
        if (i % 211 == 0) view.GetCell(i)->IsNull = true;
    }
    TMapHeader& h = view.Header;
    h.ColourScheme = static_cast<std::int16_t>(s.scheme);
    h.GridStyle = static_cast<std::uint8_t>(s.gridStyle);
    h.GridColour = RGB(30, 30, 30);
    h.BackgroundColour = RGB(200, 210, 225);
    h.Background = kBackgroundGenerated;
    if (s.textured) {
        ASSERT_TRUE(UseTexturedLook(view, 7, (dir / (s.name + "-overlay.bmp")).string()));
    }
    if (s.objects) {
        h.PlotOverlay = 1;
        auto line = std::make_unique<TGraphLine>();  // across the map, in cells
        line->Colour = RGB(200, 20, 20);
        line->PenWidth = 3;
        line->Points = {{2, 3}, {35, 30}};
        view.Overlays.push_back(std::move(line));
    }
    if (s.actors) {
        for (std::int32_t i = 1; i <= view.GetCellCount(); ++i)
            if (i % 7 == 0) view.GetCell(i)->Terrain = 6;
        ASSERT_TRUE(GiveTreeActor(view, 6));
    }
    const double a = azimuth * 3.14159265358979 / 180;
    TPoint size;
    view.GetMapSize(size);
    h.Target = {0, 0, 0};
    h.Camera = {size.X * 0.8 * std::cos(a), size.X * 0.8 * std::sin(a), size.X * 0.45};
}

Image24 Render(const Scene& s, const std::filesystem::path& dir, double azimuth, int threads) {
    TViewNet view;
    view.Threads = threads;
    Prepare(view, s, dir, azimuth);
    double az = 0, el = 0, dist = 0;
    CameraAngles(view.Header.Camera, view.Header.Target, az, el, dist);
    EXPECT_TRUE(view.RenderView(0, 0, false, kModeSingle, az, el, dist));
    return view.Image;
}

}  // namespace

TEST(RenderThreads, EightThreadsDrawWhatOneDraws) {
    SettingsSandbox sandbox("render-threads");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("render-threads");
    const Scene scenes[] = {
        {"summer-grid", false, 0, kSchemeSummer, false},
        {"vista", false, 2, kSchemeVista, false},
        {"wireframe", false, 0, kSchemeWireframe, false},
        {"textured", true, 2, 0, false},
        {"textured-grid-objects", true, 0, 0, true},
        {"summer-actors", false, 0, kSchemeSummer, false, true},
        {"textured-actors", true, 2, 0, false, true},
    };
    for (const Scene& s : scenes) {
        for (const double azimuth : {20.0, 100.0, 200.0, 290.0}) {
            const Image24 one = Render(s, dir, azimuth, 1);
            const Image24 eight = Render(s, dir, azimuth, 8);
            EXPECT_EQ(one, eight) << s.name << " at " << azimuth;
            if (s.actors) {
                Scene bare = s;
                bare.actors = false;
                EXPECT_NE(one, Render(bare, dir, azimuth, 1)) << s.name << " at " << azimuth << " shows no actor";
            }
        }
    }
    EXPECT_TRUE(ui.Messages().empty());
}

// The thread count comes from the machine unless the environment names one.
TEST(RenderThreads, CountFromTheEnvironment) {
    const char* old = std::getenv("RENDER_THREADS");
    const std::string kept = old ? old : "";
    struct Case { const char* value; int threads; };
    const int machine = [] {
        unsetenv("RENDER_THREADS");
        return RenderThreadCount();
    }();
    EXPECT_GE(machine, 1);
    const Case cases[] = {{"3", 3},         {"1", 1},         {"64", 64},       {"0", machine},
                          {"65", machine}, {"x", machine}, {"2x", machine}};
    for (const Case& c : cases) {
        setenv("RENDER_THREADS", c.value, 1);
        EXPECT_EQ(RenderThreadCount(), c.threads) << c.value;
    }
    if (old) setenv("RENDER_THREADS", kept.c_str(), 1);
    else unsetenv("RENDER_THREADS");
}
