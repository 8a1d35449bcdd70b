// The map view on screen: its host widget, the mouse order the tools see,
// the cursors and the "Set Height" dialog driven through a click.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/FlEdit.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/DefNet.h"
#include "terrain/editor/forms/DefineNetHost.h"
#include "terrain/editor/forms/HeightDlg.h"
#include "terrain/editor/forms/ViewCursors.h"

namespace {

using namespace suite;

// A view that notes the mouse calls it gets.
class RecordingNet : public TDefineNet {
public:
    // The base handler is not called, so no tool acts and the list holds just the calls and their
    // order. ssDouble is the flag that tells the second press of a double click from a plain one.
    void MouseDown(MouseButton, std::uint32_t shift, int x, int y) override {
        calls.push_back((shift & ssDouble ? "down-double " : "down ") + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(MouseButton, std::uint32_t, int, int) override { calls.push_back("up"); }
    void DblClick() override { calls.push_back("double"); }
    std::vector<std::string> calls;
};

class MapViewFormsTest : public ::testing::Test {
protected:
    // 21 points span 20 gaps: at spacing 10 that is 200 units across, while 100 would give 2000,
    // which units 2 does not allow. Zoom is set before SizeViewBitmap because the bitmap's size
    // follows from it, and Redraw then fills the sized bitmap. A failed ASSERT here leaves only
    // this helper, not the test.
    void MakeMap(TDefineNet& view, int units = 1) {
        // A MicroMetric map holds less than 2000 units across.
        CreateNewMap(view, units, 21, 21, units == 2 ? 10 : 100);
        view.Zoom = 10;
        ASSERT_TRUE(view.SizeViewBitmap());
        view.Redraw(true);
    }
    // Runs the action on the modal dialog once it is shown.
    void WhenShown(std::function<void(TSetHeightDlg&)> action) {
        // Call this before the click that opens the dialog, since that click does not return until
        // the dialog closes. The ASSERT leaves just the lambda: if the dialog is not visible the
        // action is skipped and the test body goes on.
        QTimer::singleShot(0, [this, action] {
            ASSERT_TRUE(dialog.isVisible());
            action(dialog);
        });
    }
    template <typename T>
    T* Find(const char* name) {
        // EXPECT is used because ASSERT needs a function returning void. A wrong name is therefore
        // reported here, but the null pointer still goes back to the caller.
        T* control = dialog.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // The order of these members matters: the scripted services are in place before the dialog is
    // built and are still there when it is destroyed, as members go in reverse order.
    ScriptedUiServices ui;
    ScopedUi scoped{ui};
    TSetHeightDlg dialog;
};

TEST_F(MapViewFormsTest, DoubleClickReachesTheViewAsDoubleThenFlaggedDown) {
    RecordingNet view;
    MakeMap(view);
    TDefineNetHost host(view);
    host.show();
    // The events Qt sends for a double click, in its order.
    const QPointF at(30, 40);
    const QEvent::Type order[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease};
    for (QEvent::Type type : order) {
        // Qt reports the buttons still down after the event, so a release of the only button
        // carries none, while both kinds of press carry the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, host.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&host, &event);
    }
    // Four events make five calls: the double-click event alone yields DblClick and then a
    // MouseDown with the double flag. Tools that count presses rely on that order.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"down 30,40", "up", "double", "down-double 30,40", "up"}));
}

TEST_F(MapViewFormsTest, HostShowsTheBitmapInItsScrollBoxWithTheToolsCursor) {
    TDefineNet view;
    MakeMap(view);
    auto* host = new TDefineNetHost(view);
    std::unique_ptr<QScrollArea> box(MakeCanvasScrollBox(host));
    box->resize(120, 100);
    box->show();
    EXPECT_EQ(box->objectName(), "CanvasScrollBox");
    EXPECT_EQ(host->objectName(), "DefineNet");
    // 21 points at zoom 10 make 210 pixels each way. The box is only 120 by 100, so the host keeps
    // its full size and the box scrolls over it.
    EXPECT_EQ(host->size(), QSize(210, 210));
    view.SetTool(etLevelArea, nullptr);
    EXPECT_EQ(host->cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(host->cursor().pixmap().isNull());
    view.SetObjectShape(osSelect);
    EXPECT_EQ(host->cursor().shape(), Qt::ArrowCursor);

    // What the widget shows is the view's bitmap.
    view.GetPoint(view.PointIndex(3, 3))->Z = 1000;
    view.Redraw(true);
    const QImage shown = host->grab().toImage();
    const TColor top = kHeightBandColours[14];
    // TColor holds red in its lowest byte, the reverse of Qt's packed colour, so the channels are
    // taken out one by one. Pixel 31 divided by zoom 10 falls on point 3, the one just raised;
    // pixel 60 falls on point 6, which is still without a height and so white.
    EXPECT_EQ(shown.pixelColor(QPoint(31, 31)), QColor(GetRValue(top), GetGValue(top), GetBValue(top)));
    EXPECT_EQ(shown.pixelColor(QPoint(60, 60)), QColor(Qt::white));
}

TEST_F(MapViewFormsTest, SpotHeightThroughTheDialog) {
    TDefineNet view;
    MakeMap(view);
    view.HeightDialog = &dialog;
    TDefineNetHost host(view);
    host.show();
    view.SetTool(etSpotHeight, nullptr);

    // These are filled in while the dialog is open and checked after it has closed, when its
    // controls may have changed.
    bool nullChecked = false, heightOff = false;
    QString info;
    WhenShown([&](TSetHeightDlg& d) {
        info = Find<QLabel>("InfoLabel")->text();
        nullChecked = Find<QRadioButton>("NullRadio")->isChecked();
        heightOff = !Find<TFloatEdit>("HeightEdit")->isEnabled();
        QTest::mouseClick(Find<QRadioButton>("HeightRadio"), Qt::LeftButton);
        auto* edit = Find<TFloatEdit>("HeightEdit");
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_FALSE(Find<TFloatEdit>("ActionHeight")->isEnabled());
        edit->setText("25");
        QTest::mouseClick(d.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(31, 40));
    // The click at 31,40 hits column 3, row 4 of the stored grid. The dialog counts rows from the
    // other end: with rows 0 to 20, row 4 is shown as 20 - 4 = 16.
    EXPECT_EQ(info, "Grid Point 3,16");
    EXPECT_TRUE(nullChecked);
    EXPECT_TRUE(heightOff);
    EXPECT_EQ(view.GetPoint(view.PointIndex(3, 4))->Z, 25);
    ASSERT_EQ(view.UndoList.size(), 1u);

    // A second edit: the dialog shows the height; "Add Height" with 10
    // stores 35. Cancel on a third leaves everything.
    QString shownText;
    WhenShown([&](TSetHeightDlg& d) {
        shownText = Find<TFloatEdit>("HeightEdit")->text();
        QTest::mouseClick(Find<QRadioButton>("AddRadio"), Qt::LeftButton);
        EXPECT_TRUE(Find<TFloatEdit>("ActionHeight")->isEnabled());
        Find<TFloatEdit>("ActionHeight")->setText("10");
        QTest::mouseClick(d.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(31, 40));
    EXPECT_EQ(shownText, "25");
    EXPECT_EQ(view.GetPoint(view.PointIndex(3, 4))->Z, 35);
    WhenShown([&](TSetHeightDlg& d) { QTest::mouseClick(d.findChild<QPushButton*>("CancelBtn"), Qt::LeftButton); });
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(31, 40));
    EXPECT_EQ(view.GetPoint(view.PointIndex(3, 4))->Z, 35);
    // One record is left after two edits of the same point. It holds 25, the height before the
    // second edit, so undo goes back one step, and the cancelled third edit has neither added a
    // record nor cleared this one.
    EXPECT_EQ(view.UndoList, (std::vector<TUndoRecord>{{3, 4, 25, kNotRecorded}}));
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(MapViewFormsTest, MicroMetricHeightsShowOneDecimal) {
    TDefineNet view;
    MakeMap(view, 2);
    view.HeightDialog = &dialog;
    view.GetPoint(view.PointIndex(3, 4))->Z = 123;
    view.SetTool(etSpotHeight, nullptr);
    QString shownText;
    WhenShown([&](TSetHeightDlg& d) {
        shownText = Find<TFloatEdit>("HeightEdit")->text();
        EXPECT_EQ(Find<TFloatEdit>("HeightEdit")->Digits(), 1);
        EXPECT_EQ(Find<TFloatEdit>("HeightEdit")->maxLength(), 6);
        Find<TFloatEdit>("HeightEdit")->setText("45.6");
        QTest::mouseClick(d.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    // The view is driven directly, without a host widget. The dialog still runs its own event
    // loop, which is what lets the action queued above fire.
    view.HandleMouseDown(31, 40, MouseButton::Left);
    view.HandleMouseUp(31, 40);
    // Heights in this unit are stored in tenths, so 123 shows as 12.3, padded on the left to the
    // edit's six characters. On the way back the typed 45.6 is stored as 456.
    EXPECT_EQ(shownText, "  12.3");
    EXPECT_EQ(view.GetPoint(view.PointIndex(3, 4))->Z, 456);
}

}  // namespace

namespace {

TEST(ViewCursorsTest, EachToolHasItsOwnPicture) {
    std::vector<QImage> pictures;
    // The loop relies on the cursor numbers from crAuto to crSpotTerrain having no gaps; each
    // number in between must give a bitmap cursor.
    for (int n = suite::crAuto; n <= suite::crSpotTerrain; ++n) {
        const QCursor cursor = suite::ViewCursor(n);
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << n;
        const QImage picture = cursor.pixmap().toImage();
        ASSERT_FALSE(picture.isNull()) << n;
        // Each picture is compared with those before it, which covers every pair once and catches
        // two tools sharing an image.
        for (const QImage& other : pictures) EXPECT_NE(picture, other) << n;
        pictures.push_back(picture);
    }
    EXPECT_EQ(suite::ViewCursor(suite::crArrow).shape(), Qt::ArrowCursor);
    EXPECT_EQ(suite::ViewCursor(suite::crManual).hotSpot(), QPoint(1, 1));
}

}  // namespace
