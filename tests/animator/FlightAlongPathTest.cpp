// Where a flight looks: a flight laid out in the path editor over a hill,
// with the editor's defaults, looks along its path (the pitch of each frame
// is the path's slope from its point to the point two steps ahead, lowered
// by the view angle) and so shows the ground; a hand-written script whose
// targets lie farther than that renders the frames it always did, and so
// does a panorama.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/CameraPath.h"
#include "terrain/animator/PathScript.h"
#include "terrain/animator/ScriptRun.h"
#include "terrain/core/Camera.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ScriptFixture.h"
#include "tests/animator/ToolRun.h"

using namespace suite;
using namespace testtools;

namespace {

constexpr TColor kSky = RGB(1, 2, 250);

// 25 x 25 points 100 m apart, level at 80 m but for a round hill 600 m high
// whose foot lies 6 columns from its top at column 15, row 12.
int Hill(int c, int r) {
    const double d = std::hypot(c - 15.0, r - 12.0) / 6;
    if (d >= 1) return 80;
    return static_cast<int>(std::lround(80 + 520 * (0.5 + 0.5 * std::cos(std::numbers::pi * d))));
}

void UseSolidSky(TViewNet& view) {
    view.Header.Background = kBackgroundSolid;
    view.Header.BackgroundColour = kSky;
}

// The share of a frame's pixels that are not the sky's.
double GroundShare(const Image24& image) {
    long ground = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) ground += image.Pixel(x, y) != kSky;
    }
    return static_cast<double>(ground) / (static_cast<long>(image.Width()) * image.Height());
}

double Degrees(double radians) { return radians * 180 / std::numbers::pi; }

struct FrameSeen {
    double Elevation;  // of the eye seen from the target: 90 level, less when looking down
    double Ground;     // share of pixels not of the sky
};

// Runs the flight with a view angle and gives what each frame looked at.
std::vector<FrameSeen> Fly(TViewNet& view, const TAnimationPath& path, double viewAngle,
                           const std::filesystem::path& folder) {
    std::vector<FrameSeen> seen;
    FlightSettings settings;
    settings.FrameSize = {80, 60};
    settings.ViewAngle = viewAngle;
    settings.Folder = folder;
    std::filesystem::create_directories(folder);
    settings.FrameDone = [&](int) {
        double azimuth = 0, elevation = 0, distance = 0;
        CameraAngles(view.Header.Camera, view.Header.Target, azimuth, elevation, distance);
        seen.push_back({elevation, GroundShare(view.Image)});
    };
    TMapHeader params = view.Header;
    EXPECT_EQ(RunFlight(view, params, path, settings), path.PathCount - 1);
    return seen;
}

// FNV-1a over the bytes of the files, in the order given.
std::uint64_t Checksum(const std::vector<std::filesystem::path>& files) {
    std::uint64_t h = 14695981039346656037ull;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
            h ^= static_cast<unsigned char>(*it);
            h *= 1099511628211ull;
        }
    }
    return h;
}

std::string Hex(std::uint64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

// Seven control points west to east across the hill, on the plan of the
// editor: the first four on level ground, then over the top and down. The
// flight is made, written and read back as the animator reads it.
TEST(FlightAlongPath, EditorFlightLooksAlongItsPathAndShowsTheGround) {
    SettingsSandbox sandbox("flight-along-path");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("flight-along-path");
    TViewNet view;
    MakeMap(view, 25, 25, Hill);
    UseSolidSky(view);

    TCameraPath editor;
    editor.SetMap(&view, view.GetEyeDistance());
    ASSERT_EQ(editor.Height, 500);
    ASSERT_EQ(editor.MinHeight, 0);
    ASSERT_EQ(editor.Speed, "Moderate");
    for (const int x : {10, 40, 70, 100, 190, 260, 310}) ASSERT_TRUE(editor.Press(x, 154, false));
    editor.Generate();
    ASSERT_EQ(editor.PathCount(), 120);
    std::stringstream script;
    WritePathScript(script, editor);
    auto path = std::make_unique<TAnimationPath>();
    ReadAnimationScript(script, *path);
    ASSERT_EQ(path->PathCount, 119);

    // The path's slope from point i to point i + 2, as the flight scales
    // heights, in degrees (up is more).
    const double zf = FlightHeightFactor(view.Header);
    std::vector<double> slope;
    std::vector<bool> level;
    for (int i = 0; i + 2 <= path->PathCount; ++i) {
        const TPathPoint& a = path->Points[static_cast<std::size_t>(i)];
        const TPathPoint& b = path->Points[static_cast<std::size_t>(i + 2)];
        slope.push_back(Degrees(std::atan2((b.Z - a.Z) * zf, std::hypot(b.X - a.X, b.Y - a.Y))));
        level.push_back(b.Z == a.Z);
    }
    int levelFrames = 0, climbing = 0, descending = 0;
    for (std::size_t i = 0; i < slope.size(); ++i) {
        levelFrames += level[i];
        climbing += slope[i] > 5;
        descending += slope[i] < -5;
    }
    ASSERT_GE(levelFrames, 20);
    ASSERT_GE(climbing, 10);
    ASSERT_GE(descending, 10);

    const auto level0 = Fly(view, *path, 0, dir / "0");
    ASSERT_EQ(level0.size(), slope.size());
    for (std::size_t i = 0; i < slope.size(); ++i) {
        EXPECT_NEAR(level0[i].Elevation, 90 + slope[i], 1.0) << "view angle 0, frame " << i;
    }

    const auto down30 = Fly(view, *path, 30, dir / "30");
    ASSERT_EQ(down30.size(), slope.size());
    int ground30 = 0;
    for (std::size_t i = 0; i < slope.size(); ++i) {
        if (level[i]) {
            EXPECT_NEAR(down30[i].Elevation, 60, 1.0) << "view angle 30, frame " << i;
        }
        ground30 += down30[i].Ground > 0.1;
    }
    EXPECT_GT(2 * ground30, static_cast<int>(slope.size())) << ground30 << " frames of " << slope.size();

    const auto down45 = Fly(view, *path, 45, dir / "45");
    ASSERT_EQ(down45.size(), slope.size());
    for (std::size_t i = 0; i < slope.size(); ++i) {
        EXPECT_GT(down45[i].Ground, 0.1) << "view angle 45, frame " << i;
    }
}

// A flight from the shore out over a sea floor, laid out with the editor's
// defaults: over the sea the path's heights are raised to Min. Height 0, so
// the camera flies at height 0, where a view angle cannot slide the target
// down to height 0 in front of it (it fell onto the camera, and the frame
// had no direction to look in). The target stays where the view angle puts
// it, below the camera: every frame is written and shows the sea floor, and
// the level frames at height 0 look 30 degrees down as the others do.
TEST(FlightAlongPath, FlightAtHeightZeroShowsTheGroundInEveryFrame) {
    SettingsSandbox sandbox("flight-height-zero");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("flight-height-zero");
    TViewNet view;
    // 41 x 25 points: land at 80 m on the first 8 columns, then a sea floor
    // 600 m deep.
    MakeMap(view, 41, 25, [](int c, int) { return c < 8 ? 80 : -600; });
    UseSolidSky(view);

    TCameraPath editor;
    editor.SetMap(&view, view.GetEyeDistance());
    ASSERT_EQ(editor.MinHeight, 0);
    for (const int x : {10, 40, 70, 110, 150, 190, 230}) ASSERT_TRUE(editor.Press(x, 100, false));
    editor.Generate();
    std::stringstream script;
    WritePathScript(script, editor);
    auto path = std::make_unique<TAnimationPath>();
    ReadAnimationScript(script, *path);
    int atZero = 0;
    for (int i = 0; i <= path->PathCount; ++i) atZero += path->Points[static_cast<std::size_t>(i)].Z == 0;
    ASSERT_GE(atZero, 40);
    ASSERT_GT(path->Points[0].Z, 0);

    const auto seen = Fly(view, *path, 30, dir);
    ASSERT_EQ(static_cast<int>(seen.size()), path->PathCount - 1);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GT(seen[i].Ground, 0.1) << "frame " << i;
        const TPathPoint& a = path->Points[i];
        if (a.Z == 0 && path->Points[i + 2].Z == 0) {
            EXPECT_NEAR(seen[i].Elevation, 60, 1.0) << "frame " << i;
        }
    }
}

// A path that goes east and turns back west along the same line: at the
// turn the point two steps ahead lies within the eye distance of the point,
// and the view angle still tilts that level frame 30 degrees down, as every
// other.
TEST(FlightAlongPath, PathThatTurnsBackKeepsItsViewAngle) {
    SettingsSandbox sandbox("flight-turns-back");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("flight-turns-back");
    TViewNet view;
    MakeMap(view, 25, 25, [](int, int) { return 80; });
    UseSolidSky(view);

    TCameraPath editor;
    const int eye = view.GetEyeDistance();
    editor.SetMap(&view, eye);
    for (const int x : {10, 100, 190, 110, 20}) ASSERT_TRUE(editor.Press(x, 154, false));
    editor.Generate();
    std::stringstream script;
    WritePathScript(script, editor);
    auto path = std::make_unique<TAnimationPath>();
    ReadAnimationScript(script, *path);
    int turning = 0;
    for (int i = 0; i + 2 <= path->PathCount; ++i) {
        const TPathPoint& a = path->Points[static_cast<std::size_t>(i)];
        const TPathPoint& b = path->Points[static_cast<std::size_t>(i + 2)];
        ASSERT_EQ(a.Z, b.Z) << i;
        turning += std::hypot(b.X - a.X, b.Y - a.Y) < eye;
    }
    ASSERT_GE(turning, 1);

    const auto seen = Fly(view, *path, 30, dir);
    ASSERT_EQ(static_cast<int>(seen.size()), path->PathCount - 1);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].Elevation, 60, 1.0) << "frame " << i;
    }
}

// A script looking at a fixed point (the centre of the map, 900 units from
// a path whose points lie some 280 apart) renders byte for byte as it did
// before flights looked along their paths, with and without a view angle;
// a panorama too. The checksums were made from those frames.
TEST(FlightAlongPath, FarTargetsAndPanoramasKeepTheirFrames) {
    SettingsSandbox sandbox("flight-far-targets");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("flight-far-targets");
    TViewNet view;
    MakeMap(view, 25, 25, Hill);
    UseSolidSky(view);
    auto path = std::make_unique<TAnimationPath>();
    std::istringstream flight(CircleScript("Flight", 6));
    ReadAnimationScript(flight, *path);

    std::vector<std::filesystem::path> frames;
    for (const double angle : {0.0, 30.0}) {
        const auto folder = dir / std::to_string(static_cast<int>(angle));
        Fly(view, *path, angle, folder);
        for (int i = 0; i < 4; ++i) frames.push_back(folder / FrameFileName("", i));
    }
    EXPECT_EQ(Hex(Checksum(frames)), "ae9427882ad601a3");

    std::istringstream panorama(CircleScript("OutPanorama", 6));
    ReadAnimationScript(panorama, *path);
    PanoramaSettings strip;
    strip.FileName = (dir / "panorama.bmp").string();
    TMapHeader params = view.Header;
    ASSERT_TRUE(RunPanorama(view, params, *path, strip));
    EXPECT_EQ(Hex(Checksum({strip.FileName})), "4f3f3e06420e1648");
}
