// The editor's Tools commands that open other forms (import, terrain
// colours), the interpolation parameters dialog, the long progress dialog
// and its globe animation, driven offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/editor/forms/Animate.h"
#include "terrain/editor/forms/ColourSet.h"
#include "terrain/editor/forms/Tolvan.h"
#include "terrain/editor/forms/interpolate.h"
#include "terrain/editor/forms/longprogress.h"
#include "tests/core/LemFixtures.h"

namespace {

using namespace suite;
namespace fs = std::filesystem;

// Runs the action on the modal dialog the next event loop run shows.
void OnNextDialog(std::function<void(QDialog&)> action) {
    QTimer::singleShot(0, [action] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) action(*dialog);
    });
}

class ToolsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = lemtest::TempFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        OnNextDialog([](QDialog& about) { about.accept(); });
        form = std::make_unique<TTolvanForm>();
    }
    fs::path folder;
    ScriptedUiServices ui;
    ScopedUi scoped{ui};
    std::unique_ptr<TTolvanForm> form;
};

TEST_F(ToolsCommandsTest, ImportReadsTheChosenFileIntoTheMap) {
    const fs::path text = folder / "heights.txt";
    std::ofstream(text) << "5 6\r\n7\r\n";
    ui.AnswerFile(text.string(), 1);  // "Ascii text"
    form->findChild<QAction*>("Import")->trigger();
    EXPECT_EQ(form->DefineNet.GetPoint(1)->Z, 5);
    EXPECT_EQ(form->DefineNet.GetPoint(3)->Z, 7);
    EXPECT_EQ(form->DefineNet.GetPoint(4)->Z, kNullHeight);
    EXPECT_EQ(form->DefineNet.Header.MaxHeight, 7);
    EXPECT_TRUE(form->DefineNet.Modified);

    // A cancelled file dialog imports nothing.
    form->DefineNet.GetPoint(1)->Z = 99;
    ui.CancelFile();
    form->ImportClick();
    EXPECT_EQ(form->DefineNet.GetPoint(1)->Z, 99);
}

TEST_F(ToolsCommandsTest, ExportsThatCannotHoldTheWholeMapSaySoNamingTheSizeWritten) {
    struct Case {
        int columns, rows, filter;  // 5 NTF, 7 Vistapro
        const char* format;
        std::string note;
    };
    const Case cases[] = {
        {300, 280, 7, "vistapro",
         "The map has 300 x 280 points but a Vistapro DEM holds 258 x 258: only the 258 x 258 points at its "
         "south-west corner were written."},
        {410, 200, 5, "ntf",
         "The map has 410 x 200 points but a UK OS NTF (Panorama) tile holds 401 x 401: only the 401 x 200 points at "
         "its south-west corner were written."},
        {258, 258, 7, "vistapro", ""},
        {300, 280, 5, "ntf", ""},
    };
    const std::string lemtool = std::string(SUITE_BINARY_DIR) + "/tools/lemtool";
    for (const Case& c : cases) {
        ASSERT_TRUE(form->CreateMap(1, c.columns, c.rows, 10));
        const fs::path out = folder / (std::string("out.") + c.format);
        ui.Clear();
        ui.AnswerFile(out.string(), c.filter);
        form->ExportDataClick();
        EXPECT_TRUE(fs::exists(out)) << c.format;
        if (c.note.empty()) {
            EXPECT_TRUE(ui.Messages().empty()) << c.format;
        } else {
            ASSERT_EQ(ui.Messages().size(), 1u) << c.format;
            EXPECT_EQ(ui.LastMessage(), c.note);
        }

        // lemtool: a warning line, and still exit 0.
        const fs::path map = folder / "map.lem";
        const fs::path errors = folder / "errors.txt";
        SaveMapFile(form->DefineNet, map.string());
        const std::string command = lemtool + " export " + c.format + " " + map.string() + " " + out.string() + " 2>" +
                                    errors.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(errors);
        const std::string warning(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(warning, c.note.empty() ? "" : "lemtool: warning: " + c.note + "\n");
    }
}

TEST_F(ToolsCommandsTest, EditTerrainsTakesTheDialogsColoursAndUserNames) {
    OnNextDialog([](QDialog& dialog) {
        auto& colours = dynamic_cast<TColourSettingsDlg&>(dialog);
        colours.Edit[8]->setText("Marsh");
        colours.Shape[1]->SetColour(0x123456);
        colours.Button1->click();
    });
    form->findChild<QAction*>("ColourSettings")->trigger();
    EXPECT_EQ(form->DefineNet.Header.TerrainName(8), "Marsh");
    EXPECT_EQ(form->DefineNet.Header.TerrainColours[1], 0x123456u);
    EXPECT_EQ(form->findChild<QLabel*>("TerLabel8")->text(), "Marsh");

    // Cancel keeps everything; the palette button opens the same dialog.
    OnNextDialog([](QDialog& dialog) {
        dynamic_cast<TColourSettingsDlg&>(dialog).Edit[8]->setText("Bog");
        dialog.reject();
    });
    form->findChild<QPushButton*>("EditTerrainsButton")->click();
    EXPECT_EQ(form->DefineNet.Header.TerrainName(8), "Marsh");
}

TEST(InterpolateDlg, RadiosEnableTheirGroupsAndTheChoicesAreRead) {
    TInterpolateDlg dialog;
    EXPECT_TRUE(dialog.NearestRadio->isChecked());
    EXPECT_FALSE(dialog.TrendCheck->isEnabled());
    EXPECT_TRUE(dialog.GradientCheck->isEnabled());
    EXPECT_EQ(dialog.Taughtness1Spin->value(), 1);
    EXPECT_EQ(dialog.Taughtness2Spin->value(), 8);
    dialog.TrendRadio->click();
    EXPECT_TRUE(dialog.TrendCheck->isEnabled());
    EXPECT_TRUE(dialog.SmoothingCheck->isEnabled());
    EXPECT_FALSE(dialog.Taughtness2Spin->isEnabled());
    EXPECT_FALSE(dialog.TaughtnessLabel1->isEnabled());
    dialog.SmoothingCheck->setChecked(false);
    dialog.MinHeightSpin->setValue(-20);
    const TInterpolationSettings s = dialog.Settings();
    EXPECT_FALSE(s.Nearest);
    EXPECT_TRUE(s.Trend);
    EXPECT_FALSE(s.Smoothing);
    EXPECT_EQ(s.MinHeight, -20);
}

TEST(LongProgressDlg, CancelEscapeAndClosingStopTheRun) {
    for (int way = 0; way < 3; ++way) {
        TLongProgressDlg dialog("Interpolation");
        dialog.show();
        dialog.SetActivity("Creating grid");
        EXPECT_EQ(dialog.ActivityLabel->text(), "Creating grid");
        EXPECT_TRUE(dialog.GoOn());
        if (way == 0) QTest::mouseClick(dialog.Cancel, Qt::LeftButton);
        if (way == 1) QTest::keyClick(&dialog, Qt::Key_Escape);
        if (way == 2) dialog.close();
        EXPECT_FALSE(dialog.GoOn()) << way;
    }
}

TEST(Animated, FramesWrapAndAPlayWithoutLoopStopsAtTheLast) {
    TAnimated globe;
    globe.SetBitMap(GlobeStrip());
    EXPECT_EQ(globe.height(), 64);
    globe.SetFrameCount(30);
    int changes = 0;
    globe.OnChangeFrame = [&](TAnimated*) { ++changes; };
    globe.SetFrame(-1);
    EXPECT_EQ(globe.Frame(), 29);
    globe.SetFrame(31);
    EXPECT_EQ(globe.Frame(), 1);
    globe.SetFrame(1);
    EXPECT_EQ(changes, 2) << "an equal frame changes nothing";
    globe.Loop = false;
    globe.SetInterval(1);
    globe.SetPlay(true);
    EXPECT_TRUE(globe.Play());
    QTRY_VERIFY_WITH_TIMEOUT(!globe.Play(), 5000);
    EXPECT_EQ(globe.Frame(), 29);
}

}  // namespace
