// The path editor's model and its script file: the B-spline, the steps of
// each speed, flights and panoramas, the height of a control point, the
// script's layout, its reader's errors, and a script rendered by landview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/base/Errors.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/CameraPath.h"
#include "terrain/animator/PathScript.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ScriptFixture.h"
#include "tests/animator/ToolRun.h"

using namespace suite;
using namespace testtools;

namespace {

// Level distance from a camera point to its target in flights, handed to the path with the map.
constexpr int kEye = 1000;

// A 21 x 17 map and a path on a 321 x 321 plan of it.
struct PathRig {
    // Members are built in the order they are declared, so ui exists before scope takes it, and
    // map before path is given its address. The map is a tilted plane with c and r counted from 0,
    // so a height tells which column and row it was read from.
    PathRig() : scope(ui) {
        MakeMap(map, 21, 17, [](int c, int r) { return 50 + 4 * c - 3 * r; });
        path.SetMap(&map, kEye);
    }
    // Scatters points over x 20 to 299 and y 30 to 289, inside the plan: the first is (20, 30),
    // the second (57, 83). As 37 and 280 share no factor, no two of the up to 32 points used here
    // have the same x. The result of Press is ignored, so callers check ControlCount themselves.
    void AddPoints(int count) {
        for (int k = 0; k < count; ++k) {
            path.Press(20 + (k * 37) % 280, 30 + (k * 53) % 260, false);
        }
    }
    ScriptedUiServices ui;
    ScopedUi scope;
    TNet map;
    TCameraPath path;
};

std::string Script(const TCameraPath& path) {
    std::ostringstream out;
    WritePathScript(out, path);
    return out.str();
}

// Counts the line ends from the start of one heading to the start of the next, less one for the
// first heading's own line: 123 line ends give 122 data lines. Both headings must be in the text,
// with from before to, because the result of find is used unchecked.
int CountLines(const std::string& text, const std::string& from, const std::string& to) {
    const auto a = text.find(from), b = text.find(to);
    return static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(a),
                                       text.begin() + static_cast<std::ptrdiff_t>(b), '\n')) -
           1;
}

}  // namespace

TEST(CameraPath, BSplineAndSpeedSteps) {
    // On evenly spaced values the curve is a straight line from the second value to the third: t =
    // 0 gives 6, t = 0.5 gives 9, t = 1 gives 12.
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) EXPECT_DOUBLE_EQ(BSplinePoint(0, 6, 12, 18, t), 6 * t + 6) << t;
    // The four weights add up to 1, so equal values come back unchanged.
    EXPECT_DOUBLE_EQ(BSplinePoint(5, 5, 5, 5, 0.3), 5);
    struct Case { const char* speed; int steps; };
    // Names are matched with their capitals, and a name that is not matched gets 50 steps, the
    // same as Very Slow.
    const Case cases[] = {{"Very Fast", 10}, {"Fast", 20}, {"Moderate", 30}, {"Slow", 40},
                          {"Very Slow", 50}, {"moderate", 50}, {"", 50},     {"Warp", 50}};
    for (const Case& c : cases) EXPECT_EQ(SpeedSteps(c.speed), c.steps) << c.speed;
}

// (points - 3) x steps path points, at most 721; heights follow the control
// heights' spline, never below MinHeight; targets lie the eye distance away.
TEST(CameraPath, FlightPointsPerSpeed) {
    struct Case { int points; const char* speed; int count; };
    // Four points make one piece of curve: (4 - 3) x 30 = 30. Six at Fast give 3 x 20 = 60, while
    // 32 at Very Slow would give 29 x 50 = 1450 and are held at 721.
    const Case cases[] = {{4, "Moderate", 30}, {4, "Very Fast", 10}, {4, "Warp", 50}, {6, "Fast", 60},
                          {32, "Very Slow", 721}};
    for (const Case& c : cases) {
        PathRig rig;
        rig.AddPoints(c.points);
        EXPECT_EQ(rig.path.ControlCount, c.points);
        EXPECT_TRUE(rig.path.CanGenerate());
        rig.path.Speed = c.speed;
        // The map's heights run from 2 to 130 and the default Height is 500, so control heights
        // lie between 502 and 630. A floor of 560 falls inside that range and really has to lift
        // some points.
        rig.path.MinHeight = 560;
        rig.path.Generate();
        EXPECT_EQ(rig.path.PathCount(), c.count) << c.points << " " << c.speed;
        for (const TPathPoint& p : rig.path.PathPoints) {
            EXPECT_GE(p.Z, 560);
            // Measured on the plan alone; the height of the target plays no part in the eye
            // distance.
            EXPECT_NEAR(std::hypot(p.TargetX - p.X, p.TargetY - p.Y), kEye, 1e-6);
        }
    }
    // Three points leave (3 - 3) pieces of curve, so there is nothing to generate.
    PathRig few;
    few.AddPoints(3);
    EXPECT_FALSE(few.path.CanGenerate());
    // A 33rd point is not added.
    PathRig full;
    full.AddPoints(32);
    // The position lies on the plan, so the refusal comes from the number of points.
    EXPECT_FALSE(full.path.Press(300, 300, false));
    EXPECT_EQ(full.path.ControlCount, 32);
}

// A straight, evenly spaced flight runs from its second to its third point;
// a flight that stands still looks north.
TEST(CameraPath, FlightGeometry) {
    PathRig rig;
    // Control points at x 60, 120, 180 and 240 on one line, so the expected curve runs from 120
    // towards 180.
    for (int k = 0; k < 4; ++k) rig.path.Press(60 + 60 * k, 160, false);
    rig.path.Speed = "Very Fast";
    rig.path.Generate();
    ASSERT_EQ(rig.path.PathCount(), 10);
    double x0, y0, x1, y1;
    rig.path.PlanToWorld(120, 160, x0, y0);
    rig.path.PlanToWorld(180, 160, x1, y1);
    EXPECT_NEAR(rig.path.PathPoints[0].X, x0, 1e-9);
    // Ten steps take t from 0 to 0.9. The end of a piece, t = 1, is left out, so the last point
    // stops nine tenths of the way along.
    EXPECT_NEAR(rig.path.PathPoints[9].X, x0 + 0.9 * (x1 - x0), 1e-6);
    EXPECT_NEAR(rig.path.PathPoints[0].TargetX - rig.path.PathPoints[0].X, kEye, 1e-6);  // along the curve: east

    PathRig still;
    for (int k = 0; k < 4; ++k) {
        // Written straight into the arrays, so that the four points share exactly one spot.
        // Control and view points are counted from 1, and slot 0 is not used.
        still.path.ControlPoints[static_cast<std::size_t>(k + 1)] = {100, 100, 0};
        still.path.ViewPoints[static_cast<std::size_t>(k + 1)] = {100, 100, 0};
        still.path.ControlCount = k + 1;
    }
    still.path.Generate();
    ASSERT_GT(still.path.PathCount(), 0);
    const TPathPoint& p = still.path.PathPoints[0];
    EXPECT_DOUBLE_EQ(p.TargetX, p.X);
    // A curve without length gives no direction to normalise; the target is then put straight
    // north, at the full eye distance.
    EXPECT_DOUBLE_EQ(p.TargetY, p.Y + kEye);
}

TEST(CameraPath, TerrainHeightIsTakenWithinTheGrid) {
    PathRig rig;
    rig.path.Height = 100;
    struct Case { int x, y, column, row; };
    // The corners of the plan, 0 and 321, must still give a column within 1 to 21 and a row within
    // 1 to 17. In the middle, (160, 160) is column 10, row 8: 50 + 36 - 21 = 65, so the control
    // height is 165.
    const Case cases[] = {{0, 0, 1, 1}, {321, 321, 21, 17}, {160, 160, 10, 8}, {3, 318, 1, 17}};
    for (const Case& c : cases) {
        // Without Reset the next press would not become point 1, the one checked below. Height is
        // set once before the loop and must outlive the Reset.
        rig.path.Reset();
        rig.path.Press(c.x, c.y, false);
        const int terrain = 50 + 4 * (c.column - 1) - 3 * (c.row - 1);
        EXPECT_EQ(rig.path.TerrainHeightAt(1), terrain) << c.x << "," << c.y;
        EXPECT_EQ(rig.path.ControlPoints[1].H, terrain + 100);
    }
}

// 122 points 3 degrees apart on the spot of the one control point, at
// terrain + 2 x Height.
TEST(CameraPath, OutwardPanorama) {
    PathRig rig;
    rig.path.SetPathType(kPathOutPanorama);
    rig.path.Height = 200;
    EXPECT_TRUE(rig.path.Press(160, 160, false));
    EXPECT_FALSE(rig.path.Press(10, 10, false));  // one point only
    rig.path.Generate();
    ASSERT_EQ(rig.path.PathCount(), 122);
    const int terrain = rig.path.TerrainHeightAt(1);
    struct Look { int i; double dx, dy; };
    // The view turns clockwise from north with targets 50 away: point 30 is at 90 degrees, east,
    // and point 60 at 180 degrees, south. Point 120 has come round to 360 degrees and looks the
    // same way as point 0.
    for (const Look& l : {Look{0, 0, 50}, Look{30, 50, 0}, Look{60, 0, -50}, Look{120, 0, 50}}) {
        const TPathPoint& p = rig.path.PathPoints[static_cast<std::size_t>(l.i)];
        EXPECT_NEAR(p.TargetX - p.X, l.dx, 1e-9) << l.i;
        EXPECT_NEAR(p.TargetY - p.Y, l.dy, 1e-9) << l.i;
    }
    for (const TPathPoint& p : rig.path.PathPoints) {
        EXPECT_EQ(p.X, rig.path.PathPoints[0].X);
        // Height goes in twice, 2 x 200 = 400, whereas a control point's own height holds it once.
        EXPECT_EQ(p.Z, terrain + 400);
    }
    const std::string text = Script(rig.path);
    EXPECT_EQ(CountLines(text, "[Path Data]", "[Control Points]"), 122);
    // An inward panorama makes no points.
    rig.path.PathType = kPathInPanorama;
    // The 122 points of the outward panorama must be gone afterwards, while the control point
    // stays.
    rig.path.Generate();
    EXPECT_EQ(rig.path.PathCount(), 0);
    EXPECT_EQ(rig.path.ControlCount, 1);
}

TEST(PathScript, LayoutOfTheFile) {
    struct Case { double value; const char* text; };
    // Four decimals, filled with blanks on the left to 11 characters. A longer number is written
    // in full, not cut: the last case takes 14.
    const Case cases[] = {{1234.5, "  1234.5000"}, {-56, "   -56.0000"}, {-1, "    -1.0000"},
                          {0.00005, "     0.0001"}, {123456789.125, "123456789.1250"}};
    for (const Case& c : cases) EXPECT_EQ(FormatPathValue(c.value), c.text) << c.value;

    PathRig rig;
    rig.path.SetPathType(kPathFlight);
    // The sixth value, the target's height of -1, does not appear in the expected text: a path
    // line holds five numbers. The height of a view point is left out in the same way.
    rig.path.PathPoints = {TPathPoint{1234.5, -56, 500, 1239.25, -51, -1}};
    rig.path.ControlCount = 1;
    rig.path.ControlPoints[1] = {12, 34, 560};
    rig.path.ViewPoints[1] = {15, 36, 560};
    rig.path.Height = 500;
    rig.path.MinHeight = 10;
    rig.path.Speed = "Fast";
    EXPECT_EQ(Script(rig.path),
              "[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n"
              "  1234.5000,   -56.0000,   500.0000,  1239.2500,   -51.0000\r\n"
              "[Control Points]\r\n12,34,560\r\n[View Points]\r\n15,36\r\n"
              "[Path Parameters]\r\nHeight=500\r\nMinHeight=10\r\nSpeed=Fast\r\n");
}

// Written and read back: the same points, heights, type and parameters,
// and no path until Generate; LF line ends read alike.
TEST(PathScript, WriteThenReadGivesTheSamePath) {
    PathRig rig;
    rig.AddPoints(7);
    rig.path.Drag(200, 210, true);
    // Changed after the points were placed, so control heights worked out again from this value
    // would not match those in the script.
    rig.path.Height = 321;
    rig.path.MinHeight = 45;
    rig.path.Speed = "Slow";
    rig.path.Generate();
    const std::string text = Script(rig.path);
    for (const bool lf : {false, true}) {
        std::string input = text;
        if (lf) input.erase(std::remove(input.begin(), input.end(), '\r'), input.end());
        TCameraPath back;
        std::istringstream in(input);
        ReadPathScript(in, back);
        EXPECT_EQ(back.PathType, kPathFlight);
        EXPECT_EQ(back.ControlCount, 7);
        EXPECT_EQ(back.ControlPoints, rig.path.ControlPoints);
        EXPECT_EQ(back.ViewPoints, rig.path.ViewPoints);
        EXPECT_EQ(back.Height, 321);
        EXPECT_EQ(back.MinHeight, 45);
        EXPECT_EQ(back.Speed, "Slow");
        // The reader passes over the lines under Path Data, so the script has path points but the
        // path read from it has none.
        EXPECT_EQ(back.PathCount(), 0);
        // Generating again gives the path that was written.
        back.SetMap(&rig.map, kEye);
        back.Generate();
        EXPECT_EQ(Script(back), text);
    }
    EXPECT_TRUE(rig.ui.Messages().empty());
}

TEST(PathScript, ReaderErrors) {
    // The pieces below are joined in the order the reader expects its sections, and each case then
    // spoils one thing.
    const std::string head = "[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n[Control Points]\r\n";
    const std::string four = "1,2,3\r\n4,5,6\r\n7,8,9\r\n10,11,12\r\n";
    const std::string views4 = "[View Points]\r\n1,1\r\n2,2\r\n3,3\r\n4,4\r\n";
    const std::string params = "[Path Parameters]\r\nHeight=500\r\nMinHeight=0\r\nSpeed=Moderate\r\n";
    std::string many;
    for (int k = 0; k < 33; ++k) many += std::to_string(k) + ",1,1\r\n";
    struct Case { const char* what; std::string text; std::string error; int controlCount; };
    // The last number is what the path still holds after the error. Reading is not undone: the
    // 33rd point fails with 32 already stored, and errors in the view points or parameters leave
    // the four control points in place.
    const Case cases[] = {
        {"no path type", "[Path Data]\r\n", kMsgNoPathType, 0},
        {"no type line", "[Path Type]\r\n", kMsgBadPathType, 0},
        {"unknown type", "[Path Type]\r\nPathType=Spiral\r\n", kMsgBadPathType, 0},
        {"no path data", "[Path Type]\r\nPathType=Flight\r\n", kMsgEditorNoPathData, 0},
        {"no control points", "[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n", kMsgEditorNoControlPoints, 0},
        {"33 control points", head + many + views4 + params, kMsgTooManyControlPoints, 32},
        {"two panorama points",
         "[Path Type]\r\nPathType=OutPanorama\r\n[Path Data]\r\n[Control Points]\r\n1,2,3\r\n4,5,6\r\n" + views4 +
             params,
         kMsgTooManyControlPoints, 1},
        {"3 view points", head + four + "[View Points]\r\n1,1\r\n2,2\r\n3,3\r\n" + params, kMsgViewPointCount, 4},
        {"height 5x0", head + four + views4 + "[Path Parameters]\r\nHeight=5x0\r\nMinHeight=0\r\nSpeed=Fast\r\n",
         kMsgBadParameters, 4},
        {"no min height", head + four + views4 + "[Path Parameters]\r\nHeight=5\r\nSpeed=Fast\r\n",
         kMsgBadParameters, 4},
        {"no speed", head + four + views4 + "[Path Parameters]\r\nHeight=5\r\nMinHeight=0\r\n", kMsgBadParameters,
         4},
        {"file ends in the view points", head + four + "[View Points]\r\n1,1\r\n", kMsgViewPointCount, 4},
    };
    for (const Case& c : cases) {
        TCameraPath path;
        std::istringstream in(c.text);
        try {
            ReadPathScript(in, path);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EFileInvalid& e) {
            EXPECT_EQ(e.what(), c.error) << c.what;
        }
        EXPECT_EQ(path.ControlCount, c.controlCount) << c.what;
    }
    // A missing field shows the token splitter's message and reads 0.
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TCameraPath path;
    // One control point is enough for the reader as long as one view point matches it; the minimum
    // of four belongs to CanGenerate. The absent height is reported through the UI and does not
    // stop the reading.
    std::istringstream in(head + "7,8\r\n" + "[View Points]\r\n5,5\r\n" + params);
    ReadPathScript(in, path);
    EXPECT_EQ(path.ControlPoints[1], (TPlanPoint{7, 8, 0}));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"E0005 Error parsing string"});
    // Parameters keep the spin boxes' range; the speed text is trimmed.
    std::istringstream wide(head + four + views4 + "[Path Parameters]\r\nHeight= 12345\r\nMinHeight=-3\r\nSpeed=  Fast  \r\n");
    // Reads into the path that already holds the script above. A blank before 12345 is accepted,
    // unlike the letter in 5x0, and the value is then limited to 9999.
    ReadPathScript(wide, path);
    EXPECT_EQ(path.Height, 9999);
    EXPECT_EQ(path.MinHeight, 0);
    EXPECT_EQ(path.Speed, "Fast");
}

// A flight written here renders with landview --script: n path points give
// n - 2 frames.
TEST(PathScript, LandviewRendersAWrittenFlight) {
    SettingsSandbox sandbox("path-script-landview");
    PathRig rig;
    const auto dir = TestFolder("path-script-landview");
    const std::string landview = std::string(SUITE_BINARY_DIR) + "/tools/landview";
    ASSERT_TRUE(std::filesystem::exists(landview)) << "build the landview tool first";
    const std::string map = (dir / "map.lem").string();
    SaveMapFile(rig.map, map);
    for (int k = 0; k < 4; ++k) rig.path.Press(40 + 80 * k, 250 - 50 * k, false);
    rig.path.Speed = "Very Fast";
    rig.path.Generate();
    ASSERT_EQ(rig.path.PathCount(), 10);
    const std::string script = (dir / "flight.srp").string();
    WritePathScript(script, rig.path);
    const auto frames = dir / "frames";
    // Frames left by an earlier run would be counted below.
    std::filesystem::remove_all(frames);
    std::filesystem::create_directories(frames);
    int code = 0;
    const std::string printed = RunCommand(landview + " " + map + " --script " + script + " --frames " +
                                               frames.string() + " --size 80x60 2>&1",
                                           code);
    ASSERT_EQ(code, 0) << printed;
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(frames)) count += e.path().extension() == ".bmp";
    // A frame needs the point two steps ahead of its own, so ten points, numbered 0 to 9, give
    // frames for points 0 to 7.
    EXPECT_EQ(count, 8);
}
