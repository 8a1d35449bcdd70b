// Flights and panoramas from animation scripts: frame names and counts,
// the camera of each step, averaging with the previous frame, and the
// panorama strip, through the landview tool and the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/ScriptLines.h"
#include "terrain/animator/ScriptRun.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ScriptFixture.h"
#include "tests/animator/ToolRun.h"

using namespace suite;
using namespace testtools;

namespace {

std::vector<unsigned char> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file names in a folder, sorted.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void MakeTestMap(TNet& net) {
    MakeMap(net, 21, 17, [](int c, int r) { return 50 + 4 * c - 3 * r; });
}

}  // namespace

TEST(ScriptRun, FrameNamesAndBlending) {
    struct Case { int frame; const char* name; };
    for (const Case& c : {Case{0, "fly000.bmp"}, Case{7, "fly007.bmp"}, Case{42, "fly042.bmp"},
                          Case{123, "fly123.bmp"}, Case{700, "fly700.bmp"}}) {
        EXPECT_EQ(FrameFileName("fly", c.frame), c.name);
    }
    EXPECT_EQ(FrameFileName("", 3), "003.bmp");

    Image24 image(3, 2, RGB(10, 200, 255));
    Image24 previous(3, 2, RGB(21, 0, 254));
    previous.SetPixel(2, 1, RGB(255, 255, 255));
    BlendFrames(image, previous);
    EXPECT_EQ(image.Pixel(0, 0), RGB(15, 100, 254));
    EXPECT_EQ(image.Pixel(2, 1), RGB(132, 227, 255));
}

TEST(ScriptRun, FlightCameraAndViewAngle) {
    TAnimationPath path;
    path.PathCount = 2;
    path.Points[0] = {0, 0, 100, 300, 0, 0};
    path.Points[2].Z = 40;
    TVector3 camera, target;
    // Level: the target height is that of the point two steps ahead.
    FlightCamera(path, 0, 0.5, 0, camera, target);
    EXPECT_EQ(camera, (TVector3{0, 0, 50}));
    EXPECT_EQ(target, (TVector3{300, 0, 20}));
    // 45 degrees, 100 above, 300 away: the target goes down to -300, then
    // slides to height 0 a quarter of the way (f = 100 / 400).
    path.Points[2].Z = 0;
    FlightCamera(path, 0, 1, 45, camera, target);
    EXPECT_DOUBLE_EQ(target.X, 75);
    EXPECT_DOUBLE_EQ(target.Y, 0);
    EXPECT_EQ(target.Z, 0);

    // A target nearer than the farther of point i + 2 and 50 goes out in its
    // direction that far, its height on the line through the farther (in
    // plan) of itself and point i + 2; one that far or farther stays where
    // it is. A camera at or below height 0 keeps the target the view angle
    // lowered (height 0 is not in front of it).
    struct Case {
        const char* what;
        TPathPoint point, ahead;
        double angle;
        TVector3 target;
    };
    const Case cases[] = {
        {"short target, near point", {0, 0, 100, 3, 4, 0}, {12, 16, 130, 0, 0, 0}, 0, {30, 40, 175}},
        {"short target, far point", {0, 0, 100, 3, 4, 0}, {48, 64, 140, 0, 0, 0}, 0, {48, 64, 140}},
        {"short target, level, 30 down", {0, 0, 100, 0.6, 0.8, 0}, {12, 16, 100, 0, 0, 0}, 30, {30, 40, 71}},
        {"target beyond a near point", {0, 0, 100, 6, 8, 0}, {3, 4, 110, 0, 0, 0}, 0, {30, 40, 150}},
        {"target beyond the look-ahead", {0, 0, 100, 36, 48, 0}, {12, 16, 130, 0, 0, 0}, 0, {36, 48, 130}},
        {"target on the camera", {5, 5, 100, 5, 5, 0}, {12, 16, 130, 0, 0, 0}, 0, {5, 5, 130}},
        {"point on the camera", {0, 0, 100, 3, 4, 0}, {0, 0, 130, 0, 0, 0}, 0, {30, 40, 400}},
        {"point on the camera, level, 30 down", {0, 0, 100, 0.6, 0.8, 0}, {0, 0, 100, 0, 0, 0}, 30, {30, 40, 71}},
        {"at height 0, 30 down", {0, 0, 0, 0.6, 0.8, 0}, {12, 16, 0, 0, 0, 0}, 30, {30, 40, -29}},
        {"below height 0, 30 down", {0, 0, -100, 30, 40, 0}, {12, 16, -100, 0, 0, 0}, 30, {30, 40, -129}},
    };
    for (const Case& c : cases) {
        path.Points[0] = c.point;
        path.Points[2] = c.ahead;
        FlightCamera(path, 0, 1, c.angle, camera, target);
        EXPECT_NEAR(target.X, c.target.X, 1e-9) << c.what;
        EXPECT_NEAR(target.Y, c.target.Y, 1e-9) << c.what;
        EXPECT_NEAR(target.Z, c.target.Z, 1e-9) << c.what;
    }

    TMapHeader h;
    h.VerticalScale = 3;
    h.ExtentUnits = 2;
    EXPECT_EQ(FlightHeightFactor(h), 1.5);
    h.ExtentUnits = 0;
    EXPECT_EQ(FlightHeightFactor(h), 1.0);
}

// landview --script: n points give n - 2 frames named prefix + number,
// read back by ImageMagick; a 50-point panorama strip is 48 x 16 wide.
TEST(ScriptRun, LandviewWritesFlightFramesAndPanoramaStrip) {
    SettingsSandbox sandbox("script-tool");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("landview-script");
    const std::string landview = std::string(SUITE_BINARY_DIR) + "/tools/landview";
    ASSERT_TRUE(std::filesystem::exists(landview)) << "build the landview tool first";
    const std::string identify = RequireTool({"identify-im6.q16", "identify"});
    TNet net;
    MakeTestMap(net);
    const std::string map = (dir / "map.lem").string();
    SaveMapFile(net, map);

    struct Case { const char* type; int points; std::string options; std::vector<std::string> files; std::string size; };
    const Case cases[] = {
        {"Flight", 3, "--prefix fly", {"fly000.bmp"}, "275 200"},
        {"Flight", 5, "--prefix abcdefg --size 320x240", {"abcde000.bmp", "abcde001.bmp", "abcde002.bmp"}, "320 240"},
        {"OutPanorama", 50, "", {"panorama.bmp"}, "768 440"},
        {"InPanorama", 3, "", {"panorama.bmp"}, "16 440"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto frames = dir / ("frames" + std::to_string(n));
        const auto script = dir / ("path" + std::to_string(n++) + ".srp");
        std::filesystem::create_directories(frames);
        WriteText(script.string(), CircleScript(c.type, c.points));
        int code = 0;
        const std::string printed = RunCommand(landview + " " + map + " --script " + script.string() + " --frames " +
                                                   frames.string() + " " + c.options + " 2>&1",
                                               code);
        ASSERT_EQ(code, 0) << printed;
        EXPECT_EQ(Names(frames), c.files) << c.type << " " << c.points;
        for (const std::string& f : c.files) {
            EXPECT_EQ(RunCommand(identify + " -format '%w %h' " + (frames / f).string(), code), c.size)
                << f;
        }
    }
    // Script errors are reported, nothing is written.
    const auto bad = dir / "bad.srp";
    WriteText(bad.string(), "[Path Type]\r\nPathType=Flight\r\n");
    int code = 0;
    const std::string printed =
        RunCommand(landview + " " + map + " --script " + bad.string() + " --frames " + dir.string() + " 2>&1", code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(printed.find(kMsgNoPathData), std::string::npos) << printed;
}

// landview --script refuses what it cannot do, with a reason and a status
// other than 0, and writes no frame it was not asked for: bad sizes, a
// prefix that is a path, paths too short or without a drawable frame, a
// script file larger than any script.
TEST(ScriptRun, LandviewRefusesRunsThatDrawNothing) {
    SettingsSandbox sandbox("script-refused");
    const auto dir = TestFolder("landview-refused");
    struct Remove {
        std::filesystem::path folder;
        ~Remove() { std::filesystem::remove_all(folder); }
    } remove{dir};
    const std::string landview = std::string(SUITE_BINARY_DIR) + "/tools/landview";
    ASSERT_TRUE(std::filesystem::exists(landview)) << "build the landview tool first";
    TNet net;
    MakeTestMap(net);
    const std::string map = (dir / "map.lem").string();
    SaveMapFile(net, map);
    const std::string head = "[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n";
    const std::string tail = "[Control Points]\r\n10,20,300\r\n";
    const std::string circle = CircleScript("Flight", 4);
    auto lines = [&](std::initializer_list<const char*> points) {
        std::string s = head;
        for (const char* p : points) s += std::string(p) + "\r\n";
        return s + tail;
    };
    struct Case {
        std::string name;
        std::string script;
        std::string options;
        int code;
        std::string said;
        std::vector<std::string> files;
        std::uintmax_t sizedTo = 0;  // the script made this long with a hole after it
    };
    const Case cases[] = {
        {"good", circle, "--prefix f", 0, "2 frames", {"f000.bmp", "f001.bmp"}},
        // One byte over the most a script may hold: refused with the
        // reason, nothing drawn.
        {"too-large", circle, "", 1, "path.srp (it is larger than the 1 MB a script may hold)", {},
         script::kMaxScriptBytes + 1},
        {"size-zero", circle, "--size 0x0", 1, "Invalid view size", {}},
        {"size-negative", circle, "--size -5x-5", 1, "Invalid view size", {}},
        {"size-huge", circle, "--size 100000x100000", 1, "Invalid view size", {}},
        {"size-text", circle, "--size wide", 1, "--size takes WIDTHxHEIGHT", {}},
        {"prefix-path", circle, "--prefix ../../x", 1, kMsgPrefixIsPath, {}},
        {"prefix-inside", circle, "--prefix a/b", 1, kMsgPrefixIsPath, {}},
        {"on-target", lines({"5,5,300,5,5", "9,9,300,0,0", "7,7,300,0,0"}), "", 1,
         MsgCameraOnTarget("Frame 000"), {}},
        {"not-numbers", lines({"a,b,c,d,e", "f,g,h,i,j", "k,l,m,n,o"}), "", 1, MsgCameraOnTarget("Frame 000"), {}},
        {"out-of-range", lines({"1e300,0,300,0,0", "9,9,300,0,0", "7,7,300,0,0"}), "", 1,
         MsgPointOutOfRange("Frame 000"), {}},
        // Frame 1 takes its target height from point 3 (0-based).
        {"late-out-of-range", lines({"900,0,300,0,0", "800,50,300,0,0", "700,90,300,0,0", "600,120,1e300,0,0"}), "",
         1, MsgPointOutOfRange("Frame 001"), {"000.bmp"}},
        // Frame 1's camera stands on its target (at point 3's height): it
        // has no direction to look in, whatever distance the run keeps.
        {"late-on-target", lines({"900,0,300,0,0", "800,50,300,800,50", "700,90,300,0,0", "600,120,300,0,0"}), "", 1,
         MsgCameraOnTarget("Frame 001"), {"000.bmp"}},
        {"two-points", lines({"900,0,300,0,0", "800,50,300,0,0"}), "", 1, kMsgPathTooShort, {}},
        {"no-points", lines({}), "", 1, kMsgPathTooShort, {}},
    };
    for (const Case& c : cases) {
        const auto frames = dir / c.name / "frames";
        std::filesystem::create_directories(frames);
        const auto script = dir / c.name / "path.srp";
        WriteText(script.string(), c.script);
        if (c.sizedTo) std::filesystem::resize_file(script, c.sizedTo);
        int code = 0;
        const std::string printed = RunCommand(landview + " " + map + " --script " + script.string() + " --frames " +
                                                   frames.string() + " " + c.options + " 2>&1",
                                               code);
        EXPECT_EQ(code, c.code) << c.name << "\n" << printed;
        EXPECT_NE(printed.find(c.said), std::string::npos) << c.name << "\n" << printed;
        EXPECT_EQ(Names(frames), c.files) << c.name;
        // Nothing beside the frames folder but the script.
        EXPECT_EQ(Names(dir / c.name), (std::vector<std::string>{"frames", "path.srp"})) << c.name;
    }
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"good", "late-on-target", "late-out-of-range", "map.lem",
                                                    "no-points", "not-numbers", "on-target", "out-of-range",
                                                    "prefix-inside", "prefix-path", "size-huge", "size-negative",
                                                    "size-text", "size-zero", "too-large", "two-points"}));
    // Without arguments both forms are shown.
    int code = 0;
    const std::string usage = RunCommand(landview + " 2>&1", code);
    EXPECT_EQ(code, 2);
    EXPECT_NE(usage.find("OUT.bmp|OUT.wmf"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--script PATH.srp --frames DIR"), std::string::npos) << usage;
}

// With averaging, frame 0 is the raw render and frame k the mean of raw
// frames k and k - 1; the renderer's camera comes back after the run.
TEST(ScriptRun, AntiAliasAveragesWithThePreviousRawFrame) {
    SettingsSandbox sandbox("script-antialias");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("flight-antialias");
    TViewNet view;
    MakeTestMap(view);
    view.Header.Camera = {1, 2, 3};
    view.Header.Target = {4, 5, 6};
    auto path = std::make_unique<TAnimationPath>();
    std::istringstream in(CircleScript("Flight", 5));
    ReadAnimationScript(in, *path);

    FlightSettings settings;
    settings.FrameSize = kFlightSizes[1];
    for (const char* sub : {"raw", "blend"}) {
        settings.Folder = dir / sub;
        settings.AntiAlias = std::string(sub) == "blend";
        std::filesystem::create_directories(settings.Folder);
        TMapHeader params = view.Header;
        int shown = 0;
        settings.FrameDone = [&](int) { ++shown; };
        EXPECT_EQ(RunFlight(view, params, *path, settings), 3);
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(view.Header.Camera, (TVector3{1, 2, 3}));
        EXPECT_EQ(view.Header.Target, (TVector3{4, 5, 6}));
    }
    EXPECT_EQ(Bytes(dir / "blend" / "000.bmp"), Bytes(dir / "raw" / "000.bmp"));
    for (int k = 1; k <= 2; ++k) {
        const auto a = Bytes(dir / "raw" / FrameFileName("", k));
        const auto b = Bytes(dir / "raw" / FrameFileName("", k - 1));
        const auto blended = Bytes(dir / "blend" / FrameFileName("", k));
        ASSERT_EQ(a.size(), blended.size());
        ASSERT_NE(a, b) << "the frames of the flight should differ";
        for (std::size_t i = 54; i < a.size(); ++i) ASSERT_EQ(blended[i], (a[i] + b[i]) >> 1) << "byte " << i;
    }
}

// A path of fewer than three points has no step: no frame, no strip.
TEST(ScriptRun, TooShortPathsDrawNothing) {
    SettingsSandbox sandbox("script-short");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("flight-short");
    TViewNet view;
    MakeTestMap(view);
    TAnimationPath path;
    path.PathCount = -1;
    TMapHeader params = view.Header;
    FlightSettings flight;
    flight.Folder = dir;
    EXPECT_EQ(RunFlight(view, params, path, flight), 0);
    PanoramaSettings panorama;
    panorama.FileName = (dir / "strip.bmp").string();
    path.PathCount = 1;
    EXPECT_FALSE(RunPanorama(view, params, path, panorama));
    EXPECT_TRUE(Names(dir).empty());
}

// A cancelled frame ends the run: the flight keeps the frames written
// before it; the panorama writes its strip with the finished bands only.
TEST(ScriptRun, CancelledFrameEndsTheRun) {
    SettingsSandbox sandbox("script-cancel");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("flight-cancel");
    TViewNet view;
    MakeTestMap(view);
    view.Header.BackgroundColour = RGB(10, 20, 30);
    view.Header.Background = kBackgroundSolid;
    // Frames before the second run to the end; the second is cancelled at
    // its first look at the progress.
    int renders = 0;
    view.ShowProgress = true;
    view.ProgressFactory = [&]() -> std::unique_ptr<Progress> {
        return std::make_unique<NullProgress>(renders++ == 1 ? 0 : -1);
    };
    auto path = std::make_unique<TAnimationPath>();
    std::istringstream flightScript(CircleScript("Flight", 5));
    ReadAnimationScript(flightScript, *path);
    TMapHeader params = view.Header;
    FlightSettings flight;
    flight.Folder = dir;
    EXPECT_EQ(RunFlight(view, params, *path, flight), 1);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"000.bmp"});

    renders = 0;
    std::istringstream panoramaScript(CircleScript("OutPanorama", 6));
    ReadAnimationScript(panoramaScript, *path);
    PanoramaSettings panorama;
    panorama.FileName = (dir / "strip.bmp").string();
    int bands = 0;
    ASSERT_TRUE(RunPanorama(view, params, *path, panorama, &bands));
    EXPECT_EQ(bands, 1);
    const std::string identify = RequireTool({"identify-im6.q16", "identify"});
    int code = 0;
    EXPECT_EQ(RunCommand(identify + " -format '%w %h' " + panorama.FileName, code), "64 440");
    // The unfinished bands stay white; the first shows the sky at its top.
    const std::string convert = RequireTool({"convert-im6.q16", "convert"});
    const std::string pixels = " -format '%[pixel:p{0,0}] %[pixel:p{20,0}] %[pixel:p{63,439}]' info:";
    EXPECT_EQ(RunCommand(convert + " " + panorama.FileName + pixels, code),
              "srgb(10,20,30) srgb(255,255,255) srgb(255,255,255)");
}
