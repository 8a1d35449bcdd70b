// The main window's commands after a map is open: saving pictures in the
// chosen format, print bitmaps, and loading and running scripts.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <fstream>

#include "terrain/animator/ScriptRun.h"
#include "terrain/animator/ViewerRules.h"
#include "terrain/animator/forms/Animparm.h"
#include "terrain/animator/forms/PrintBMP.h"
#include "terrain/animator/forms/panoparms.h"
#include "tests/animator/ScriptFixture.h"
#include "tests/animatorforms/ViewerRig.h"

using namespace suite;
using namespace testtools;

namespace {

// The first four bytes of a file as text: "BM" for a bitmap, the metafile
// key for a placeable metafile.
std::string Magic(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char b[4] = {};
    in.read(b, 4);
    return std::string(b, 4);
}
const std::string kMetafileKey("\xD7\xCD\xC6\x9A", 4);

void Trigger(TViewer& viewer, const char* item) { viewer.findChild<QAction*>(item)->trigger(); }

// A viewer with the hill map open.
void OpenHills(ViewerRig& rig) {
    const std::string map = (rig.folder / "hills.lem").string();
    WriteHillMap(map);
    rig.Start({map});
    ASSERT_TRUE(rig.viewer->MapOpen) << rig.ui.LastMessage();
}

}  // namespace

// A picture saved through the metafile entry stays a metafile when saved
// again; the format follows the chosen filter, and the name gets its
// extension. With anti-aliasing only the bitmap entry is offered.
TEST(ViewerCommands, PicturesKeepTheChosenFormat) {
    ViewerRig rig("pictures");
    OpenHills(rig);
    const auto wmf = rig.folder / "view.wmf";
    rig.ui.AnswerFile(wmf.string(), kPictureFilterIndexWmf);
    Trigger(*rig.viewer, "SavePictureAs");
    EXPECT_EQ(rig.ui.AllShown().back().file.filter, kPictureFilterAll);
    EXPECT_EQ(Magic(wmf), kMetafileKey);
    std::filesystem::remove(wmf);
    Trigger(*rig.viewer, "SavePicture");
    EXPECT_EQ(Magic(wmf), kMetafileKey);

    // The bitmap entry with the old metafile name: a bitmap named .bmp.
    std::filesystem::remove(wmf);
    rig.ui.AnswerFile(wmf.string(), kPictureFilterIndexBmp);
    Trigger(*rig.viewer, "SavePictureAs");
    EXPECT_EQ(rig.ui.AllShown().back().file.filterIndex, kPictureFilterIndexWmf);
    EXPECT_EQ(rig.viewer->PictureFileName, (rig.folder / "view.bmp").string());
    EXPECT_EQ(Magic(rig.folder / "view.bmp").substr(0, 2), "BM");
    EXPECT_FALSE(std::filesystem::exists(wmf));

    rig.viewer->ParamCopy.AntiAlias = 1;
    rig.ui.AnswerFile((rig.folder / "aa.wmf").string(), kPictureFilterIndexWmf);
    Trigger(*rig.viewer, "SavePictureAs");
    EXPECT_EQ(rig.ui.AllShown().back().file.filter, kPictureFilterBmp);
    EXPECT_EQ(Magic(rig.folder / "aa.bmp").substr(0, 2), "BM");
    EXPECT_TRUE(rig.ui.Problems().empty());

    // Copy Picture puts the view image on the clipboard.
    QGuiApplication::clipboard()->clear();
    Trigger(*rig.viewer, "CopyAsBitmap");
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(640, 480));
    const Image24& view = rig.viewer->Renderer()->Image;
    EXPECT_EQ(copied.pixelColor(320, 400).rgb() & 0xFFFFFF,
              QColor(GetRValue(view.Pixel(320, 400)), GetGValue(view.Pixel(320, 400)), GetBValue(view.Pixel(320, 400)))
                      .rgb() & 0xFFFFFF);
}

// The print bitmap takes the size typed (without the final full stop) and
// the file chosen; the view keeps its picture size.
TEST(ViewerCommands, PrintBitmapRendersTheTypedSize) {
    ViewerRig rig("print");
    OpenHills(rig);
    const auto file = rig.folder / "print out.bmp";
    rig.ui.AnswerFile(file.string());
    rig.answers["PrintBitmapDlg"] = [](QDialog& d) {
        d.findChild<QComboBox*>("SizeCombo")->setEditText("320 x 200");
        d.findChild<QPushButton*>("GetOverlay")->click();
        return static_cast<int>(QDialog::Accepted);
    };
    Trigger(*rig.viewer, "CreatePrintBitmap");
    const std::string identify = RequireTool({"identify-im6.q16", "identify"});
    int code = 0;
    EXPECT_EQ(RunCommand(identify + " -format '%w %h' '" + file.string() + "'", code), "320 200");
    EXPECT_EQ(rig.viewer->Renderer()->Image.Width(), 640);
    // Cancel renders nothing.
    std::filesystem::remove(file);
    rig.answers["PrintBitmapDlg"] = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    Trigger(*rig.viewer, "CreatePrintBitmap");
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Scripts through the menus: no script, a bad one, a flight and a panorama.
TEST(ViewerCommands, LoadAndRunScripts) {
    ViewerRig rig("scripts");
    OpenHills(rig);
    rig.viewer->RunScript->setEnabled(true);
    Trigger(*rig.viewer, "RunScript");
    EXPECT_EQ(rig.ui.LastMessage(), kMsgNoScript);

    const auto bad = rig.folder / "bad.srp";
    WriteText(bad.string(), "[Path Type]\r\nPathType=Spiral\r\n");
    rig.viewer->RunScript->setEnabled(false);
    rig.ui.AnswerFile(bad.string());
    Trigger(*rig.viewer, "LoadScript");
    EXPECT_EQ(rig.ui.LastMessage(), kMsgBadPathType);
    EXPECT_FALSE(rig.viewer->RunScript->isEnabled());

    // A flight of five points: three frames beside the script.
    std::filesystem::create_directories(rig.folder / "flight");
    const auto flight = rig.folder / "flight" / "fly.srp";
    WriteText(flight.string(), CircleScript("Flight", 5));
    rig.ui.AnswerFile(flight.string());
    Trigger(*rig.viewer, "LoadScript");
    ASSERT_TRUE(rig.viewer->RunScript->isEnabled()) << rig.ui.LastMessage();
    rig.answers["AnimParams"] = [](QDialog& d) {
        d.findChild<QLineEdit*>("FilePattern")->setText("vw");
        d.findChild<QRadioButton*>("Size2")->setChecked(true);
        return static_cast<int>(QDialog::Accepted);
    };
    Trigger(*rig.viewer, "RunScript");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::filesystem::exists(rig.folder / "flight" / FrameFileName("vw", i)));
    EXPECT_FALSE(std::filesystem::exists(rig.folder / "flight" / FrameFileName("vw", 3)));
    EXPECT_EQ(rig.viewer->ClientSize(), QSize(320, 240));
    EXPECT_EQ(rig.viewer->Renderer()->Image.Width(), 640);
    // The window goes on showing the last frame drawn.
    const QImage last(QString::fromStdString((rig.folder / "flight" / FrameFileName("vw", 2)).string()));
    ASSERT_EQ(last.size(), QSize(320, 240));
    const Image24& shown = rig.viewer->Renderer()->Image;
    for (int y = 0; y < last.height(); ++y)
        for (int x = 0; x < last.width(); ++x) {
            const QRgb p = last.pixel(x, y);
            ASSERT_EQ(shown.PixelAt(x, y), RGB(qRed(p), qGreen(p), qBlue(p))) << x << "," << y;
        }

    // A flight whose first camera stands on its target draws nothing, and
    // says so.
    std::filesystem::create_directories(rig.folder / "still");
    const auto still = rig.folder / "still" / "still.srp";
    WriteText(still.string(), "[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n" + PathLine(5, 5, 300, 5, 5) +
                                  "\r\n" + PathLine(9, 9, 300, 0, 0) + "\r\n" + PathLine(7, 7, 300, 0, 0) +
                                  "\r\n[Control Points]\r\n10,20,300\r\n");
    rig.ui.AnswerFile(still.string());
    Trigger(*rig.viewer, "LoadScript");
    Trigger(*rig.viewer, "RunScript");
    EXPECT_EQ(rig.ui.LastMessage(), MsgCameraOnTarget("Frame 000"));
    // A prefix is the start of a file name, never a way out of the folder.
    rig.answers["AnimParams"] = [](QDialog& d) {
        d.findChild<QLineEdit*>("FilePattern")->setText("../..");
        return static_cast<int>(QDialog::Accepted);
    };
    WriteText(still.string(), CircleScript("Flight", 3));
    rig.ui.AnswerFile(still.string());
    Trigger(*rig.viewer, "LoadScript");
    Trigger(*rig.viewer, "RunScript");
    EXPECT_EQ(rig.ui.LastMessage(), kMsgPrefixIsPath);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.folder / "still"),
                            std::filesystem::directory_iterator()),
              1);

    // A panorama: no file chosen is an error; then a 50-point strip.
    const auto pano = rig.folder / "pano.srp";
    WriteText(pano.string(), CircleScript("OutPanorama", 50));
    rig.ui.AnswerFile(pano.string());
    Trigger(*rig.viewer, "LoadScript");
    Trigger(*rig.viewer, "RunScript");
    EXPECT_EQ(rig.ui.LastMessage(), kMsgNoPanoramaFile);
    const auto strip = rig.folder / "strip.bmp";
    rig.ui.AnswerFile(strip.string());
    rig.answers["PanoParmsDlg"] = [](QDialog& d) {
        d.findChild<QPushButton*>("GetPanoramaFile")->click();
        return static_cast<int>(QDialog::Accepted);
    };
    Trigger(*rig.viewer, "RunScript");
    const std::string identify = RequireTool({"identify-im6.q16", "identify"});
    int code = 0;
    EXPECT_EQ(RunCommand(identify + " -format '%w %h' " + strip.string(), code), "768 440");
    EXPECT_EQ(rig.viewer->PanoramaFileName, strip.string());
    // The next run offers the same file.
    rig.answers["PanoParmsDlg"] = [&](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("PanoramaFile")->text().toStdString(), strip.string());
        return static_cast<int>(QDialog::Rejected);
    };
    Trigger(*rig.viewer, "RunScript");
    EXPECT_TRUE(rig.ui.Problems().empty());
    EXPECT_EQ(rig.ui.PendingAnswers(), 0u);
}
