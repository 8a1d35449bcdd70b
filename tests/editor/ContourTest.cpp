// The manual and auto contour tools through the mouse pipeline.
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/base/Locations.h"
#include "platform/raster/qt/ImageQt.h"
#include "tests/editor/EditorFixture.h"

namespace editortest {
namespace {

using Points = std::set<std::pair<int, int>>;

// Fixture for both contour tools. The map is 21 x 21 points at 10 pixels per grid step, so pixel
// (40, 30) is grid point (4, 3). Each time the view shows the height dialog, the script enters
// 120, and a test then finds the contour by looking for that height.
class ContourTest : public EditorTest {
protected:
    void SetUp() override {
        MakeMap();
        net.HeightDialog = &dialog;
        dialog.user = [](FakeHeightDialog& d) { d.height = 120; };
    }
    // Collects by height alone, so a point that was preset to 120 is returned along with those the
    // contour changed.
    Points SetPoints() {
        Points set;
        for (int c = 0; c < 21; ++c)
            for (int r = 0; r < 21; ++r)
                if (At(c, r).Z == 120) set.insert({c, r});
        return set;
    }
};

TEST_F(ContourTest, ManualContourSetsEveryDensityThPointAlongThePath) {
    struct Case {
        int density;
        std::vector<std::pair<int, int>> drag;  // pixels: a click, then drags
        Points preset;                            // already at the height
        Points expected;
    };
    // The density 3 sets fit a count that takes both the click and the first point of the walk. In
    // the second case (2,2) is counted twice, (3,2) is third and set, and (6,4) is sixth and set.
    const Case cases[] = {
        // (2,2)-(6,4): the walk offers (2,2) (3,2) (4,3) (5,4) (6,4).
        {1, {{20, 20}, {60, 40}}, {}, {{2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 4}}},
        {3, {{20, 20}, {60, 40}}, {}, {{3, 2}, {6, 4}}},
        // (8,8)-(7,3): walked from (7,3) down to (8,8), then (7,3) again.
        {1, {{80, 80}, {70, 30}}, {}, {{8, 8}, {7, 3}, {7, 4}, {7, 5}, {8, 6}, {8, 7}}},
        {3, {{80, 80}, {70, 30}}, {}, {{7, 4}, {8, 7}, {7, 3}}},
        // Points already at the height are not counted.
        {3, {{80, 80}, {70, 30}}, {{7, 4}, {8, 6}}, {{7, 4}, {8, 6}, {7, 5}, {7, 3}}},
        // Three clicks and a drag in the same point: one path of 3 points.
        {1, {{20, 20}, {22, 21}, {40, 20}, {40, 40}}, {}, {{2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}}},
    };
    for (const Case& c : cases) {
        // Every case starts from 7 again. A 120 left by the case before would be skipped by the
        // count and would also show up in SetPoints.
        for (int col = 0; col < 21; ++col)
            for (int r = 0; r < 21; ++r) At(col, r).Z = c.preset.count({col, r}) ? 120 : 7;
        net.SetDensity(c.density);
        net.SetTool(etManualContour, nullptr);
        for (std::size_t k = 0; k < c.drag.size(); ++k) {
            const auto [x, y] = c.drag[k];
            if (k == 0) {
                net.HandleMouseDown(x, y, MouseButton::Left);
            } else {
                net.HandleMouseMove(x, y);
            }
        }
        // Releasing the button leaves the path open, so further clicks could extend it. The dialog
        // comes only when the path is ended.
        net.HandleMouseUp(c.drag.back().first, c.drag.back().second);
        EXPECT_TRUE(net.ContourPending);
        // The press at (0, 0) must not add a point: (0,0) is in none of the expected sets.
        net.HandleMouseDown(0, 0, MouseButton::Right);  // ends the path
        EXPECT_FALSE(net.ContourPending);
        EXPECT_EQ(SetPoints(), c.expected) << "density " << c.density << " case " << (&c - cases);
        // Preset points are subtracted because they get no undo record. Nothing here empties the
        // list between cases, so the check also needs the view to keep only the latest contour's
        // records.
        EXPECT_EQ(net.UndoList.size(), c.expected.size() - c.preset.size());
        for (const TUndoRecord& u : net.UndoList) EXPECT_EQ(u.OldHeight, 7);
        EXPECT_TRUE(net.ContourPoints.empty());
    }
    EXPECT_EQ(dialog.info, "Set contour height");
    EXPECT_FALSE(dialog.actionsEnabled);
    EXPECT_TRUE(dialog.heightEnabled);
    EXPECT_EQ(dialog.action, haSetHeight);
}

TEST_F(ContourTest, DoubleClickEndsThePathAndCancelKeepsTheMap) {
    net.SetDensity(1);
    net.SetTool(etManualContour, nullptr);
    net.HandleMouseDown(20, 20, MouseButton::Left);
    net.HandleMouseUp(20, 20);
    net.HandleMouseDown(40, 20, MouseButton::Left);
    net.HandleMouseUp(40, 20);
    net.HandleDblClick();
    EXPECT_EQ(dialog.shown, 1);
    // This press arrives after HandleDblClick, and the view has to swallow it, or a one-point path
    // would be left pending.
    net.HandleMouseDown(40, 20, MouseButton::Left);  // the double click's own
    net.HandleMouseUp(40, 20);
    EXPECT_FALSE(net.ContourPending) << "the double click does not start a new path";
    EXPECT_EQ(SetPoints(), (Points{{2, 2}, {3, 2}, {4, 2}}));

    // The script still enters 120 before Execute returns false, so an unchanged map shows that the
    // answer decides, not the height typed.
    dialog.answerOK = false;
    net.HandleMouseDown(20, 100, MouseButton::Left);
    net.HandleMouseMove(100, 100);
    net.SetTool(etSpotHeight, nullptr);  // leaving the tool ends the path
    EXPECT_EQ(dialog.shown, 2);
    EXPECT_EQ(SetPoints(), (Points{{2, 2}, {3, 2}, {4, 2}}));
    // The list is empty although the accepted contour before this one changed three points.
    EXPECT_TRUE(net.UndoList.empty());

    // After a right click or a change of tool the next click starts a path.
    net.SetTool(etManualContour, nullptr);
    net.HandleMouseDown(20, 100, MouseButton::Left);
    EXPECT_TRUE(net.ContourPending);
    net.HandleMouseDown(20, 100, MouseButton::Right);
    EXPECT_FALSE(net.ContourPending);
    // Unlike a double click, a right click swallows nothing, so this very next press has to open a
    // path.
    net.HandleMouseDown(30, 100, MouseButton::Left);
    EXPECT_TRUE(net.ContourPending);
}

class AutoContourTest : public ContourTest {
protected:
    // A blue line drawn by netpbm across a white picture the size of the
    // view, read back as the background.
    void DrawBackground(const std::string& script) {
        const auto dir = std::filesystem::path(PrivateTempDir()) / "autocontour";
        std::filesystem::create_directories(dir);
        const std::string bmp = (dir / "line.bmp").string();
        // 210 x 205 is the view size MakeMap sets, so picture pixels and mouse pixels coincide.
        // The script stands between single quotes in the shell command and so must not contain one
        // itself.
        const std::string command = "ppmmake white 210 205 | ppmdraw -script '" + script + "' | ppmtobmp > '" +
                                    bmp + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        QImage picture;
        ASSERT_TRUE(picture.load(QString::fromStdString(bmp), "BMP"));
        net.BackgroundBitmap = FromQImage(picture);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(AutoContourTest, FollowsALineOfThePictureAndThinsItsPoints) {
    DrawBackground("setcolor blue; line 20 30 150 30");
    net.SetTool(etAutoContour, nullptr);
    for (int density : {1, 3}) {
        for (int c = 0; c < 21; ++c)
            for (int r = 0; r < 21; ++r) At(c, r).Z = 7;
        net.SetDensity(density);
        net.HandleMouseDown(20, 30, MouseButton::Left);
        net.HandleMouseUp(20, 30);
        Points expected;
        // Pixels 20 to 150 at height 30 cover columns 2 to 15 of row 3. Density 1 sets all 14
        // points, while density 3 sets the seven odd columns from 3 to 15.
        for (int c = 2; c <= 15; ++c)
            if (density == 1 || c % 2 == 1) expected.insert({c, 3});
        EXPECT_EQ(SetPoints(), expected) << "density " << density;
        EXPECT_EQ(net.UndoList.size(), expected.size());
        EXPECT_TRUE(net.TracePoints.empty());
    }
    const int shown = dialog.shown;
    net.HandleMouseDown(100, 100, MouseButton::Left);  // white
    net.HandleMouseUp(100, 100);
    EXPECT_EQ(dialog.shown, shown) << "a white start does nothing";
}

TEST_F(AutoContourTest, TraceStopsAtTenThousandPoints) {
    // One grid point per pixel, and a line winding over the picture far
    // longer than the cap.
    CreateNewMap(net, 1, 200, 200, 100);
    net.ViewBitmap.Resize(199, 199);
    // Set by hand because UpdateScale would give 199 / 199.5, and the test needs pixel and grid
    // coordinates to be equal.
    net.Scale = 1.0;
    net.BackgroundBitmap.Resize(199, 199);
    // Draws 95 rows of 189 pixels, one on every second line, each joined to the next by a single
    // pixel at alternating ends: x = 189 after row 0, x = 1 after row 2. That is one unbroken line
    // of 18050 pixels.
    for (int y = 0; y < 190; y += 2) {
        for (int x = 1; x < 190; ++x) net.BackgroundBitmap.SetPixel(x, y, RGB(0, 0, 255));
        net.BackgroundBitmap.SetPixel(y % 4 == 0 ? 189 : 1, y + 1, RGB(0, 0, 255));
    }
    std::size_t traced = 0;
    // Replaces the script from SetUp, so it has to enter the height as well. The points are
    // counted here, while the dialog is up, because the list is emptied once a contour is
    // finished.
    dialog.user = [&](FakeHeightDialog& d) {
        traced = net.ContourPoints.size();
        d.height = 120;
    };
    net.SetTool(etAutoContour, nullptr);
    net.HandleMouseDown(1, 0, MouseButton::Left);
    net.HandleMouseUp(1, 0);
    EXPECT_EQ(traced, 10000u);
    int left = 0;
    // Counts the line pixels still left in the trace's own bitmap. At one pixel per point about
    // 8050 of the 18050 remain, well above the 5000 asked for.
    for (int y = 0; y < 199; ++y)
        for (int x = 0; x < 199; ++x) left += net.TraceBitmap.Pixel(x, y) != RGB(255, 255, 255);
    EXPECT_GT(left, 5000) << "the rest of the line was not taken";
}

}  // namespace
}  // namespace editortest
