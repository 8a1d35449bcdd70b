// The dialog services: the scripted one tests rely on, and the Qt one's
// message box and file dialog driven from a timer.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/ui/qt/QtUiServices.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/ScratchFolder.h"

using namespace suite;

namespace {

TEST(ScriptedUi, AnswersInOrderAndRecordsWhatWasShown) {
    ScriptedUiServices ui;
    ui.AnswerMessage(mbNo);
    ui.AnswerFile("/maps/alps");
    ui.AnswerColour(0x00FF8000);
    ui.CancelFont();
    {
        ScopedUi scoped(ui);
        Ui().ShowError("E0007 Error saving lem file");  // OK only: needs no answer
        EXPECT_FALSE(Ui().Question("Should I overwrite that file?", "Overwrite"));
        FileDialogOptions save;
        save.title = "Save Map";
        save.filter = "Landscape Map (*.lem)|*.lem";
        save.defaultExt = "lem";
        auto chosen = Ui().SaveFile(save);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->fileName, "/maps/alps.lem");
        EXPECT_EQ(Ui().ChooseColour(0, true), 0x00FF8000u);
        EXPECT_FALSE(Ui().ChooseFont(FontChoice{}));
        Ui().Beep(64);
        EXPECT_TRUE(Ui().OpenWithDefaultApplication("/tmp/film.avi"));
    }
    EXPECT_EQ(&Ui(), &Ui());
    EXPECT_NE(dynamic_cast<QtUiServices*>(&Ui()), nullptr);  // back to the real dialogs
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"E0007 Error saving lem file", "Should I overwrite that file?"}));
    ASSERT_EQ(ui.AllShown().size(), 5u);
    EXPECT_EQ(ui.AllShown()[0].icon, MsgKind::Error);
    EXPECT_EQ(ui.AllShown()[1].caption, "Overwrite");
    EXPECT_EQ(ui.AllShown()[1].buttons, mbYesNo);
    EXPECT_EQ(ui.AllShown()[2].kind, ShownKind::SaveFile);
    EXPECT_EQ(ui.AllShown()[2].file.filter, "Landscape Map (*.lem)|*.lem");
    EXPECT_EQ(ui.Beeps(), std::vector<int>{64});
    EXPECT_EQ(ui.OpenedFiles(), std::vector<std::string>{"/tmp/film.avi"});
    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_EQ(ui.PendingAnswers(), 0u);
}

TEST(ScriptedUi, MissingOrWrongAnswersAreReportedAndCancel) {
    ScriptedUiServices ui;
    EXPECT_EQ(ui.MessageBox("Overwrite?", "", MsgKind::Confirmation, mbYes | mbNo | mbAbort | mbAll), mbNo);
    ui.AnswerColour(0);
    EXPECT_FALSE(ui.OpenFile(FileDialogOptions{}));  // the next answer is for a colour dialog
    EXPECT_EQ(ui.PendingAnswers(), 1u);
    ui.Clear();
    ui.AnswerMessage(mbAll);
    EXPECT_EQ(ui.MessageBox("Sure?", "", MsgKind::Confirmation, mbOKCancel), mbCancel);  // not offered
    EXPECT_EQ(ui.Problems().size(), 1u);
}

TEST(FileFilters, TheProgramsFilterStringsAreParsed) {
    auto filters = ParseFileFilter("Povray (3D Actor)|*.POV|Bitmap (2D Actor)|*.BMP;*.DIB|Broken");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].description, "Povray (3D Actor)");
    EXPECT_EQ(filters[0].patterns, std::vector<std::string>{"*.POV"});
    EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.BMP", "*.DIB"}));
    EXPECT_TRUE(ParseFileFilter("").empty());
    EXPECT_EQ(QtNameFilters("Landscape Map (*.lem)|*.lem"),
              std::vector<std::string>{"Landscape Map (*.lem) (*.lem *.LEM)"});
    EXPECT_EQ(WithDefaultExt("/a.b/map", "lem"), "/a.b/map.lem");
    EXPECT_EQ(WithDefaultExt("/a/map.LEM", "lem"), "/a/map.LEM");
    EXPECT_EQ(WithDefaultExt("/a/map", ""), "/a/map");

    // The filter the dialog reports as chosen, however it spaces it: the
    // dialog makes runs of blanks one and may leave the patterns out.
    const std::vector<std::string> names =
        QtNameFilters("Pixel Greymap (*.pgm)|*.pgm|UK OS NTF (Panorama) (*.ntf)|*.dem|Vistapro 3  DEM (*.dem)|*.dem");
    const std::pair<const char*, int> reported[] = {
        {"Vistapro 3 DEM (*.dem)", 3},
        {"Vistapro 3  DEM (*.dem)", 3},
        {"Vistapro 3 DEM (*.dem) (*.dem *.DEM)", 3},
        {"UK OS NTF (Panorama) (*.ntf)", 2},
        {"UK OS NTF (Panorama)", 1},  // not a filter of the list
        {"Pixel Greymap (*.pgm) (*.pgm *.PGM)", 1},
        {"", 1},
    };
    for (const auto& [selected, index] : reported) EXPECT_EQ(ChosenFilterIndex(names, selected), index) << selected;
}

// Runs check on the modal dialog that the next call opens.
void WhenModalOpens(std::function<void(QWidget*)> check) {
    QTimer::singleShot(0, [check] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        check(modal);
    });
}

TEST(QtUi, MessageBoxShowsTheTextAndReturnsTheButtonPressed) {
    QtUiServices ui;
    WhenModalOpens([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Plivex");
        EXPECT_EQ(box->text(), "The file a.bmp already exists.\n\nShould I overwrite that file?");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->buttons().size(), 4);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "&All") b->click();
    });
    EXPECT_EQ(ui.MessageBox("The file a.bmp already exists.\n\nShould I overwrite that file?", "Plivex",
                            MsgKind::Confirmation, mbYes | mbNo | mbAbort | mbAll),
              mbAll);

    WhenModalOpens([](QWidget* w) { qobject_cast<QMessageBox*>(w)->reject(); });
    EXPECT_EQ(ui.MessageBox("Output file exists.  Overwrite?", "Overwrite", MsgKind::Warning, mbOKCancel), mbCancel);
}

// A list line of 5 MB names its file by its first and last 120 bytes and
// its length: one word of 240 characters and more, with no blank. The box
// wraps it within the screen, so its "..." and its end can be read; the
// text is the tool's own, with places to break and nothing else.
TEST(QtUi, MessageBoxWrapsALongNameWithBothEndsInSight) {
    QtUiServices ui;
    const std::string name = "/data/" + std::string(114, 'a') + "..." + std::string(110, 'z') + "end.bmp";
    const std::string text = "Unable to open the file list:\n" + name + " (5242880 bytes, line 1)\nNo image was added.";
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    bool checked = false;
    WhenModalOpens([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        QString shown = label->text();
        EXPECT_EQ(shown.remove(QChar(0x200B)).toStdString(), text);
        EXPECT_LE(box->frameGeometry().width(), screen.width());
        // Every piece the label cannot break fits its width.
        const int room = label->contentsRect().width();
        for (const QString& piece : label->text().split(QRegularExpression("[\\s\\x{200B}]"), Qt::SkipEmptyParts))
            EXPECT_LE(label->fontMetrics().horizontalAdvance(piece), room) << piece.toStdString();
        checked = true;
        box->accept();
    });
    ui.ShowMessage(text);
    EXPECT_TRUE(checked);
}

TEST(QtUi, SaveDialogUsesTheFilterAndAddsTheDefaultExtension) {
    const suite::test::ScratchFolder scratch("suite-dlg");
    const std::string folder = scratch.Path().string();
    QtUiServices ui;
    FileDialogOptions o;
    o.title = "Save Map As";
    o.filter = "Landscape Map (*.lem)|*.lem|All Files (*.*)|*.*";
    o.filterIndex = 2;
    o.defaultExt = "lem";
    o.initialDir = folder;
    o.fileName = "alps";
    WhenModalOpens([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Save Map As");
        EXPECT_EQ(dialog->nameFilters().size(), 2);
        EXPECT_EQ(dialog->selectedNameFilter(), "All Files (*.*)");  // shown without its patterns
        static_cast<QDialog*>(dialog)->accept();
    });
    auto chosen = ui.SaveFile(o);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->fileName, folder + "/alps.lem");
    EXPECT_EQ(chosen->filterIndex, 2);
}

}  // namespace
