// Reading animation scripts: the path type, the path points, and every
// error the reader gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/base/Errors.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/AnimationScript.h"
#include "tests/animator/ScriptFixture.h"

using namespace suite;
using namespace testtools;

namespace {

// Reads Text; gives the error message, or "" after success.
std::string Read(const std::string& text, TAnimationPath& path) {
    std::istringstream in(text);
    try {
        ReadAnimationScript(in, path);
    } catch (const EFileInvalid& e) {
        return e.what();
    }
    return {};
}

std::string Points(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += PathLine(i, 2 * i, 3 * i, 4 * i, 5 * i) + "\r\n";
    return s;
}

}  // namespace

TEST(AnimationScript, EachErrorGivesItsMessage) {
    const std::string head = "[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n";
    struct Case { const char* what; std::string text; std::string message; int count; };
    const Case cases[] = {
        {"no sections", "hello\r\n", kMsgNoPathType, 0},
        {"no PathType line", "[Path Type]\r\n[Path Data]\r\n", kMsgBadPathType, 0},
        {"unknown type", "[Path Type]\r\nPathType=Orbit\r\n[Path Data]\r\n", kMsgBadPathType, 0},
        {"no path data", "[Path Type]\r\nPathType=Flight\r\n", kMsgNoPathData, 0},
        {"data runs to the end", head + Points(4), kMsgNoControlPoints, 3},
        {"control points on the last line", head + Points(2) + "[Control Points]", kMsgNoControlPoints, 2},
        {"722 points", head + Points(722) + "[Control Points]\r\n1,2,3\r\n", kMsgTooManyPathPoints, 721},
    };
    for (const Case& c : cases) {
        TAnimationPath path;
        EXPECT_EQ(Read(c.text, path), c.message) << c.what;
        EXPECT_EQ(path.PathCount, c.count) << c.what;
    }
}

TEST(AnimationScript, ReadsTypeAndPoints) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    struct Case { const char* type; std::int32_t code; };
    for (const Case& c : {Case{"Flight", kPathFlight}, Case{"OutPanorama", kPathOutPanorama},
                          Case{"InPanorama", kPathInPanorama}}) {
        TAnimationPath path;
        EXPECT_EQ(Read(CircleScript(c.type, 5), path), "") << c.type;
        EXPECT_EQ(path.PathType, c.code);
        EXPECT_EQ(path.PathCount, 4);
    }
    // 721 points fill the buffer; LF line ends read as well; fields after
    // the fifth are passed over and the target height is not read.
    TAnimationPath path;
    path.Points[3].TargetZ = 77;
    std::string text = "[Path Type]\nPathType=Flight\n[Path Data]\n";
    for (int i = 0; i < 721; ++i) text += PathLine(i, -i, 10.5, 0.25, -1) + ",99" + "\n";
    text += "[Control Points]\n1,2,3\n";
    ASSERT_EQ(Read(text, path), "");
    EXPECT_EQ(path.PathCount, 720);
    EXPECT_EQ(path.Points[720].X, 720);
    EXPECT_EQ(path.Points[720].Y, -720);
    EXPECT_EQ(path.Points[3].Z, 10.5);
    EXPECT_EQ(path.Points[3].TargetX, 0.25);
    EXPECT_EQ(path.Points[3].TargetY, -1);
    EXPECT_EQ(path.Points[3].TargetZ, 77);

    // "[Control Points]" straight after "[Path Data]": no points, count -1.
    EXPECT_EQ(Read("[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n[Control Points]\r\n1,2\r\n", path), "");
    EXPECT_EQ(path.PathCount, -1);

    // Short lines and bad numbers read as 0; a missing token is reported
    // as the token splitter reports it.
    ASSERT_EQ(Read("[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n  7,abc,1e400\r\n[Control Points]\r\nx\r\n", path),
              "");
    EXPECT_EQ(path.PathCount, 0);
    EXPECT_EQ(path.Points[0].X, 7);
    EXPECT_EQ(path.Points[0].Y, 0);
    EXPECT_EQ(path.Points[0].Z, 0);
    EXPECT_EQ(ui.LastMessage(), "E0005 Error parsing string");
}

TEST(AnimationScript, MissingFileIsAnOpenError) {
    TAnimationPath path;
    EXPECT_THROW(ReadAnimationScript("/nonexistent/folder/path.srp", path), EFOpenError);
}
