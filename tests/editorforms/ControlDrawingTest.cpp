// What the tools draw straight on the map view's control, read back from
// the host widget's grab: rubber shapes while dragged, the segmented line,
// the selection handles, the manual contour's path, the auto contour's
// trail and the section path; each shows while the tool works and goes, or
// stays, when the tool is done, and no repaint leaves a trace behind.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/raster/qt/ImageQt.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/DefNet.h"
#include "terrain/editor/forms/DefineNetHost.h"
#include "terrain/editor/forms/HeightDlg.h"

// Colours in failure messages as r,g,b.
inline void PrintTo(const QColor& colour, std::ostream* out) {
    *out << colour.red() << "," << colour.green() << "," << colour.blue();
}

namespace {

using namespace suite;

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

// A 210 x 210 view of a 21 x 21 map that shows nothing but the background
// (white unless a test gives it a picture), in its scroll box.
class ControlDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateNewMap(view, 1, 21, 21, 100);
        view.Zoom = 10;
        ASSERT_TRUE(view.SizeViewBitmap());
        view.ShowHeights = false;
        view.HeightDialog = &dialog;
        view.SetPenColour(RGB(0, 0, 255));
        view.Redraw(true);
        host = new TDefineNetHost(view);
        box.reset(MakeCanvasScrollBox(host));
        box->resize(260, 260);
        box->show();
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        const QPointF local(at);
        QMouseEvent event(type, local, host->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(host, &event);
    }
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) { Send(QEvent::MouseButtonPress, at, button); }
    void Move(QPoint at) { Send(QEvent::MouseMove, at); }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Send(QEvent::MouseButtonRelease, at, button);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Press(at, button);
        Release(at, button);
    }
    void DoubleClick(QPoint at) {
        Click(at);
        Send(QEvent::MouseButtonDblClick, at);
        Release(at);
    }

    QImage Shot() const { return host->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The view's bitmap: what the control shows with nothing drawn on it.
    QImage Plan() const { return QImageView(view.ViewBitmap).convertToFormat(QImage::Format_RGB32); }
    static QColor At(const QImage& shot, QPoint p) { return shot.pixelColor(p); }
    // Equal pictures; else their sizes, or the first differing pixel (in
    // row order) with its colour in each and how many pixels differ.
    static ::testing::AssertionResult SamePicture(const QImage& got, const QImage& expected) {
        if (got.size() != expected.size())
            return ::testing::AssertionFailure() << "a picture of " << got.width() << " x " << got.height()
                                                 << ", expected " << expected.width() << " x " << expected.height();
        QPoint first(-1, -1);
        int differing = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if (got.pixel(x, y) != expected.pixel(x, y) && differing++ == 0) first = {x, y};
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << differing << " pixels differ, the first at " << first.x() << "," << first.y() << ": "
               << ::testing::PrintToString(At(got, first)) << ", expected "
               << ::testing::PrintToString(At(expected, first));
    }

    // Runs the action on the "Set Height" dialog once it is shown.
    void WhenAsked(std::function<void()> action) {
        QTimer::singleShot(0, [this, action] {
            ASSERT_TRUE(dialog.isVisible());
            action();
        });
    }
    void CancelDialog() { dialog.findChild<QPushButton*>("CancelBtn")->click(); }

    ScriptedUiServices ui;
    ScopedUi scoped{ui};
    TSetHeightDlg dialog;
    TDefineNet view;
    TDefineNetHost* host = nullptr;  // owned by the scroll box
    std::unique_ptr<QScrollArea> box;
};

// A shape dragged from Start over Early to Final: OnFinal lies on the
// shape at Final, OnEarlyOnly on the shape at Early alone.
struct DraggedShape {
    const char* name;
    int shape;
    QPoint start, early, final;
    std::vector<QPoint> onFinal;
    std::vector<QPoint> onEarlyOnly;
};

class DraggedShapeTest : public ControlDrawingTest, public ::testing::WithParamInterface<DraggedShape> {};

TEST_P(DraggedShapeTest, ShowsInvertedWhileDraggedAndStaysInThePenColour) {
    const DraggedShape& c = GetParam();
    view.SetTool(etObject, nullptr);
    view.SetObjectShape(c.shape);
    const QImage before = Shot();
    for (QPoint p : c.onFinal) ASSERT_EQ(At(before, p), kWhite) << p.x() << "," << p.y();

    Press(c.start);
    Move(c.early);
    Move(c.final);
    const QImage dragging = Shot();
    for (QPoint p : c.onFinal) EXPECT_EQ(At(dragging, p), kBlack) << "dragged " << p.x() << "," << p.y();
    for (QPoint p : c.onEarlyOnly) EXPECT_EQ(At(dragging, p), kWhite) << "erased " << p.x() << "," << p.y();
    EXPECT_TRUE(view.Overlays.empty());

    Release(c.final);
    ASSERT_EQ(view.Overlays.size(), 1u);
    const QImage done = Shot();
    for (QPoint p : c.onFinal) EXPECT_EQ(At(done, p), kBlue) << "kept " << p.x() << "," << p.y();
    // The object is on the plan too, and nothing else is on the control.
    EXPECT_TRUE(SamePicture(done, Plan()));
    view.Invalidate();
    EXPECT_TRUE(SamePicture(Shot(), done));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DraggedShapeTest,
    ::testing::Values(
        DraggedShape{"Line", osLine, {20, 45}, {120, 45}, {150, 145}, {{85, 95}, {20, 45}}, {{100, 45}}},
        // The ellipse fits 30..169 by 30..149; the one dragged first fits
        // 30..89 by 30..89.
        DraggedShape{"Ellipse", osEllipse, {30, 30}, {90, 90}, {170, 150}, {{100, 30}, {100, 149}}, {{89, 60}}},
        DraggedShape{"Pen", osPen, {20, 180}, {80, 180}, {80, 120}, {{50, 180}, {80, 150}}, {}}),
    [](const ::testing::TestParamInfo<DraggedShape>& info) { return std::string(info.param.name); });

TEST_F(ControlDrawingTest, SegmentedLineShowsItsSegmentsUntilTheDoubleClickKeepsThem) {
    view.SetTool(etObject, nullptr);
    view.SetObjectShape(osSegmentedLine);
    Click({30, 30});
    Click({150, 30});
    Press({150, 150});
    Move({150, 100});
    const QImage rubber = Shot();
    EXPECT_EQ(At(rubber, {90, 30}), kBlack);
    EXPECT_EQ(At(rubber, {150, 70}), kBlack);
    EXPECT_EQ(At(rubber, {150, 120}), kWhite) << "the segment follows the mouse";
    Move({150, 150});
    Release({150, 150});
    const QImage drawn = Shot();
    EXPECT_EQ(At(drawn, {90, 30}), kBlack);
    EXPECT_EQ(At(drawn, {150, 120}), kBlack);
    DoubleClick({150, 150});
    const QImage done = Shot();
    EXPECT_EQ(At(done, {90, 30}), kBlue);
    EXPECT_EQ(At(done, {150, 120}), kBlue);
    EXPECT_TRUE(SamePicture(done, Plan()));
}

TEST_F(ControlDrawingTest, SelectionHandlesFollowTheObjectAndGoWithTheSelection) {
    view.SetTool(etObject, nullptr);
    view.SetObjectShape(osLine);
    Press({20, 45});
    Move({150, 145});
    Release({150, 145});
    const QImage plain = Shot();
    // The handle of the top-left corner is the square 16..23 by 41..48.
    const QPoint corner(16, 41);
    const QPoint moved = corner + QPoint(20, 10);
    ASSERT_EQ(At(plain, corner), kWhite);

    view.SetObjectShape(osSelect);
    Click({85, 95});
    ASSERT_NE(view.SelectedObject, nullptr);
    EXPECT_EQ(At(Shot(), corner), kBlack);
    EXPECT_EQ(At(Shot(), {150 + 3, 145 + 3}), kBlack) << "bottom-right handle";

    Press({85, 95});
    Move({105, 105});
    const QImage dragging = Shot();
    EXPECT_EQ(At(dragging, corner), kWhite);
    EXPECT_EQ(At(dragging, moved), kBlack);
    Release({105, 105});
    EXPECT_EQ(At(Shot(), moved), kBlack) << "the handles stand at the new place";
    EXPECT_EQ(At(Shot(), corner), kWhite);
    // A repaint of the view keeps them; leaving the Select shape takes them
    // off and leaves the plan alone.
    view.Invalidate();
    host->repaint();
    EXPECT_EQ(At(Shot(), moved), kBlack);
    view.SetPenColour(RGB(255, 0, 0));
    view.UpdateSelectedProperties();
    EXPECT_EQ(At(Shot(), moved), kBlack) << "a recoloured object keeps its handles";
    EXPECT_EQ(At(Plan(), {105, 105}), kRed) << "the line moved";
    // At half the zoom the handles stand round the object's box there, its
    // top-left corner at (20, 27.5 rounded): the left side of that handle
    // is column 16.
    view.Zoom = 5;
    ASSERT_TRUE(view.SizeViewBitmap());
    host->SyncSize();
    view.Redraw(true);
    view.Invalidate();
    EXPECT_EQ(At(Shot(), {16, 28}), kBlack);
    view.SetObjectShape(osLine);
    EXPECT_TRUE(SamePicture(Shot(), Plan()));
}

TEST_F(ControlDrawingTest, RubberBandFollowsTheMouseAndGoesBeforeTheHeightIsAsked) {
    view.SetTool(etLevelArea, nullptr);
    Press({20, 20});
    Move({100, 80});
    const QImage wide = Shot();
    EXPECT_EQ(At(wide, {60, 20}), kBlack);
    EXPECT_EQ(At(wide, {99, 50}), kBlack);
    Move({60, 60});
    const QImage narrow = Shot();
    EXPECT_EQ(At(narrow, {99, 50}), kWhite);
    EXPECT_EQ(At(narrow, {59, 40}), kBlack);
    QImage asked;
    WhenAsked([&] {
        asked = Shot();
        CancelDialog();
    });
    Release({70, 70});
    EXPECT_TRUE(SamePicture(asked, Plan())) << "released elsewhere than the last move, the band leaves no trace";
    EXPECT_TRUE(SamePicture(Shot(), Plan()));
}

TEST_F(ControlDrawingTest, ManualContourPathShowsUntilTheDialogIsAnswered) {
    view.SetTool(etManualContour, nullptr);
    // Grid point (2, 2) lies at pixel (20, 20); (9, 2) at (92, 20).
    Click({20, 20});
    Press({90, 20});
    Release({90, 20});
    const QImage drawn = Shot();
    EXPECT_EQ(At(drawn, {55, 20}), kRed);
    EXPECT_TRUE(At(drawn, {55, 19}) == kRed || At(drawn, {55, 21}) == kRed) << "a pen of width 2";
    EXPECT_EQ(At(drawn, {55, 23}), kWhite);
    EXPECT_EQ(At(drawn, {55, 17}), kWhite);
    QImage asked;
    WhenAsked([&] {
        asked = Shot();
        CancelDialog();
    });
    Click({90, 20}, Qt::RightButton);
    EXPECT_EQ(At(asked, {55, 20}), kRed) << "the path shows while the height is asked";
    EXPECT_TRUE(SamePicture(Shot(), Plan())) << "a cancelled contour leaves no path";
    EXPECT_TRUE(view.UndoList.empty());
}

TEST_F(ControlDrawingTest, AutoContourTrailShowsUntilTheDialogIsAnswered) {
    // A blue line across the background, rows 100 and 101.
    view.BackgroundBitmap.Resize(210, 210);
    for (int x = 20; x < 190; ++x) {
        view.BackgroundBitmap.SetPixel(x, 100, RGB(0, 0, 255));
        view.BackgroundBitmap.SetPixel(x, 101, RGB(0, 0, 255));
    }
    view.Redraw(true);
    view.Invalidate();
    ASSERT_EQ(At(Shot(), {150, 100}), kBlue);
    view.SetTool(etAutoContour, nullptr);
    QImage asked;
    WhenAsked([&] {
        asked = Shot();
        CancelDialog();
    });
    Click({50, 100});
    // The trail takes the inverse of the line's colour.
    EXPECT_EQ(At(asked, {150, 100}), kYellow);
    EXPECT_EQ(At(asked, {25, 101}), kYellow);
    EXPECT_EQ(At(asked, {150, 103}), kWhite);
    EXPECT_TRUE(SamePicture(Shot(), Plan())) << "the trail goes with the dialog";
    EXPECT_EQ(At(Shot(), {150, 100}), kBlue);
}

TEST_F(ControlDrawingTest, SectionPathStandsUntilTheToolChanges) {
    view.SetTool(etSection, nullptr);
    Click({20, 180});
    const QImage dot = Shot();
    EXPECT_EQ(At(dot, {19, 179}), kBlack) << "the dot at the start";
    EXPECT_EQ(At(dot, {21, 181}), kBlack);
    Press({120, 180});
    EXPECT_EQ(At(Shot(), {100, 180}), kBlack);
    Move({120, 120});
    const QImage rubber = Shot();
    EXPECT_EQ(At(rubber, {70, 150}), kBlack);
    EXPECT_EQ(At(rubber, {100, 180}), kWhite) << "the rubber line moved";
    Release({120, 120});
    DoubleClick({120, 120});
    EXPECT_TRUE(view.SectionIdle);
    EXPECT_EQ(At(Shot(), {70, 150}), kBlack) << "the path stays after the double click";
    // A repaint of the view (a display switch, say) keeps the path.
    view.Redraw(true);
    view.Invalidate();
    const QImage repainted = Shot();
    EXPECT_EQ(At(repainted, {70, 150}), kBlack);
    EXPECT_EQ(At(repainted, {19, 179}), kBlack);
    // Another tool takes it off, dot and all.
    view.SetTool(etSpotHeight, nullptr);
    EXPECT_TRUE(SamePicture(Shot(), Plan()));
}

TEST_F(ControlDrawingTest, ScrollingAndExposingKeepWhatIsDrawnAndLeaveNoTrace) {
    box->resize(120, 100);
    QApplication::processEvents();
    QScrollBar* across = box->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    const auto scrollAwayAndBack = [&] {
        across->setValue(across->maximum());
        QApplication::processEvents();
        host->repaint();
        across->setValue(0);
        QApplication::processEvents();
        host->repaint();
    };

    // A contour path being drawn survives.
    view.SetTool(etManualContour, nullptr);
    Click({20, 20});
    Click({90, 20});
    scrollAwayAndBack();
    EXPECT_EQ(At(Shot(), {55, 20}), kRed);
    // Grid point (9, 9) lies at pixel (92, 92).
    Click({90, 90});
    EXPECT_EQ(At(Shot(), {92, 55}), kRed);
    WhenAsked([&] { CancelDialog(); });
    Click({90, 90}, Qt::RightButton);
    EXPECT_TRUE(SamePicture(Shot(), Plan()));

    // A rubber line scrolled mid-drag is still taken off as it moves.
    view.SetTool(etObject, nullptr);
    view.SetObjectShape(osLine);
    Press({20, 45});
    Move({120, 45});
    scrollAwayAndBack();
    EXPECT_EQ(At(Shot(), {100, 45}), kBlack);
    Move({150, 145});
    Release({150, 145});
    EXPECT_EQ(At(Shot(), {100, 45}), kWhite);
    EXPECT_TRUE(SamePicture(Shot(), Plan()));
}

}  // namespace
