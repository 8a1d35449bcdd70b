// The main window's image commands: the clipboard's picture pasted into the
// list through temporary files, saved and added, written into a frame's
// file, the automatic paste, and the preview copied to the clipboard (also
// through a real X clipboard, read back by xclip).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QProcess>

#include <filesystem>

#include <gtest/gtest.h>

#include "avi/builder/FrameBitmap.h"
#include "avi/builder/Tempimg.h"
#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Lbedit.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/builder/SettingsFolder.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

QImage Picture(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    return image;
}

class ImageCommandsTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        EXPECT_EQ(ui_.PendingAnswers(), 0u);
        QApplication::clipboard()->clear();
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    QString Bmp(const std::string& name, int w, int h) {
        EXPECT_TRUE(Picture(w, h, qRgb(200, 100, 50)).save(QString::fromStdString(File(name)), "BMP"));
        return QString::fromStdString(File(name));
    }
    static QImage Read(const QString& file) { return QImage(file).convertToFormat(QImage::Format_RGB32); }

    test::SettingsFolder folder_;
    const fs::path& dir_ = folder_.Path();
    ScriptedUiServices ui_;
    ScopedUi scoped_{ui_};
};

TEST_F(ImageCommandsTest, PastesGoThroughTemporaryFilesAtTheirPositions) {
    TAVIListWnd w;
    w.AddFrame(Bmp("a.bmp", 4, 3));
    w.AddFrame(Bmp("b.bmp", 4, 3));
    const QImage clip = Picture(6, 5, qRgb(10, 220, 30));
    QApplication::clipboard()->setImage(clip);

    // Nothing selected: the temporary paste at the position does nothing.
    w.GetSaveTempAdd->trigger();
    EXPECT_EQ(w.LBEdit1->count(), 2);
    emit w.ImageMenu->aboutToShow();
    EXPECT_TRUE(w.PasteAtEndMenu->isEnabled());
    EXPECT_EQ(w.GetSaveIntoAdd->text(), "Save clipboard image into ...");

    w.PasteAtEndMenu->trigger();
    ASSERT_EQ(w.LBEdit1->count(), 3);
    const QString pasted = w.LBEdit1->item(2)->text();
    EXPECT_EQ(Read(pasted), clip.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(w.LBEdit1->ItemIndex(), 2);

    // The first frame current: the paste goes before it and is selected.
    w.LBEdit1->clearSelection();
    w.LBEdit1->item(0)->setSelected(true);
    w.LBEdit1->SetItemIndex(0);
    w.GetSaveTempAdd->trigger();
    ASSERT_EQ(w.LBEdit1->count(), 4);
    EXPECT_EQ(w.LBEdit1->ItemIndex(), 0);
    EXPECT_EQ(w.LBEdit1->item(1)->text(), QString::fromStdString(File("a.bmp")));
    EXPECT_EQ(w.Flips.Count(), 4);

    // Save and add: written where the user chose and inserted at the current position.
    const std::string saved = File("saved.jpg");
    ui_.AnswerFile(saved);
    w.GetSaveAdd->trigger();
    ASSERT_EQ(w.LBEdit1->count(), 5);
    EXPECT_EQ(w.LBEdit1->item(0)->text(), QString::fromStdString(saved));
    EXPECT_EQ(QImage(QString::fromStdString(saved)).size(), QSize(6, 5));
    EXPECT_EQ(ui_.AllShown().back().caption, "Save and Add Clipboard Image ...");

    // With an empty clipboard every paste does nothing.
    QApplication::clipboard()->clear();
    w.PasteAtBeginningMenu->trigger();
    EXPECT_EQ(w.LBEdit1->count(), 5);
}

TEST_F(ImageCommandsTest, SaveIntoWritesByTheNamesKindAndRefusesOthers) {
    TAVIListWnd w;
    const QString bmp = Bmp("frame.bmp", 4, 3);
    const std::string tga = File("frame.tga");
    test::WriteText(tga, "kept");
    w.AddFrame(bmp);
    w.AddFrame(QString::fromStdString(tga));
    QApplication::clipboard()->setImage(Picture(7, 2, qRgb(90, 90, 250)));
    w.LBEdit1->item(0)->setSelected(true);
    w.LBEdit1->SetItemIndex(0);
    emit w.ImageMenu->aboutToShow();
    EXPECT_EQ(w.GetSaveIntoAdd->text(), "Save clipboard image into frame.bmp");
    w.GetSaveIntoAdd->trigger();
    EXPECT_EQ(Read(bmp), Picture(7, 2, qRgb(90, 90, 250)).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(w.LBEdit1->count(), 2) << "the list is not changed";

    w.LBEdit1->clearSelection();
    w.LBEdit1->item(1)->setSelected(true);
    w.LBEdit1->SetItemIndex(1);
    w.GetSaveIntoAdd->trigger();
    EXPECT_EQ(test::FileText(tga), "kept");
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_NE(ui_.LastMessage().find("frame.tga"), std::string::npos);
}

TEST_F(ImageCommandsTest, AutoPasteAppendsNewPicturesOnly) {
    TAVIListWnd w;
    w.AutopasteMenu->trigger();
    EXPECT_EQ(w.AutopasteMenu->text(), "AutoPaste new images from clipboard is on.");
    QApplication::clipboard()->setImage(Picture(3, 3, qRgb(5, 5, 5)));
    QApplication::processEvents();
    EXPECT_EQ(w.LBEdit1->count(), 1);
    QApplication::clipboard()->setText("not a picture");
    QApplication::processEvents();
    EXPECT_EQ(w.LBEdit1->count(), 1);
    w.AutopasteMenu->trigger();
    EXPECT_EQ(w.AutopasteMenu->text(), "AutoPaste new images from clipboard is off.");
    QApplication::clipboard()->setImage(Picture(3, 3, qRgb(5, 5, 5)));
    QApplication::processEvents();
    EXPECT_EQ(w.LBEdit1->count(), 1);
}

// Runs a command while the event loop keeps serving the clipboard.
QByteArray RunServed(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted(5000)) << program.toStdString();
    for (int i = 0; i < 500 && p.state() != QProcess::NotRunning; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(10);
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return p.readAllStandardOutput();
}

// Under a real X server (the plivex_clipboard_xvfb entry): the preview goes
// to the X clipboard as a picture xclip reads back, and a picture xclip puts
// there is pasted as a frame.
TEST_F(ImageCommandsTest, ClipboardRoundTripThroughX) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "runs under Xvfb";
    TAVIListWnd w;
    const QString frame = Bmp("x.bmp", 9, 4);
    w.AddFrame(frame);
    w.LBEdit1->item(0)->setSelected(true);
    w.LBEdit1->SetItemIndex(0);
    w.Listbox1Click();
    w.CopyImageMenu->trigger();
    const QByteArray png = RunServed("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    QImage back;
    ASSERT_TRUE(back.loadFromData(png, "PNG")) << png.size();
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), Read(frame));

    const QString other = QString::fromStdString(File("other.png"));
    ASSERT_TRUE(Picture(5, 6, qRgb(33, 66, 99)).save(other, "PNG"));
    QApplication::clipboard()->clear();
    QProcess::execute("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", other});
    // xclip's own process takes the clipboard over a moment later.
    for (int i = 0; i < 200 && (QApplication::clipboard()->ownsClipboard() || !w.ClipboardHasImage()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    w.PasteAtEndMenu->trigger();
    ASSERT_EQ(w.LBEdit1->count(), 2);
    EXPECT_EQ(Read(w.LBEdit1->item(1)->text()), Read(other));
}

}  // namespace
