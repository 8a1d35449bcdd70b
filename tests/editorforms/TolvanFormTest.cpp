// The editor's main window offscreen: start-up, map creation and its
// limits, the legend and spin edits, the cursor read-out, undo enabling,
// open / edit / save against lemtool, the command line, and the question
// before edits are lost.
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/FlEdit.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/NewMap.h"
#include "terrain/core/WinRegistry.h"
#include "terrain/editor/TerrainSettings.h"
#include "terrain/editor/forms/Swatch.h"
#include "terrain/editor/forms/HeightDlg.h"
#include "terrain/editor/forms/DefineNetHost.h"
#include "terrain/editor/forms/Tolvan.h"
#include "tests/ScratchFolder.h"
#include "tests/core/LemFixtures.h"

namespace {

using namespace suite;
namespace fs = std::filesystem;

// Reads in binary mode, so two results are equal only when the files match byte for byte. A file
// that cannot be opened gives an empty string.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Accepts the modal dialog that the next event loop run shows (the about
// box at start-up).
void AcceptNextDialog() {
    // Queued before the code that opens the dialog, because that code blocks in the dialog's own
    // event loop; the timer fires inside that loop. With no modal dialog up, the cast gives null
    // and nothing happens.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
}

// Each test works in a folder named after it, with the settings directory inside. SetUp only
// prepares these; a test calls Start itself, so it can write settings or map files before the form
// reads them. The form is a local of the test and is therefore destroyed before the members here
// that it points to.
class TolvanFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = lemtest::TempFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        // An optional, because the value depends on the folder, which is known only once the test
        // is running. It must be set before Start, as the form reads its settings while it is
        // built.
        configHome.emplace("XDG_CONFIG_HOME", (folder / "config").string());
    }
    // Builds the form with its about box answered. The arguments stand for the words of the
    // command line.
    std::unique_ptr<TTolvanForm> Start(const std::vector<std::string>& arguments = {}) {
        AcceptNextDialog();
        auto form = std::make_unique<TTolvanForm>(arguments);
        // The view keeps only the address. The dialog belongs to the fixture, so a test can reach
        // its controls by name and it outlives the form.
        form->DefineNet.HeightDialog = &setHeight;
        return form;
    }
    // A Metric map of 21 x 21 points with a few heights, saved by the map
    // file writer.
    fs::path MakeMapFile(const std::string& name) {
        TNet net;
        CreateNewMap(net, 1, 21, 21, 50);
        // Points count from 1, so this sets points 1, 8, 15 and so on up to 435 out of 441. Each
        // height equals its index, which makes a misplaced point show up in a comparison.
        for (int i = 1; i <= 21 * 21; i += 7) net.GetPoint(i)->Z = static_cast<std::int16_t>(i);
        const fs::path file = folder / name;
        SaveMapFile(net, file.string());
        return file;
    }
    // The name must be the object name of a QLabel in the form, since the result of the search is
    // used without a test for null.
    static QString Text(TTolvanForm& form, const char* name) { return form.findChild<QLabel*>(name)->text(); }

    fs::path folder;
    std::optional<suite::test::ScopedEnv> configHome;
    ScriptedUiServices ui;
    // Declared after ui, which it refers to, so that it is destroyed first.
    ScopedUi scoped{ui};
    TSetHeightDlg setHeight;
};

TEST_F(TolvanFormTest, StartsWithTheDefaultMapAndLegend) {
    auto form = Start();
    EXPECT_EQ(form->windowTitle(), "Tolvan - International Edition");
    // 51 points span 50 gaps of 10 m, which is 500 m or 0.5 km a side.
    EXPECT_EQ(Text(*form, "MapSizeLabel"), "0.5km x 0.5km");
    EXPECT_EQ(Text(*form, "GridSizeLabel"), "51 x 51");
    EXPECT_EQ(Text(*form, "GridSpacingLabel"), "10M");
    // Fifteen height bands of 66 run downwards: band k starts at (15 - k) * 66, so band 1 starts
    // at 14 * 66 = 924 and band 15 at 0. The sixteenth label is for points without a height.
    EXPECT_EQ(Text(*form, "HeightLabel1"), "924+");
    EXPECT_EQ(Text(*form, "HeightLabel2"), "858:923");
    EXPECT_EQ(Text(*form, "HeightLabel3"), "792:857");
    EXPECT_EQ(Text(*form, "HeightLabel15"), "0:65");
    EXPECT_EQ(Text(*form, "HeightLabel16"), "Null");
    EXPECT_EQ(Text(*form, "SelectTerrainLabel"), "Water");
    EXPECT_EQ(Text(*form, "TerLabel1"), "Water");
    EXPECT_EQ(Text(*form, "XPosition"), "000");
    EXPECT_TRUE(form->MapExists());
    EXPECT_TRUE(form->MapFileName().empty());
    EXPECT_EQ(form->DefineNet.Tool, etSpotHeight);
    // 51 columns at 5 pixels each.
    EXPECT_EQ(form->DefineNet.ViewBitmap.Width(), 255);
    EXPECT_FALSE(form->Undo->isEnabled());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(TolvanFormTest, NewMapsTakeTheTerrainsOfTheSettingsAndSwitchesHideLayers) {
    // Written before Start, because the form's first map takes its terrain names and colours from
    // the settings.
    TWinRegistry settings(kTolvanRegistryKey);
    settings.WriteString("Terrains", "TerrainName9", "Heather");
    settings.WriteInteger("Terrains", "TerrainColor9", 0x4080C0);
    auto form = Start();
    EXPECT_EQ(Text(*form, "TerLabel9"), "Heather");
    EXPECT_EQ(form->DefineNet.Header.TerrainColours[9], 0x4080C0u);
    EXPECT_EQ(Text(*form, "TerLabel10"), "_user03");
    form->TerShapes[9]->MouseUp();
    EXPECT_EQ(form->DefineNet.SelectedTerrain, 9);
    EXPECT_EQ(Text(*form, "SelectTerrainLabel"), "Heather");

    // A point's marker goes when the heights are switched off.
    form->DefineNet.GetPoint(form->DefineNet.PointIndex(10, 10))->Z = 500;
    // The height was put straight into the point, behind the view's back, so the bitmap has to be
    // redrawn before its pixels can be read.
    form->DefineNet.Redraw(true);
    const TPoint at = form->DefineNet.GridToPixel({10, 10});
    EXPECT_NE(form->DefineNet.ViewBitmap.Pixel(at.X, at.Y), 0xFFFFFFu);
    // No Redraw follows: the click itself has to repaint the view. The same pixel that carried the
    // marker must then be white.
    form->HeightsCheck->click();
    EXPECT_FALSE(form->DefineNet.ShowHeights);
    EXPECT_EQ(form->DefineNet.ViewBitmap.Pixel(at.X, at.Y), 0xFFFFFFu);
}

TEST_F(TolvanFormTest, CreateMapRefusesSizesSilentlyAndKeepsTheMap) {
    auto form = Start();
    // 20 x 20 is 400 points, the smallest count accepted here; one point fewer is refused below.
    EXPECT_TRUE(form->CreateMap(1, 20, 20, 10));
    EXPECT_EQ(form->DefineNet.Header.Columns, 20);
    EXPECT_FALSE(form->CreateMap(1, 19, 21, 10));  // 399 points
    // This is 170156 points, too many for a map.
    EXPECT_FALSE(form->CreateMap(1, 413, 412, 10));
    EXPECT_FALSE(form->CreateMap(0, 21, 21, 1));  // a scale the header cannot hold
    EXPECT_EQ(form->DefineNet.Header.Columns, 20);
    // The count is still that of the 20 x 20 map, so the three refusals left the points as well as
    // the header alone.
    EXPECT_EQ(form->DefineNet.GetPointCount(), 400);
    EXPECT_TRUE(form->MapExists());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(TolvanFormTest, LimitSpinsStayApartAndReadOutCountsRowsFromTheSouth) {
    auto form = Start();
    auto* min = form->MinHeightSpin;
    auto* max = form->MaxHeightSpin;
    min->setValue(-5000);
    // The lower limit stops at -1000, and the view gets the corrected value, not the one asked
    // for.
    EXPECT_EQ(min->value(), -1000);
    EXPECT_EQ(form->DefineNet.MinHeightLimit, -1000);
    min->setValue(0);
    max->setValue(50);
    // The limits stay at least 100 apart: with the minimum at 0, a maximum of 50 is raised to 100.
    // The spin being changed gives way, not the other one.
    EXPECT_EQ(max->value(), 100);
    EXPECT_EQ(form->DefineNet.MaxHeightLimit, 100);
    // The step is the range divided by 15 and rounded down: 100 / 15 gives 6, and the top band
    // starts at 14 * 6 = 84. With 1500 below, the step is 100 and the top band starts at 1400.
    EXPECT_EQ(Text(*form, "HeightLabel1"), "84+");  // step 6
    min->setValue(80);
    // 80 would leave only 20 below the maximum of 100, so the minimum falls back to 0.
    EXPECT_EQ(min->value(), 0);
    // Typed digits count once the number is complete.
    max->setFocus();
    // Selected first so that the digits replace the old value instead of being added to it.
    max->selectAll();
    QTest::keyClicks(max, "1500");
    QTest::keyClick(max, Qt::Key_Return);
    EXPECT_EQ(form->DefineNet.MaxHeightLimit, 1500);
    EXPECT_EQ(Text(*form, "HeightLabel1"), "1400+");

    // The message carries the height first, then column and row packed together. Row 0 is the
    // northernmost of 51, so it reads as 50 - 0 = 50, and row 50 further down reads as 0.
    Broadcast({WM_CURSORPOS, kNullHeight, MakeLong(3, 0), 0});
    EXPECT_EQ(Text(*form, "XPosition"), "3");
    EXPECT_EQ(Text(*form, "YPosition"), "50");
    EXPECT_EQ(Text(*form, "ZPosition"), "Null");
    Broadcast({WM_CURSORPOS, 25, MakeLong(50, 50), 0});
    EXPECT_EQ(Text(*form, "YPosition"), "0");
    // Heights are padded on the left to five characters.
    EXPECT_EQ(Text(*form, "ZPosition"), "   25");

    // Pushed directly, without an edit, to show that the action follows the undo list. Triggering
    // it uses up the only record, so it is disabled again.
    form->DefineNet.PushUndo(TDefineNet::MakeUndoRecord(0, 0, 0, kNotRecorded));
    EXPECT_TRUE(form->Undo->isEnabled());
    form->Undo->trigger();
    EXPECT_FALSE(form->Undo->isEnabled());
}

TEST_F(TolvanFormTest, EditAndSaveMatchesLemtoolsEdit) {
    const fs::path original = MakeMapFile("original.lem");
    const fs::path edited = folder / "edited.lem";
    // The form works on a copy, because the untouched original is still needed as lemtool's input.
    fs::copy_file(original, edited);
    auto form = Start();
    ASSERT_TRUE(form->LoadMap(edited.string()));
    EXPECT_EQ(form->MapFileName(), edited.string());
    EXPECT_EQ(Text(*form, "GridSpacingLabel"), "50M");
    form->DefineNet.Zoom = 9;
    form->ZoomInButtonClick();
    EXPECT_EQ(form->DefineNet.Zoom, 13);
    form->ZoomOutButtonClick();
    // The zoom must be back at exactly 9, as the bitmap width below is worked out from it: 21 * 9
    // = 189 pixels.
    ASSERT_EQ(form->DefineNet.Zoom, 9);
    EXPECT_EQ(form->DefineNet.ViewBitmap.Width(), 21 * 9);

    // One spot height through the dialog: point (4, 7) becomes 321.
    QTimer::singleShot(0, [this] {
        QTest::mouseClick(setHeight.findChild<QRadioButton*>("HeightRadio"), Qt::LeftButton);
        setHeight.findChild<TFloatEdit*>("HeightEdit")->setText("321");
        QTest::mouseClick(setHeight.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    const TPoint at = form->DefineNet.GridToPixel({4, 7});
    // The spot height dialog is modal and blocks the mouse handling, which is why the timer that
    // fills it in was queued beforehand.
    form->DefineNet.HandleMouseDown(at.X, at.Y, MouseButton::Left);
    form->DefineNet.HandleMouseUp(at.X, at.Y);
    ASSERT_EQ(form->DefineNet.GetPoint(form->DefineNet.PointIndex(4, 7))->Z, 321);
    // The map came from a file, so Save writes back to that file without asking for a name.
    form->SaveMap->trigger();
    EXPECT_TRUE(ui.Messages().empty());

    const fs::path byLemtool = folder / "lemtool.lem";
    const std::string command = std::string(SUITE_BINARY_DIR) + "/tools/lemtool height " + original.string() +
                                " 4 7 321 " + byLemtool.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(Bytes(edited), Bytes(byLemtool));
    // Shows that the edit really reached the file; otherwise a save that did nothing could go
    // unnoticed.
    EXPECT_NE(Bytes(edited), Bytes(original));

    // Saved: closing asks nothing.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(TolvanFormTest, UnsavedEditsAreAskedAboutAndNewMapsAskForAName) {
    auto form = Start();
    form->DefineNet.SetTool(etDefaultSpotHeight, nullptr);
    // This tool sets the last stored height, so a click changes the map without a height dialog to
    // answer.
    form->DefineNet.LastStoredHeight = 7;
    form->DefineNet.HandleMouseDown(20, 20, MouseButton::Left);
    form->DefineNet.HandleMouseUp(20, 20);
    // Answers are queued before close, which asks its question and waits for the reply before it
    // returns.
    ui.AnswerMessage(mbCancel);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(ui.Messages().size(), 1u);
    // Yes: the new map has no file yet, so Save asks for one; a cancelled
    // name keeps the window open and writes nothing.
    ui.AnswerMessage(mbYes);
    ui.CancelFile();
    EXPECT_FALSE(form->close());
    // AllShown keeps everything in order: the cancelled question, the question answered with Yes,
    // then the file dialog at index 2.
    ASSERT_EQ(ui.AllShown().size(), 3u);
    EXPECT_EQ(ui.AllShown()[2].kind, ShownKind::SaveFile);
    ui.AnswerMessage(mbYes);
    ui.AnswerFile((folder / "new.lem").string());
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(fs::exists(folder / "new.lem"));
    EXPECT_TRUE(ui.Problems().empty());
    // All five queued answers were used, so no expected question was left out.
    EXPECT_EQ(ui.PendingAnswers(), 0u);
}

TEST_F(TolvanFormTest, CommandLineWordsNameOneFile) {
    const fs::path file = MakeMapFile("my map.lem");
    // The words are joined with a space, giving "my map.lem" in the test's folder, as when a path
    // with a space is passed without quotes.
    auto form = Start({(folder / "my").string(), "map.lem"});
    EXPECT_EQ(form->MapFileName(), file.string());
    EXPECT_EQ(Text(*form, "GridSizeLabel"), "21 x 21");
    EXPECT_TRUE(ui.Messages().empty());

    // A name that is not UTF-8 reaches the system byte for byte.
    const fs::path latin = MakeMapFile("goodmap_\xFF.lem");
    form = Start({latin.string()});
    EXPECT_EQ(form->MapFileName(), latin.string());
    EXPECT_TRUE(form->MapExists());
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

TEST_F(TolvanFormTest, NothingIsSavedOrExportedAfterARefusedLoad) {
    const fs::path good = MakeMapFile("good.lem");
    const std::string goodBytes = Bytes(good);
    const fs::path cut = folder / "cut.lem";
    // The first half of a real map: it begins correctly and then breaks off. The temporary stream
    // closes at the end of the statement, so the bytes are on disk before the form reads them.
    std::ofstream(cut, std::ios::binary) << goodBytes.substr(0, goodBytes.size() / 2);
    auto form = Start({good.string()});
    ui.AnswerFile(cut.string());
    form->OpenMap->trigger();
    ASSERT_FALSE(form->MapExists());
    // rfind with position 0 finds the text only at the very start, so this checks a prefix.
    ASSERT_EQ(ui.LastMessage().rfind("E0049", 0), 0u) << ui.LastMessage();

    // Save would write to the good map last opened; Save As would ask for a
    // name first. Neither writes, and no dialog is shown.
    for (QAction* save : {form->SaveMap, form->SaveAsMap}) {
        ui.Clear();
        // This answer is meant to stay unused. If a file dialog were shown it would take the
        // answer, and the count of pending answers below would drop to 0.
        ui.AnswerFile(good.string());
        save->trigger();
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"There is no map to save: open or create a map first"})
            << save->text().toStdString();
        EXPECT_EQ(ui.PendingAnswers(), 1u) << save->text().toStdString();
        // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
        EXPECT_TRUE(Bytes(good) == goodBytes) << save->text().toStdString();
    }

    // Every export format, the Vistapro DEM (7) too, refuses before the file
    // dialog and its overwrite prompt: a good file of that name stays.
    for (int filter = 1; filter <= 9; ++filter) {
        const fs::path target = folder / ("export" + std::to_string(filter) + ".dat");
        // The target already exists with known bytes, so an export that opened it for writing
        // would be noticed even if it wrote nothing.
        std::ofstream(target, std::ios::binary) << goodBytes;
        ui.Clear();
        ui.AnswerFile(target.string(), filter);
        form->ExportData->trigger();
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"The map has no grid of heights to export"}) << filter;
        EXPECT_EQ(ui.PendingAnswers(), 1u) << filter;
        const std::string after = Bytes(target);
        EXPECT_TRUE(after == goodBytes) << filter << ": " << after.size() << " bytes";
    }
    ui.Clear();
}

// A cross-section window that notes what it is told.
class FakeSection : public TSectionChart {
public:
    void SetVisible(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
    void StartChart(int min, int max) override { calls.push_back("chart " + std::to_string(min) + " " + std::to_string(max)); }
    void SetDistanceRange(double max) override { calls.push_back("range " + std::to_string(max)); }
    void AddPoint(double x, int y) override { calls.push_back("point " + std::to_string(x) + " " + std::to_string(y)); }
    std::vector<std::string> calls;
};

TEST_F(TolvanFormTest, SectionMessagesReachTheSectionWindowOnceItExists) {
    auto form = Start();
    form->findChild<QToolButton*>("SectionButton")->click();  // no section window yet: ignored
    FakeSection section;
    form->SectionForm = &section;
    form->findChild<QToolButton*>("SectionButton")->click();
    // The message gives the maximum before the minimum, while StartChart takes the minimum first.
    // Distances travel as whole tenths: 1234 becomes 123.4, and the 15 of the point below becomes
    // 1.5.
    Broadcast({WM_SECTIONYRANGE, 1100, -20, 0});
    Broadcast({WM_SECTIONXRANGE, 0, 1234, 0});
    Broadcast({WM_SECTIONPOINT, 57, 15, 0});
    form->findChild<QToolButton*>("SpotButton")->click();
    EXPECT_EQ(section.calls, (std::vector<std::string>{"show", "chart -20 1100", "range 123.400000", "point 1.500000 57",
                                                       "hide"}));
    // The section is declared after the form and so is destroyed before it; the form must not keep
    // a pointer to it.
    form->SectionForm = nullptr;
}

TEST_F(TolvanFormTest, ObjectPopupMenuRunsTheSelectedObjectsOperations) {
    auto form = Start();
    TDefineNet& view = form->DefineNet;
    // Two diagonal lines side by side, from (1, 1) to (3, 3) and from (5, 1) to (7, 3), far enough
    // apart for a click to mean just one of them.
    for (double x : {1.0, 5.0}) {
        auto line = std::make_unique<TGraphLine>();
        line->Bounds = {x, 1, x + 2, 3};
        line->Points = {{x, 1}, {x + 2, 3}};
        view.Overlays.push_back(std::move(line));
    }
    // The raw pointer still identifies the line after it moves within Overlays, as only the owning
    // pointers change places.
    TGraphObject* second = view.Overlays[1].get();
    form->findChild<QToolButton*>("ObjectButton")->click();
    EXPECT_EQ(view.PopupMenu, form->findChild<TPopupMenu*>("DefNetPopupMenu"));
    view.SetObjectShape(osSelect);
    // Grid position (6, 2), the middle of the second line, turned into pixels.
    const QPoint at(static_cast<int>(6 * view.Scale), static_cast<int>(2 * view.Scale));
    view.HandleMouseDown(at.x(), at.y(), MouseButton::Left);
    view.HandleMouseUp(at.x(), at.y());
    ASSERT_EQ(view.SelectedObject, second);
    form->findChild<QAction*>("BringObjToFront")->trigger();
    // The front object is the one at index 0.
    EXPECT_EQ(view.Overlays[0].get(), second);
    view.SetPenWidth(4);
    form->findChild<QAction*>("UpdateProperties")->trigger();
    EXPECT_EQ(second->PenWidth, 4);
    form->findChild<QAction*>("DeleteOverlay")->trigger();
    ASSERT_EQ(view.Overlays.size(), 1u);
    EXPECT_NE(view.Overlays[0].get(), second);
}

TEST_F(TolvanFormTest, NewMapDialogBackgroundAndRefusedFiles) {
    auto form = Start();
    // New: the dialog's values make the map.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<TFloatEdit*>("XMaskEdit")->setText("30");
        dialog->findChild<TFloatEdit*>("YMaskEdit")->setText("25");
        dialog->accept();
    });
    form->NewMap->trigger();
    EXPECT_EQ(Text(*form, "GridSizeLabel"), "30 x 25");
    // 29 gaps of 200 m are 5.8 km and 24 gaps are 4.8 km. The spacing is the one the dialog
    // offered.
    EXPECT_EQ(Text(*form, "MapSizeLabel"), "5.8km x 4.8km");

    // A background picture made by ImageMagick shows under the null points.
    const fs::path junkPicture = folder / "junk.bmp";
    // Begins with the BM mark of a bitmap but is only 16 bytes long, so reading fails inside the
    // header and not at the mark.
    std::ofstream(junkPicture) << "BM not a picture";
    const fs::path picture = folder / "back.bmp";
    ASSERT_EQ(std::system(("convert -size 8x8 xc:'rgb(200,30,40)' BMP3:" + picture.string()).c_str()), 0);
    ui.AnswerFile(picture.string());
    form->LoadBMPButton->click();
    EXPECT_TRUE(form->DefineNet.BackgroundLoaded);
    // Colours are stored with blue in the highest byte: 40, 30, 200 are 28, 1E, C8 in hexadecimal.
    // The new map has no heights yet, so its points let the picture through.
    EXPECT_EQ(form->DefineNet.ViewBitmap.Pixel(40, 40), 0x281EC8u);
    ui.AnswerFile((folder / "missing.bmp").string());
    form->LoadBMPButton->click();
    EXPECT_EQ(ui.LastMessage(),
              "E0002 Error loading bmp file (No such file or directory)\nFile: " + (folder / "missing.bmp").string());
    // A file that is no bitmap.
    ui.AnswerFile(junkPicture.string());
    form->LoadBMPButton->click();
    EXPECT_EQ(ui.LastMessage(),
              "E0002 Error loading bmp file (the file ends inside its header)\nFile: " + junkPicture.string());

    // A file that is no map: the reader's message, and no map.
    const fs::path junk = folder / "junk.lem";
    std::ofstream(junk) << "not a map";
    ui.AnswerFile(junk.string());
    form->OpenMap->trigger();
    EXPECT_EQ(ui.LastMessage().rfind("E0049 Invalid lem file", 0), 0u) << ui.LastMessage();
    // The refused file has also taken the 30 x 25 map away, leaving the form without one.
    EXPECT_FALSE(form->MapExists());
    EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace
