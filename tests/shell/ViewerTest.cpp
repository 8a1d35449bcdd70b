// The viewer window the view command opens: the picture decoded step by step
// into the window (compared with djpeg's decode), centring, panning, reload,
// its menu commands, and the object count while it is open.
#include <algorithm>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/base/IniFile.h"
#include "platform/ui/ScriptedUiServices.h"
#include "shellext/Commands.h"
#include "shellext/ModuleState.h"
#include "shellext/ServerExports.h"
#include "shellext/forms/AboutBox.h"
#include "shellext/forms/ImageViewWindow.h"
#include "shellext/forms/ViewerFrame.h"
#include "tests/ScratchFolder.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// Opens real viewer windows through OpenViewer, drives them with keys, mouse and menu commands,
// and compares what they show with a reference decode or the fixture itself. Decoding runs in
// steps on the event loop, so a test has to keep that loop running to see progress. The object
// count is shared by the process, so each test closes its window and waits until it is gone before
// the next one starts counting.
const fs::path kFixtures = fs::path(SUITE_SOURCE_DIR) / "tests/fixtures";
const std::string kJpeg = (kFixtures / "shell/photo-640x480.jpg").string();

// OpenViewer reports only success, so the window is looked up among the visible top-level widgets
// by type and object name. The first match is taken, so only one viewer should be open at a time.
// The caller does not own the result: the frame is destroyed after it is closed.
ViewerFrame* OpenFrame(const std::string& path) {
    if (!OpenViewer(path)) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<ViewerFrame*>(w); frame && w->objectName() == "Oblimar" && w->isVisible())
            return frame;
    return nullptr;
}

bool WaitComplete(ViewerFrame* frame) {
    // qWaitFor runs the event loop while it waits; a plain sleep would stop the decoding it waits
    // for.
    return QTest::qWaitFor([&] { return frame->Document().IsComplete(); }, 20000);
}

// Closes the frame with Esc and waits until it is gone.
void CloseWithEscape(ViewerFrame* frame) {
    // A QPointer turns null when the widget is destroyed, which a raw pointer cannot show. After
    // this call the caller's own pointer must not be used.
    QPointer<ViewerFrame> alive(frame);
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
}

// What djpeg makes of the file with the viewer's fast settings.
QImage DjpegDecode(const std::string& path) {
    // The folder is removed on return; by then the image has been read into memory.
    const test::ScratchFolder scratch("oblimar32-djpeg");
    const fs::path out = scratch / "decoded.ppm";
    EXPECT_EQ(std::system(("djpeg -dct fast -nosmooth -pnm '" + path + "' > '" + out.string() + "'").c_str()), 0);
    QImage image(QString::fromStdString(out.string()));
    // Both sides of each comparison are brought to RGB32, because QImage equality also depends on
    // the format.
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(Viewer, RowsPerStepShrinkWithTheWidth) {
    // The expected values agree with (4000 - width) / 200 rounded up, and never less than 1: 640
    // gives 16.8, so 17, while 15000 would go negative. At least one row a step is needed for
    // decoding to move on.
    const std::pair<int, int> rows[] = {{1, 20}, {640, 17}, {2000, 10}, {3999, 1}, {4000, 1}, {15000, 1}};
    for (const auto& [width, expected] : rows) EXPECT_EQ(ViewerFrame::RowsPerStep(width), expected) << width;
}

TEST(Viewer, ShowsThePictureAsDjpegDecodesItAndCountsWhileOpen) {
    ViewerFrame* frame = OpenFrame(kJpeg);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle().toStdString(), kJpeg);
    EXPECT_EQ(frame->size(), QSize(640, 480));
    EXPECT_EQ(ObjectCount(), 1);
    // Decoding goes on between events, so the window shows a part first.
    EXPECT_FALSE(frame->Document().IsComplete());
    ASSERT_TRUE(WaitComplete(frame));
    // Grabs the picture view and not the frame, so only picture pixels are compared.
    const QImage shown = frame->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, DjpegDecode(kJpeg));
    CloseWithEscape(frame);
    EXPECT_EQ(ObjectCount(), 0);
}

TEST(Viewer, APictureSixHundredAndFortyWideIsDecodedSeventeenRowsAStep) {
    ViewerFrame* frame = OpenFrame(kJpeg);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Document().Progress() > 0; }, 5000));
    // Progress counts the rows delivered of 480: some number of whole steps.
    const int progress = frame->Document().Progress();
    bool wholeSteps = false;
    // Progress runs to 10000 in whole numbers: one step of 17 rows reads 17 * 10000 / 480 = 354.
    // Several steps may pass before the wait notices, so any multiple is accepted. A finished
    // picture would not match, since 480 is not a multiple of 17.
    for (int rows = 17; rows <= 480; rows += 17) wholeSteps = wholeSteps || progress == rows * 10000 / 480;
    EXPECT_TRUE(wholeSteps) << progress;
    CloseWithEscape(frame);
}

TEST(Viewer, EscDuringDecodingClosesTheWindowAndStopsThePacing) {
    ViewerFrame* frame = OpenFrame(kJpeg);
    ASSERT_NE(frame, nullptr);
    // The library is in use while the viewer is open.
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // One round of events lets decoding begin without finishing. The two asserts below make sure
    // that Esc really arrives in the middle of the work.
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->Decoding());
    ASSERT_FALSE(frame->Document().IsComplete());
    CloseWithEscape(frame);
    // The pacing timer went with the window (it is the only decoding there
    // is: no thread); nothing is left to run a step on a window that is gone.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->objectName() == "Oblimar"; }));
    // (A zero-interval timer left running would fire in each of these.)
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Viewer, AFileThatIsNoPictureOpensNothing) {
    // The list also holds hidden widgets, so a frame that was built but never shown would raise
    // the count too.
    const std::size_t before = QApplication::topLevelWidgets().size();
    EXPECT_FALSE(OpenViewer((kFixtures / "imaging/bad-bmp-signature.bmp").string()));
    EXPECT_FALSE(OpenViewer((kFixtures / "no-such-file.jpg").string()));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    EXPECT_EQ(ObjectCount(), 0);
}

TEST(Viewer, ASmallPictureIsCentredAndALargeOneIsDraggedWithTheHand) {
    ViewerFrame* small = OpenFrame((kFixtures / "imaging/bmp-rgb24.bmp").string());
    ASSERT_NE(small, nullptr);
    small->resize(201, 101);
    // The picture keeps its 37 x 23 pixels and the rest is split evenly: (201 - 37) / 2 = 82 and
    // (101 - 23) / 2 = 39.
    EXPECT_EQ(small->View()->geometry(), QRect(82, 39, 37, 23));
    EXPECT_EQ(small->View()->LargestScroll(), QPoint(0, 0));
    CloseWithEscape(small);

    ViewerFrame* large = OpenFrame(kJpeg);
    ASSERT_NE(large, nullptr);
    large->resize(200, 150);
    ASSERT_TRUE(WaitComplete(large));
    ImageViewWindow* view = large->View();
    EXPECT_EQ(view->geometry(), QRect(0, 0, 200, 150));
    // The farthest scroll is the picture size less the window size: 640 - 200 and 480 - 150.
    EXPECT_EQ(view->LargestScroll(), QPoint(440, 330));
    EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);
    // The picture follows the hand: moving 100 left and 50 up scrolls by +100 and +50. The view
    // must then show that same cut-out of the reference.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(150, 100));
    QTest::mouseMove(view, QPoint(50, 50));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(view->ScrollPosition(), QPoint(100, 50));
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, DjpegDecode(kJpeg).copy(100, 50, 200, 150));
    // Dragging never leaves the picture.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    // From (100, 50) this drag of 180 right and 130 down would lead to (-80, -80); the position is
    // held at (0, 0).
    QTest::mouseMove(view, QPoint(190, 140));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(190, 140));
    EXPECT_EQ(view->ScrollPosition(), QPoint(0, 0));
    CloseWithEscape(large);
    EXPECT_EQ(ObjectCount(), 0);
}

TEST(Viewer, F5DecodesThePictureAgainFromTheTop) {
    ViewerFrame* frame = OpenFrame(kJpeg);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitComplete(frame));
    QTest::keyClick(frame, Qt::Key_F5);
    // The key is handled before keyClick returns, while decoding steps wait for the event loop, so
    // the reset is seen before any new row arrives.
    EXPECT_EQ(frame->Document().Progress(), 0);
    ASSERT_TRUE(WaitComplete(frame));
    EXPECT_EQ(frame->View()->grab().toImage().convertToFormat(QImage::Format_RGB32), DjpegDecode(kJpeg));
    CloseWithEscape(frame);
}

TEST(Viewer, MenuCommandsReachTheirCommands) {
    ScriptedUiServices ui;
    ScopedUi scoped(ui);
    ViewerFrame* frame = OpenFrame(kJpeg);
    ASSERT_NE(frame, nullptr);
    // The answer has to be queued before the key press, because the dialog is asked for while the
    // key is being handled.
    ui.CancelPrint();
    QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(ui.AllShown().size(), 1u);
    EXPECT_EQ(ui.AllShown()[0].kind, ShownKind::Print);
    // The viewer must take input again once the dialog has gone.
    EXPECT_TRUE(frame->isEnabled());
    // The wallpaper commands, with the user's folders in a folder of the
    // test's own.
    {
        // Declared before the two environment overrides, so these are undone before the folder
        // they point into is removed.
        const test::ScratchFolder home("oblimar32-viewer");
        const test::ScopedEnv data("XDG_DATA_HOME", (home / "data").string());
        const test::ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
        const auto tileSetting = [&] {
            // Opens the file anew on each call, so it sees what the last command wrote. The
            // default "?" tells a missing entry from a stored "0".
            return TIniFile((home / "config/Control Panel.ini").string()).ReadString("desktop", "TileWallpaper", "?");
        };
        frame->RunCommand(kViewerWallpaperTiled);
        EXPECT_TRUE(fs::exists(home / "data/Oblimar32 Wallpaper.bmp"));
        EXPECT_EQ(tileSetting(), "1");
        frame->RunCommand(kViewerWallpaperRemove);
        EXPECT_EQ(tileSetting(), "0");
        EXPECT_TRUE(ui.Messages().empty());
    }
    // The About box is modal over the viewer and holds the count while up.
    std::string seen;
    // Queued beforehand because the About command does not return until the box is closed. The
    // callback runs inside the box's own event loop, reads its texts and clicks OK.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // The object count is taken while the box is up: 2 stands for the viewer and the box. If
        // the callback finds no box, seen stays empty and the comparison below fails.
        seen = box->windowTitle().toStdString() + "|" +
               box->findChild<QLabel*>("Title")->text().toStdString() + "|" +
               box->findChild<QLabel*>("Version")->text().toStdString() + "|" + std::to_string(ObjectCount());
        EXPECT_EQ(box->parentWidget(), frame);
        QTest::mouseClick(box->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    frame->RunCommand(kViewerAbout);
    EXPECT_EQ(seen, "About|Oblimar32|Version 1.0|2");
    // Set up before the close command, as the frame may be destroyed at any time after it.
    QPointer<ViewerFrame> alive(frame);
    frame->RunCommand(kViewerClose);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
    EXPECT_EQ(ObjectCount(), 0);
}

TEST(Viewer, TheAboutIconBlinksBrieflyAtRandomMoments) {
    // The box is never shown and its timer function is called by hand, so the test does not have
    // to wait for real time.
    AboutBox box(nullptr);
    EXPECT_FALSE(box.Blinking());
    EXPECT_EQ(box.NextInterval(), 1000);
    // The intervals vary, so upper limits are checked over many rounds instead of exact values.
    // Each pair of ticks goes into a blink, with a short interval, and out again, with a longer
    // one.
    for (int i = 0; i < 20; ++i) {
        box.OnTimer();
        EXPECT_TRUE(box.Blinking());
        EXPECT_LT(box.NextInterval(), 200);
        box.OnTimer();
        EXPECT_FALSE(box.Blinking());
        EXPECT_LT(box.NextInterval(), 7000);
    }
}

}  // namespace
}  // namespace suite

namespace suite {
namespace {

TEST(Viewer, AFileThatFailsHalfWayShowsWhatWasDecodedOnBlack) {
    const test::ScratchFolder scratch("oblimar32-cut");
    const fs::path cut = scratch / "cut.bmp";
    // The colour fixture written top-down, cut off after its first rows.
    ASSERT_EQ(std::system(("head -c 1500 '" + (kFixtures / "imaging/bmp-topdown24.bmp").string() + "' > '" +
                           cut.string() + "'").c_str()),
              0);
    // Opening still succeeds, because the part that was kept includes the headers with the
    // picture's size.
    ViewerFrame* frame = OpenFrame(cut.string());
    ASSERT_NE(frame, nullptr);
    // Waits for decoding to stop, not for completion: a cut file never becomes complete, and
    // WaitComplete would run into its time limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->Decoding(); }, 20000));
    EXPECT_FALSE(frame->Document().IsComplete());
    const QImage shown = frame->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole(QString::fromStdString((kFixtures / "imaging/bmp-topdown24.bmp").string()));
    ASSERT_EQ(shown.size(), whole.size());
    // (1500 - 54) / 112 bytes a row: 12 whole rows arrived.
    EXPECT_EQ(shown.copy(0, 0, 37, 12), whole.convertToFormat(QImage::Format_RGB32).copy(0, 0, 37, 12));
    // Starts at row 13 because row 12 arrived in part: 1446 bytes of pixels are 12 rows of 112 and
    // 102 bytes more. That row is left out of both checks.
    for (int y = 13; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) ASSERT_EQ(shown.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
    CloseWithEscape(frame);
    EXPECT_EQ(ObjectCount(), 0);
}

}  // namespace
}  // namespace suite
