// The renderer against POV-Ray as an independent renderer: a 41 x 41 map
// with separable heights and an 81 x 81 map of spikes, painted cell by cell in index colours by the
// landview tool, and the same mesh (two flat triangles per cell, a camera
// built from the orbit camera's matrix, no anti-aliasing, gamma 1) traced
// by POV-Ray. The scene is written by scripts/pov_scene.py from the mesh
// description landview writes; scripts/compare_cells.py compares the two
// pictures cell by cell. Where a ray enters below the surface through an
// open side of the map, POV-Ray shows the surface's under side in a colour
// that the comparison reads as no cell: the renderer never draws a cell
// seen from below (the back-face test hides it and what lies behind shows).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/core/Net.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ToolRun.h"

using namespace suite;
using namespace testtools;

namespace {

int SeparableHeight(int c, int r) {
    const double f = 60 * std::sin(c * 0.25) + 2.0 * c;
    const double g = 40 * std::cos(r * 0.18);
    return static_cast<int>(std::lround(120 + f + g));
}

// Spikes: heights that jump from point to point, so that many cells fold
// over and show one triangle towards the eye and the other away.
int SpikyHeight(int c, int r) {
    const unsigned hash = (static_cast<unsigned>(c) * 73856093u) ^ (static_cast<unsigned>(r) * 19349663u);
    return static_cast<int>(hash % 400u);
}

struct Comparison {
    int cells = 0;
    double meanShift = 1e9;
    double interiorMismatch = 1;
    int holes = -1;
};

}  // namespace

TEST(PovRayComparison, CellIndexPictureAgreesWithPovRay) {
    SettingsSandbox sandbox("povray");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("povray");
    const std::string landview = std::string(SUITE_BINARY_DIR) + "/tools/landview";
    ASSERT_TRUE(std::filesystem::exists(landview)) << "build the landview tool first";
    const std::string povray = RequireTool({"povray"});
    const std::string convert = RequireTool({"convert-im6.q16", "convert"});
    const std::string python = RequireTool({"python3"});
    ASSERT_FALSE(povray.empty() || convert.empty() || python.empty());
    const std::string scripts = std::string(SUITE_SOURCE_DIR) + "/tests/animator/scripts/";

    // Cameras in different drawing quadrants, looking at the middle of a
    // smooth map and of a spiky one.
    struct Camera {
        const char* name;
        bool spiky;
        double azimuth, distance, height;
        double meanShift, mismatch;  // the mean cell shift and the share of interior pixels that may differ
    };
    // On the spiky map a folded cell (one triangle towards the eye, the
    // other away) shows its facing triangle, also where the picture's edge
    // cuts it, and each line of cells is drawn from its far end, so the
    // pictures differ only at the one-pixel-wide tips of a few spikes,
    // where the corners' rounding to whole pixels decides (6 pixels). The
    // surface must have no holes (background enclosed by terrain).
    const Camera cameras[] = {{"q0", false, 20, 0.35, 0.75, 0.4, 0.0002},
                              {"q1", false, 110, 0.3, 0.7, 0.4, 0.0002},
                              {"q3", false, 300, 0.5, 0.6, 0.4, 0.0002},
                              {"spiky40", true, 40, 0.6, 0.5, 0.7, 0.00005}};
    for (const bool spiky : {false, true}) {
        TNet net;
        if (spiky) {
            MakeMap(net, 81, 81, SpikyHeight);
        } else {
            MakeMap(net, 41, 41, SeparableHeight);
        }
        net.Header.VerticalScale = 4.0;  // relief enough for cells to hide each other
        const std::string map = (dir / (spiky ? "spiky.lem" : "separable.lem")).string();
        SaveMapFile(net, map);
        TPoint size;
        net.GetMapSize(size);
        const double w = size.X;
        for (const Camera& cam : cameras) {
            if (cam.spiky != spiky) continue;
            const double a = cam.azimuth * 3.14159265358979 / 180;
            char eye[128];
            std::snprintf(eye, sizeof eye, "%.3f,%.3f,%.3f", w * cam.distance * std::cos(a),
                          w * cam.distance * std::sin(a), w * cam.height);
            const std::string base = (dir / cam.name).string();
            int code = 0;
            std::string out = RunCommand(landview + " " + map + " " + base + ".bmp --size 640x480 --cell-index --camera " +
                                             eye + " --target 0,0,0 --mesh " + base + ".mesh 2>&1",
                                         code);
            ASSERT_EQ(code, 0) << out;
            out = RunCommand(python + " " + scripts + "pov_scene.py " + base + ".mesh " + base + ".pov 2>&1", code);
            ASSERT_EQ(code, 0) << out;
            out = RunCommand("cd " + dir.string() + " && " + povray + " +I" + base + ".pov +O" + base +
                                 "-pov.ppm +FP +W640 +H480 -A -D -V File_Gamma=1.0 2>&1",
                             code);
            ASSERT_EQ(code, 0) << out;
            out = RunCommand(convert + " " + base + ".bmp " + base + ".ppm 2>&1", code);
            ASSERT_EQ(code, 0) << out;
            out = RunCommand(python + " " + scripts + "compare_cells.py " + base + ".ppm " + base + "-pov.ppm 2>&1",
                             code);
            ASSERT_EQ(code, 0) << out;
            Comparison c;
            ASSERT_EQ(std::sscanf(out.c_str(), "cells=%d mean_shift=%lf interior_mismatch=%lf holes=%d", &c.cells,
                                  &c.meanShift, &c.interiorMismatch, &c.holes),
                      4)
                << out;
            EXPECT_GT(c.cells, 1000) << cam.name;
            EXPECT_LE(c.meanShift, cam.meanShift) << cam.name << ": " << out;
            EXPECT_LE(c.interiorMismatch, cam.mismatch) << cam.name << ": " << out;
            EXPECT_EQ(c.holes, 0) << cam.name << ": " << out;
            std::printf("%s: %s", cam.name, out.c_str());
        }
    }
}
