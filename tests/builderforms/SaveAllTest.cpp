// The main window's save-all and copy-all loops: numbered and own names,
// the overwrite questions with All and Abort, conversion checked by
// ImageMagick, missing files counted; the Display items and full screen.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>

#include <filesystem>

#include <gtest/gtest.h>

#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Lbedit.h"
#include "avi/builder/forms/Jopt.h"
#include "avi/builder/forms/SaveWnd.h"
#include "avi/builder/forms/SpinButton.h"
#include "avi/builder/forms/Wndadd.h"
#include "avi/builder/JpegOptions.h"
#include <QScrollBar>
#include <QSpinBox>
#include "forms/MRFileControls.h"
#include "forms/MRPanel.h"
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include "platform/ui/ScriptedUiServices.h"
#include "tests/builder/AviTestSupport.h"
#include "tests/builder/BuilderTestSupport.h"
#include "tests/builder/SettingsFolder.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

// The fixture gives each test its own settings folder, which also holds the frames it draws and
// the files it writes, and puts scripted answers in place of the user. Members are built in
// declaration order, and two of them refer to an earlier one, so the order of the fields matters.
class SaveAllTest : public ::testing::Test {
protected:
    // An answer that no question consumed fails the test just as a reported problem does, so a
    // test must queue exactly the answers its run asks for. The message after << is evaluated only
    // on failure, so front() is not called on an empty list.
    void TearDown() override {
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        EXPECT_EQ(ui_.PendingAnswers(), 0u);
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    // Writes a plain 5 x 4 bitmap and returns its path. The later checks for "5x4" and for a width
    // of 5 depend on this size. EXPECT is used because ASSERT cannot return from a function that
    // has a value.
    QString Frame(const std::string& name, QRgb colour) {
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(QString::fromStdString(File(name)), "BMP"));
        return QString::fromStdString(File(name));
    }
    // ImageMagick's view of a file: format, size and mean.
    static std::string Identify(const std::string& file) {
        return avitest::CommandOutput("identify -format '%m %wx%h' " + test::Quote(file));
    }

    test::SettingsFolder folder_;
    // A reference into folder_, so folder_ has to be declared above it.
    const fs::path& dir_ = folder_.Path();
    ScriptedUiServices ui_;
    // Declared after ui_, so it is destroyed first and never outlives the services it was given.
    ScopedUi scoped_{ui_};
};

TEST_F(SaveAllTest, NumberedBitmapsAndJpegsWithOverwriteQuestionsAndMissingFiles) {
    TAVIListWnd w;
    w.AddFrame(Frame("a.bmp", qRgb(250, 0, 0)));
    w.AddFrame(QString::fromStdString(File("gone1.bmp")));
    w.AddFrame(Frame("b.bmp", qRgb(0, 250, 0)));
    w.AddFrame(QString::fromStdString(File("gone2.bmp")));
    w.AddFrame(Frame("c.bmp", qRgb(0, 0, 250)));
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    // The two flags are numbered names and updated links. Numbers follow the place in the list,
    // not the count of files written: with frames 2 and 4 missing, the names are 00000001,
    // 00000003 and 00000005, and the gaps stay.
    w.SaveAllAs(QString::fromStdString(out.string()), ".BMP", true, false);
    for (const char* name : {"00000001.BMP", "00000003.BMP", "00000005.BMP"})
        EXPECT_EQ(Identify((out / name).string()), "BMP3 5x4") << name;
    EXPECT_FALSE(fs::exists(out / "00000002.BMP"));
    EXPECT_EQ(w.NumberLabel->text(), "FYI, Couldn't find 2 files while converting.");
    EXPECT_FALSE(w.Building);

    // Again: All to the first question overwrites the rest without asking.
    ui_.AnswerMessage(mbAll);
    // All three names exist now, yet one queued answer has to do for the whole loop. If All were
    // forgotten after the first file, a second question would raise the message count above 1.
    w.SaveAllAs(QString::fromStdString(out.string()), ".BMP", true, false);
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0], "The file " + (out / "00000001.BMP").string() +
                                     " already exists.\n\nShould I overwrite that file?");

    // Own names as JPEG with updated links; Abort at the second question
    // keeps what was written before it.
    w.SaveAllAs(QString::fromStdString(out.string()), ".JPG", false, true);
    EXPECT_EQ(Identify((out / "a.JPG").string()), "JPEG 5x4");
    // Updating the links points the rows at the new JPEGs. The copies below therefore start from
    // .JPG files and carry that extension.
    EXPECT_EQ(w.LBEdit1->item(0)->text().toStdString(), (out / "a.JPG").string());
    // Numbered copies keep their own extension; a second run meets them:
    // No skips one, Abort ends the loop before the third.
    const fs::path copies = dir_ / "copies";
    fs::create_directories(copies);
    // The folder is still empty, so this run asks nothing and needs no queued answer.
    w.CopyAllTo(QString::fromStdString(copies.string()), false, true);
    EXPECT_EQ(Identify((copies / "00000005.JPG").string()), "JPEG 5x4");
    ui_.AnswerMessage(mbNo);
    ui_.AnswerMessage(mbAbort);
    w.CopyAllTo(QString::fromStdString(copies.string()), false, true);
    // One message is left from the bitmap run and two come from this one: No at 00000001 goes on
    // to 00000003, and Abort there means 00000005 is never asked about.
    ASSERT_EQ(ui_.Messages().size(), 3u);
    EXPECT_EQ(ui_.Messages()[1], " Overwrite " + (copies / "00000001.JPG").string());
    EXPECT_EQ(ui_.Messages()[2], " Overwrite " + (copies / "00000003.JPG").string());
}

// A JPEG frame saved as a bitmap keeps its colours under the default
// decoding options (which reduce to 256 colours for showing): the BMP is
// byte for byte djpeg's with the same DCT and no palette.
TEST_F(SaveAllTest, JpegFramesSavedAsBitmapsKeepTheirColours) {
    // The decoding options are shared by the whole program, so they are kept here and put back at
    // the end for the tests that follow.
    const TJpegDecodeOptions before = JpegDecodeOpts;
    JpegDecodeOpts = TJpegDecodeOptions{};
    // The test proves something only while reduction to a palette is on by default; with it off,
    // the colours would survive anyway.
    ASSERT_TRUE(JpegDecodeOpts.Quantize);
    ASSERT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i testsrc2=size=64x48 -frames:v 1 -q:v 3 " +
                        test::Quote(File("photo.jpg"))),
              0);
    ASSERT_EQ(test::Run("djpeg -dct fast -bmp -outfile " + test::Quote(File("djpeg.bmp")) + " " +
                        test::Quote(File("photo.jpg"))),
              0);
    TAVIListWnd w;
    w.AddFrame(QString::fromStdString(File("photo.jpg")));
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    w.SaveAllAs(QString::fromStdString(out.string()), ".BMP", false, false);
    // Whole files are compared, so the header and row padding must match djpeg's as well as the
    // pixels.
    EXPECT_EQ(test::FileText((out / "photo.BMP").string()), test::FileText(File("djpeg.bmp")));
    JpegDecodeOpts = before;
}

TEST_F(SaveAllTest, AnEmptyListHasNothingToConvert) {
    TAVIListWnd w;
    w.SaveAllAs(QString::fromStdString(dir_.string()), ".BMP", true, false);
    EXPECT_EQ(ui_.LastMessage(), "Nothing to Convert.");
}

TEST_F(SaveAllTest, DisplayItemsAndFullScreenKeepTheirValues) {
    TAVIListWnd w;
    w.show();
    // The menu is never opened on screen, so its signal is sent by hand to run the handlers that
    // would precede showing it.
    emit w.View1->aboutToShow();
    EXPECT_TRUE(w.ShowAVIOptionsMenu->isChecked());
    w.ShowAVIOptionsMenu->trigger();
    // isHidden() reports the widget's own hidden state, whereas isVisible() would also be false
    // because of a hidden parent.
    EXPECT_TRUE(w.MRPanel1->isHidden());
    EXPECT_TRUE(w.FlipSpin->isHidden());
    w.FrameListLeftMenu->trigger();
    EXPECT_FALSE(w.Settings.FramesLeft);
    w.FPSSpin->setValue(24);
    // sendEvent() does not take ownership, so one event on the stack serves both presses: the
    // first enters full screen, the second leaves it.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_TRUE(w.FullScreen);
    emit w.OptionsMenu->aboutToShow();
    EXPECT_EQ(w.PresentationModeMenu->text(), "Normal Viewing Mode");
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.FullScreen);
    EXPECT_EQ(w.FPSSpin->value(), 24);
}

}  // namespace

namespace {

TEST_F(SaveAllTest, ImportedFramesOfAnAviEqualFfmpegsOwnExtraction) {
    const std::string avi = File("in.avi");
    // Starts as a failure, so a status that was never filled in cannot pass for success.
    int status = -1;
    avitest::CommandOutput("ffmpeg -v error -y -f lavfi -i testsrc=size=32x24:rate=5 -frames:v 4 -c:v rawvideo "
                           "-pix_fmt bgr24 " + test::Quote(avi) + " 2>&1",
                           &status);
    ASSERT_EQ(status, 0);
    avitest::CommandOutput("ffmpeg -v error -y -i " + test::Quote(avi) + " -pix_fmt bgr24 " +
                           test::Quote(File("ref%d.bmp")) + " 2>&1", &status);
    ASSERT_EQ(status, 0);
    TAVIListWnd w;
    w.AddFrame(Frame("first.bmp", qRgb(1, 1, 1)));
    ui_.AnswerFile(avi);
    w.ExtractImagesFromAVI1->trigger();
    EXPECT_EQ(ui_.AllShown()[0].caption, " Import Images ...");
    // The bitmap already in the list plus four imported frames. It stays in row 0, so row i lines
    // up with ref1.bmp to ref4.bmp, which ffmpeg numbers from 1.
    ASSERT_EQ(w.LBEdit1->count(), 5);
    EXPECT_EQ(w.Flips.Count(), 5);
    EXPECT_EQ(w.LBEdit1->SelCount(), 0);
    for (int i = 1; i <= 4; ++i) {
        const std::string mine = w.LBEdit1->item(i)->text().toStdString();
        // The AE metric counts differing pixels, and compare prints it on the error stream, hence
        // the redirection. "null:" discards the difference picture. Only an output of exactly "0"
        // means equal frames.
        const std::string diff = avitest::CommandOutput("compare -metric AE " + test::Quote(mine) + " " +
                                                        test::Quote(File("ref" + std::to_string(i) + ".bmp")) +
                                                        " null: 2>&1");
        EXPECT_EQ(diff, "0") << "frame " << i;
    }
}

}  // namespace

namespace {

TEST_F(SaveAllTest, TheSaveAllWindowRunsTheChosenLoopAndKeepsItsSection) {
    TAVIListWnd w;
    w.AddFrame(Frame("a.bmp", qRgb(250, 0, 0)));
    w.AddFrame(Frame("b.bmp", qRgb(0, 0, 250)));
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    w.SaveAllImagesMenu->trigger();
    ASSERT_NE(TSaveAllWnd::Open, nullptr);
    TSaveAllWnd* window = TSaveAllWnd::Open;
    // No section has been written yet, so this is the choice the window starts with by default.
    EXPECT_TRUE(window->SaveAllCopyAll->isChecked());
    window->SaveAllUseJpegs->setChecked(true);
    window->SaveAllUseNumbers->setChecked(true);
    window->SaveAllDirBox->SetDirectory(QString::fromStdString(out.string()));
    window->SaveAllBtn->click();
    // No event loop runs here, so the deferred deletion has to be delivered by hand before Open
    // becomes null. The window pointer must not be used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TSaveAllWnd::Open, nullptr);
    EXPECT_EQ(Identify((out / "00000002.JPG").string()), "JPEG 5x4");
    const std::string ini = test::FileText(dir_ / "Plivex.ini");
    // The key really is spelled this way in the settings file, so the search has to use the same
    // spelling.
    EXPECT_NE(ini.find("Meathod=3"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Dir=" + out.string()), std::string::npos) << ini;

    // A second opening reads the section back.
    w.SaveAllImagesMenu->trigger();
    ASSERT_NE(TSaveAllWnd::Open, nullptr);
    EXPECT_TRUE(TSaveAllWnd::Open->SaveAllUseJpegs->isChecked());
    EXPECT_TRUE(TSaveAllWnd::Open->SaveAllUseNumbers->isChecked());
    TSaveAllWnd::Open->SaveAllCancel->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TSaveAllWnd::Open, nullptr);
}

}  // namespace

namespace {

TEST_F(SaveAllTest, JpegOptionWindowsWriteTheSwitchesAtOnceAndKeepTheirBounds) {
    const TJpegDecodeOptions decodeBefore = JpegDecodeOpts;
    const TJpegEncodeOptions encodeBefore = JpegEncodeOpts;
    TAVIListWnd w;
    w.JpegDecoding1->trigger();
    ASSERT_NE(TJoptWnd::Open, nullptr);
    TJoptWnd* d = TJoptWnd::Open;
    d->JpegOtherColors->click();
    d->ColorValue->setValue(60000);
    // The 60000 set above is cut to the upper bound.
    EXPECT_EQ(JpegDecodeOpts.Colors, 256) << "a colour count stays within 8..256";
    EXPECT_TRUE(JpegDecodeOpts.Quantize);
    d->JpegDecodeFloat->click();
    EXPECT_TRUE(JpegDecodeOpts.DCTFloat);
    EXPECT_FALSE(JpegDecodeOpts.DCTFast);
    d->JpegDitherFast->click();
    // The dithering switches are separate flags, so choosing one kind must also clear DitherNone.
    EXPECT_TRUE(JpegDecodeOpts.Dither && JpegDecodeOpts.DitherFS && !JpegDecodeOpts.DitherNone);
    d->JpegGrayScale->click();
    // A click toggles the box, so the result is compared with the value kept at the start, not
    // with a fixed one.
    EXPECT_NE(JpegDecodeOpts.GrayScale, decodeBefore.GrayScale);
    d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TJoptWnd::Open, nullptr);
    EXPECT_NE(test::FileText(dir_ / "Plivex.ini").find("[JOptWnd]"), std::string::npos);

    w.JPEGEncoding1->trigger();
    ASSERT_NE(TJCOptWnd::Open, nullptr);
    TJCOptWnd* e = TJCOptWnd::Open;
    e->JpegQuality->setValue(40);
    EXPECT_EQ(JpegEncodeOpts.Quality, 40);
    EXPECT_EQ(e->QualityLabel->text(), "Quality %40");
    e->JpegSmooth->setChecked(true);
    EXPECT_TRUE(e->SmoothValue->isEnabled());
    e->SmoothValue->setValue(70);
    EXPECT_EQ(JpegEncodeOpts.SmoothFactor, 70);
    e->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    JpegDecodeOpts = decodeBefore;
    JpegEncodeOpts = encodeBefore;
}

}  // namespace

namespace {

TEST_F(SaveAllTest, TheAddWindowAppendsTheChosenFilesAndPreviewsAClickedOne) {
    TAVIListWnd w;
    Frame("a.bmp", qRgb(250, 0, 0));
    Frame("b.bmp", qRgb(0, 0, 250));
    test::WriteText(dir_ / "c.txt", "not a picture");
    w.AddImages1->trigger();
    ASSERT_NE(TAddWnd::Open, nullptr);
    TAddWnd* add = TAddWnd::Open;
    EXPECT_EQ(add->windowTitle(), "Add Images ...");
    add->DirectoryListbox->SetDirectory(QString::fromStdString(dir_.string()));
    ASSERT_EQ(add->FileListBox->count(), 2) << "the *.BMP mask at first";
    add->FileListBox->setCurrentRow(1);
    // Setting the current row is not a mouse click, so the click handler is called directly. It
    // previews the file in the main window without adding it to the list.
    add->FileListBoxClick();
    EXPECT_EQ(w.CurrentImageName.toStdString(), File("b.bmp"));
    add->SelAllBtn->click();
    add->ABitbtn1->click();
    ASSERT_EQ(w.LBEdit1->count(), 2);
    EXPECT_EQ(w.LBEdit1->item(0)->text().toStdString(), File("a.bmp"));
    EXPECT_EQ(w.Flips.Count(), 2);
    add->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TAddWnd::Open, nullptr);
    const std::string ini = test::FileText(dir_ / "Plivex.ini");
    EXPECT_NE(ini.find("Directory=" + dir_.string()), std::string::npos) << ini;
}

// The up/down button steps through the files round the ends; "Autoview"
// labels the preview as a file outside the list and empties it for a file
// that cannot be loaded.
TEST_F(SaveAllTest, TheAddWindowStepsThroughItsFilesAndLabelsItsPreview) {
    TAVIListWnd w;
    Frame("a.bmp", qRgb(250, 0, 0));
    Frame("b.bmp", qRgb(0, 0, 250));
    test::WriteText(dir_ / "c.bmp", "BM not really");
    w.AddImages1->trigger();
    ASSERT_NE(TAddWnd::Open, nullptr);
    TAddWnd* add = TAddWnd::Open;
    auto* spin = add->findChild<TSpinButton*>("SpinButton1");
    ASSERT_NE(spin, nullptr);
    add->DirectoryListbox->SetDirectory(QString::fromStdString(dir_.string()));
    ASSERT_EQ(add->FileListBox->count(), 3);
    // Returns every selected name, so comparing with a list of one also proves that a step clears
    // the previous selection.
    auto selected = [add] {
        std::vector<std::string> names;
        for (QListWidgetItem* item : add->FileListBox->selectedItems()) names.push_back(item->text().toStdString());
        return names;
    };
    const std::vector<std::string> shown = {"a.bmp", "b.bmp", "c.bmp"};
    // The steps below are worked out from this order, so it is checked first.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(add->FileListBox->item(i)->text().toStdString(), shown[i]);

    spin->DownButton->click();  // nothing selected: the first
    EXPECT_EQ(selected(), std::vector<std::string>{"a.bmp"});
    EXPECT_EQ(w.FrameLabel->text(), "N/A");
    EXPECT_EQ(w.NumberLabel->text().toStdString(), "FILE: " + File("a.bmp"));
    EXPECT_EQ(w.ColorLabel->text(), "True Color 24 bit");
    EXPECT_EQ(w.ViewDIB->Bitmap.Width(), 5);

    spin->UpButton->click();  // before the first: the last, which does not load
    EXPECT_EQ(add->FileListBox->currentRow(), 2);
    EXPECT_EQ(selected(), std::vector<std::string>{"c.bmp"});
    EXPECT_EQ(w.NumberLabel->text().toStdString(), "Unable to load " + File("c.bmp"));
    EXPECT_EQ(w.ColorLabel->text(), "");
    EXPECT_EQ(w.ViewDIB->Bitmap.Width(), 0) << "the old picture is not left in the preview";

    // From row 2 the first click wraps to row 0 and the second reaches row 1, a file that loads,
    // so the preview recovers from the failed one.
    spin->DownButton->click();  // after the last: the first
    spin->DownButton->click();
    EXPECT_EQ(selected(), std::vector<std::string>{"b.bmp"});
    EXPECT_EQ(w.NumberLabel->text().toStdString(), "FILE: " + File("b.bmp"));
    EXPECT_TRUE(w.LBEdit1->count() == 0) << "stepping adds nothing";

    add->Preview->setChecked(false);
    // The selection still moves, from row 1 to row 2. Had c.bmp been tried, the label would read
    // "Unable to load" again.
    spin->DownButton->click();
    EXPECT_EQ(selected(), std::vector<std::string>{"c.bmp"});
    EXPECT_EQ(w.NumberLabel->text().toStdString(), "FILE: " + File("b.bmp")) << "without Autoview nothing is shown";
    add->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
