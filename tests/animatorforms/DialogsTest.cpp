// The flight, print bitmap and panorama dialogs: their controls, the
// choices they give back, and the file choosers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <filesystem>

#include "platform/raster/DisplayFacts.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/ViewerRules.h"
#include "terrain/animator/forms/Animparm.h"
#include "terrain/animator/forms/DialogHelp.h"
#include "terrain/animator/forms/PrintBMP.h"
#include "terrain/animator/forms/panoparms.h"

using namespace suite;

// Builds the dialogs in code, works their public controls as a user would, and reads the choices
// back through the getters. The scripted services come into scope before a dialog exists; they
// supply the answer to a file chooser and record what was shown, so an answer must be set before
// the click that asks for it. The dialogs are neither shown nor run modally.
TEST(Dialogs, FlightParameters) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TAnimParams dialog;
    EXPECT_EQ(dialog.windowTitle(), "Flight Animation Parameters");
    for (const char* name : {"Label1", "FilePattern", "Label2", "Size1", "Size2", "Size3", "Size4", "Label3",
                             "ViewAngle", "AntiAlias", "OKBtn", "CancelBtn", "HelpBtn"}) {
        EXPECT_NE(dialog.findChild<QWidget*>(name), nullptr) << name;
    }
    // Seven letters are typed as key events and five are kept, so the prefix limit is checked as
    // the user meets it.
    QTest::keyClicks(dialog.FilePattern, "abcdefg");
    EXPECT_EQ(dialog.Prefix(), "abcde");
    EXPECT_EQ(dialog.ViewAngle->minimum(), 0);
    EXPECT_EQ(dialog.ViewAngle->maximum(), 90);
    // This default has to be read before the loop below, whose clicks move the selection.
    EXPECT_TRUE(dialog.Size1->isChecked());
    struct Case { QRadioButton* radio; const char* caption; TPoint size; };
    const Case cases[] = {{dialog.Size1, "275 x 200", {275, 200}}, {dialog.Size2, "320 x 240", {320, 240}},
                          {dialog.Size3, "415 x 300", {415, 300}}, {dialog.Size4, "550 x 400", {550, 400}}};
    for (const Case& c : cases) {
        c.radio->click();
        EXPECT_EQ(c.radio->text().toStdString(), c.caption);
        EXPECT_EQ(dialog.FrameSize(), c.size) << c.caption;
    }
    EXPECT_TRUE(dialog.AntiAlias->isChecked());
    EXPECT_TRUE(dialog.AntiAlias->isEnabled());
    dialog.HelpBtn->click();
    EXPECT_EQ(ui.LastMessage(), kMsgHelpNotInstalled);

    // The palette display is put in place after the first dialog's checks and before the second
    // dialog is built. The same box that was ticked and enabled above must now be off and locked.
    DisplayFacts eightBits;
    eightBits.BitsPerPixel = 8;
    DisplayFactsOverride display(eightBits);
    TAnimParams onPalette;
    EXPECT_FALSE(onPalette.AntiAlias->isChecked());
    EXPECT_FALSE(onPalette.AntiAlias->isEnabled());
}

// A file chosen in the program's folder is shown by its name alone; the
// dialog still gives back the whole name. Cancel keeps the old choice.
TEST(Dialogs, PrintBitmapAndPanoramaFiles) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const std::filesystem::path program = ProgramDirectory();
    TPrintBitmapDlg print;
    EXPECT_EQ(print.windowTitle(), "Create Print Bitmap");
    EXPECT_EQ(print.SizeCombo->count(), 10);
    EXPECT_EQ(print.SizeCombo->itemText(9).toStdString(), "5120 x 3840.");
    EXPECT_EQ(print.SizeText(), "800 x 600");
    EXPECT_EQ(print.PrintFile->text().toStdString(), "print.bmp");
    EXPECT_TRUE(print.PrintFile->isReadOnly());
    // The answer waits for the click, which opens the chooser and takes it.
    ui.AnswerFile((program / "Poster.bmp").string());
    print.GetOverlay->click();
    EXPECT_EQ(print.PrintFile->text().toStdString(), "Poster.bmp");
    EXPECT_EQ(print.PrintFileName(), (program / "Poster.bmp").string());
    EXPECT_TRUE(ui.AllShown().back().file.overwritePrompt);
    // A cancelled chooser must leave Poster.bmp in place, not an empty name.
    ui.CancelFile();
    print.GetOverlay->click();
    EXPECT_EQ(print.PrintFileName(), (program / "Poster.bmp").string());

    TPanoParmsDlg pano;
    EXPECT_EQ(pano.windowTitle(), "Panorama Parameters");
    for (const char* name : {"Bevel1", "OKBtn", "CancelBtn", "Label20", "PanoramaFile", "GetPanoramaFile", "HelpBtn"}) {
        EXPECT_NE(pano.findChild<QWidget*>(name), nullptr) << name;
    }
    // A name outside the program's folder is shown whole, since its bare name would not tell where
    // the file is.
    pano.SetPanoramaFileName("/elsewhere/Strip.bmp");
    EXPECT_EQ(pano.PanoramaFile->text().toStdString(), "/elsewhere/Strip.bmp");
    ui.AnswerFile((program / "Wide.bmp").string());
    pano.GetPanoramaFile->click();
    EXPECT_EQ(ui.AllShown().back().file.defaultExt, "bmp");
    EXPECT_EQ(ui.AllShown().back().file.filter, "Bitmap|*.bmp");
    EXPECT_EQ(pano.PanoramaFile->text().toStdString(), "Wide.bmp");
    EXPECT_EQ(pano.PanoramaFileName(), (program / "Wide.bmp").string());
    EXPECT_TRUE(ui.Problems().empty());
}
