// The capture tool's window off-screen: without an X display it captures
// nothing; with a capturer standing in for the display, each destination of
// the drum, the options, the delay and the hidden windows, and a capture
// that fails. Picking and reading real windows run under Xvfb
// (zentrac-xvfb.sh).
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QClipboard>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "avi/builder/FrameBitmap.h"
#include "avi/builder/forms/CapturePrint.h"
#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Lbedit.h"
#include "avi/builder/forms/Radunit1.h"
#include "avi/builder/forms/Roll.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/builder/SettingsFolder.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

// A 3 x 2 picture with a different colour in every pixel; or a failure.
class FakeCapturer : public TWindowCapturer {
public:
    // The call is recorded before the failure check, so a refused capture still counts in calls.
    // Visibility is sampled here, inside the call, because the tool shows its windows again before
    // the click returns.
    bool Capture(TWindowHandle window, bool wholeWindow, TFrameBitmap& bitmap) override {
        calls.push_back({window, wholeWindow});
        if (watched != nullptr) visibleDuringCapture = watched->isVisible();
        if (fails) return false;
        bitmap.SetSize(3, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // The bytes are blue, green, red. Pixel (2, 1) gets 80, 100, 200, which the
                // clipboard test reads back as qRgb(200, 100, 80).
                std::uint8_t* p = bitmap.Image.Pixel(x, y);
                p[0] = static_cast<std::uint8_t>(40 * x), p[1] = static_cast<std::uint8_t>(100 * y), p[2] = 200;
            }
        return true;
    }
    std::vector<std::pair<TWindowHandle, bool>> calls;
    bool fails = false;
    // While this is null, visibleDuringCapture keeps its last value, so a test that reads that
    // flag must set watched first.
    QWidget* watched = nullptr;
    bool visibleDuringCapture = true;
};

// Member order matters. dir_ refers into folder_, scoped_ needs ui_, and cwnd_ is built on main_.
// The settings folder comes first because the tool's options are written there and read back from
// there. Destruction runs the other way, so fake_ goes before the windows.
class CaptureToolTest : public ::testing::Test {
protected:
    void SetUp() override { main_.show(); }
    void TearDown() override {
        // The capturer is registered by pointer and fake_ dies with the fixture, so it is taken
        // out here, before the next test starts.
        SetWindowCapturer(nullptr);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        // An answer left over means that a dialog the test had scripted did not open.
        EXPECT_EQ(ui_.PendingAnswers(), 0u);
    }
    // The fake stands in for the display; the last pick was window 7.
    void UseFake() {
        SetWindowCapturer(&fake_);
        // The fake does not look the handle up, so 7 only has to differ from 0, which stands for a
        // target that is gone.
        cwnd_.Target = 7;
    }
    void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    test::SettingsFolder folder_;
    const fs::path& dir_ = folder_.Path();
    ScriptedUiServices ui_;
    ScopedUi scoped_{ui_};
    TAVIListWnd main_;
    TCWnd cwnd_{&main_};
    FakeCapturer fake_;
};

TEST_F(CaptureToolTest, WithoutADisplayNothingIsPickedOrCaptured) {
    // With a display the refusals below would not come, so the test stops here instead of failing
    // on each of them.
    ASSERT_EQ(cwnd_.Display(), nullptr) << "off-screen there is no X display";
    cwnd_.show();
    QTest::mousePress(cwnd_.Image1, Qt::LeftButton);
    QTest::mouseRelease(cwnd_.Image1, Qt::LeftButton);
    Click(cwnd_.BitBtn3);
    Click(cwnd_.BitBtn1);
    // The mouse press and release on Image1 and the two button clicks must give three messages
    // together.
    ASSERT_EQ(ui_.Messages().size(), 3u);
    for (const std::string& message : ui_.Messages())
        EXPECT_EQ(message, "Windows can be captured only on an X display; nothing was captured.");
    // The refused press must not leave the tool in the middle of a pick.
    EXPECT_FALSE(cwnd_.Picking);
    EXPECT_EQ(cwnd_.windowTitle(), "Capture");
    EXPECT_EQ(main_.LBEdit1->count(), 0);
}

TEST_F(CaptureToolTest, TheToolsMenuShowsItAndClosingOnlyHidesItAndSavesTheOptions) {
    EXPECT_FALSE(cwnd_.isVisible());
    EXPECT_TRUE(cwnd_.windowFlags() & Qt::WindowStaysOnTopHint);
    // The fixture only hands main_ to cwnd_, and that must be enough for the main window's menu
    // item to show this very tool.
    main_.Zentrac1->trigger();
    EXPECT_TRUE(cwnd_.isVisible());
    // The order is the contract: the other tests choose a destination by its index here, 0 for the
    // temporary file up to 4 and 5 for printing.
    EXPECT_EQ(cwnd_.Roll1->Items(), QStringList({"Save as Temp. File + Add Link", "Save + Add Link", "Save",
                                                 "Clipboard", "Print", "Print To Fit"}));
    // The options window writes each value back at once.
    Click(cwnd_.BitBtn5);
    auto* opts = cwnd_.findChild<QWidget*>("CwndOpts");
    ASSERT_NE(opts, nullptr);
    // click() toggles, so the expectations below also rely on both boxes starting clear in the
    // fresh settings folder.
    opts->findChild<QCheckBox*>("SetFocus")->click();
    opts->findChild<QCheckBox*>("Hide")->click();
    opts->findChild<QSpinBox*>("Delay")->setValue(250);
    EXPECT_TRUE(cwnd_.ActivateTarget);
    EXPECT_TRUE(cwnd_.HideWindows);
    EXPECT_EQ(cwnd_.CaptureDelay, 250);
    EXPECT_EQ(opts->findChild<QSpinBox*>("Delay")->singleStep(), 50);

    cwnd_.close1->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(cwnd_.isVisible());
    EXPECT_EQ(cwnd_.findChild<QWidget*>("CwndOpts"), nullptr) << "the options window is closed and freed";
    // The file is read on its own, so the check does not rest on values the window still holds in
    // memory.
    TIniFile ini((dir_ / "Plivex.ini").string());
    EXPECT_EQ(ini.ReadString("Capture", "SetFocus", ""), "1");
    EXPECT_EQ(ini.ReadString("Capture", "Hide", ""), "1");
    EXPECT_EQ(ini.ReadString("Capture", "Delay", ""), "250");
    // A second tool on the same main window shows that the saved options are loaded when it is
    // built.
    TCWnd again(&main_);
    EXPECT_TRUE(again.HideWindows);
    EXPECT_EQ(again.CaptureDelay, 250);
}

TEST_F(CaptureToolTest, TemporaryFileAndLinkAddsOneSelectedFrame) {
    UseFake();
    cwnd_.Roll1->SetItemIndex(0);
    Click(cwnd_.BitBtn1);
    ASSERT_EQ(main_.LBEdit1->count(), 1);
    // Flips runs parallel to the list: one frame, one entry, which is 1 for a newly added frame.
    EXPECT_EQ(main_.Flips.Count(), 1);
    EXPECT_EQ(main_.Flips[0], 1);
    EXPECT_EQ(main_.LBEdit1->ItemIndex(), 0);
    const std::string file = main_.LBEdit1->item(0)->text().toStdString();
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << file;
    EXPECT_EQ(main_.CurrentImageName.toStdString(), file) << "the new frame is previewed";
    ASSERT_EQ(fake_.calls.size(), 1u);
    EXPECT_EQ(fake_.calls[0], std::make_pair(TWindowHandle{7}, true));

    // The destination is still index 0, so this capture also becomes a linked frame. It goes after
    // the first and takes over as the current one.
    Click(cwnd_.bitbtn2);
    ASSERT_EQ(fake_.calls.size(), 2u);
    EXPECT_FALSE(fake_.calls[1].second) << "the client area only";
    EXPECT_EQ(main_.LBEdit1->count(), 2);
    EXPECT_EQ(main_.LBEdit1->ItemIndex(), 1);
}

TEST_F(CaptureToolTest, AFailedCaptureBeepsAndAddsNothing) {
    UseFake();
    fake_.fails = true;
    Click(cwnd_.BitBtn1);
    EXPECT_EQ(main_.LBEdit1->count(), 0);
    EXPECT_EQ(ui_.Beeps(), std::vector<int>{16});
    EXPECT_TRUE(main_.isVisible());
    // A target that is gone gives only the information beep.
    cwnd_.Target = 0;
    // fails is still set, yet no second 16 is heard and calls stays at 1: with Target 0 the click
    // ends before it reaches the capturer.
    Click(cwnd_.BitBtn1);
    EXPECT_EQ(ui_.Beeps(), (std::vector<int>{16, 64}));
    EXPECT_EQ(fake_.calls.size(), 1u);
}

TEST_F(CaptureToolTest, SaveDestinationsFollowTheChosenName) {
    UseFake();
    const std::string linked = (dir_ / "linked.bmp").string();
    const std::string saved = (dir_ / "saved.bmp").string();
    cwnd_.Roll1->SetItemIndex(1);
    // Answers are scripted before the click that opens the dialog, one for each dialog.
    ui_.CancelFile();
    Click(cwnd_.BitBtn1);
    EXPECT_EQ(main_.LBEdit1->count(), 0) << "cancelled: the list stays";
    ui_.AnswerFile(linked);
    Click(cwnd_.BitBtn1);
    EXPECT_EQ(ui_.AllShown().back().caption, "Save Image and Add Link ...");
    ASSERT_EQ(main_.LBEdit1->count(), 1);
    EXPECT_EQ(main_.LBEdit1->item(0)->text().toStdString(), linked);
    EXPECT_EQ(cwnd_.windowTitle().toStdString(), "Saved: " + linked);

    cwnd_.Roll1->SetItemIndex(2);
    // The title still shows the earlier save. It is reset so that a cancelled save can be seen to
    // leave it alone.
    cwnd_.setWindowTitle("Capture");
    ui_.CancelFile();
    Click(cwnd_.BitBtn1);
    EXPECT_EQ(cwnd_.windowTitle(), "Capture");
    ui_.AnswerFile(saved);
    Click(cwnd_.BitBtn1);
    EXPECT_EQ(ui_.AllShown().back().caption, "Save Captured Image");
    EXPECT_EQ(cwnd_.windowTitle().toStdString(), "Captured Image Saved to " + saved);
    // This destination writes the file without linking it, so the list keeps the one frame from
    // before.
    EXPECT_EQ(main_.LBEdit1->count(), 1);
    EXPECT_TRUE(fs::exists(saved));
}

TEST_F(CaptureToolTest, ClipboardTakesThePicture) {
    UseFake();
    cwnd_.Roll1->SetItemIndex(3);
    Click(cwnd_.BitBtn1);
    EXPECT_EQ(cwnd_.windowTitle(), "Captured to Clipboard.");
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(2, 1), qRgb(200, 100, 80));
    EXPECT_EQ(image.pixel(0, 0), qRgb(200, 0, 0));
}

TEST_F(CaptureToolTest, PrintingTakesA24BitPictureToThePrinter) {
    TFrameBitmap bitmap;
    bitmap.SetSize(2, 1);
    // Only the first byte of the right pixel is set, so the conversion must turn bytes 255, 0, 0
    // into red 0, green 0, blue 255.
    bitmap.Image.Pixel(1, 0)[0] = 255;  // blue
    const QImage image = CapturedImage24(bitmap);
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));

    UseFake();
    for (int index : {4, 5}) {
        // Each index prints to its own file, so the second pass cannot succeed on the first one's
        // output.
        const std::string pdf = (dir_ / ("print" + std::to_string(index) + ".pdf")).string();
        PrintSettings settings;
        settings.outputFile = pdf;
        ui_.AnswerPrint(settings);
        cwnd_.Roll1->SetItemIndex(index);
        Click(cwnd_.BitBtn1);
        std::ifstream in(pdf, std::ios::binary);
        // If the file is absent or shorter than four bytes, head does not become "%PDF" and the
        // check fails.
        std::string head(4, '\0');
        in.read(head.data(), 4);
        EXPECT_EQ(head, "%PDF") << index;
    }
}

TEST_F(CaptureToolTest, HiddenWindowsAndDelaysAboveATenthOfASecond) {
    UseFake();
    // The pauses the capture asks for, and whether they came before it.
    std::vector<int> pauses;
    // The hook takes the place of the real wait, so the test does not sleep. calls is emptied
    // before each click, so an entry found here means that the capture came first.
    cwnd_.Pause = [&](int milliseconds) {
        EXPECT_TRUE(fake_.calls.empty()) << "a pause after the capture";
        pauses.push_back(milliseconds);
    };
    cwnd_.show();
    cwnd_.Roll1->SetItemIndex(3);
    struct Case {
        bool hide;
        int delay;
        std::vector<int> pauses;
        bool visible;
    };
    // Above a tenth of a second the delay is waited; hidden windows get a
    // tenth to be painted over when there is no longer delay.
    for (const Case& c : {Case{true, 150, {150}, false}, Case{false, 100, {}, true}, Case{true, 100, {100}, false},
                          Case{false, 101, {101}, true}, Case{true, 0, {100}, false}}) {
        SCOPED_TRACE(::testing::Message() << "hide " << c.hide << ", delay " << c.delay);
        cwnd_.HideWindows = c.hide;
        cwnd_.CaptureDelay = c.delay;
        fake_.watched = &main_;
        fake_.calls.clear();
        pauses.clear();
        // Delay 100 is not above the limit, so it gives no pause with visible windows, while 101
        // is waited. With hiding, 0 and 100 both give one pause of 100, and 150 gives 150 alone,
        // not 100 more.
        Click(cwnd_.BitBtn1);
        EXPECT_EQ(fake_.calls.size(), 1u);
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(fake_.visibleDuringCapture, c.visible);
        // Both windows must be back after the capture, whether they were hidden or not.
        EXPECT_TRUE(main_.isVisible());
        EXPECT_TRUE(cwnd_.isVisible());
    }
}

}  // namespace
