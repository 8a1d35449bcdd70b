// "Colour Settings": swatches and sliders, configuration files through the
// file dialogs, and the terrain defaults in the settings.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/TerrainConfig.h"
#include "terrain/editor/forms/ColourSet.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// Drives the colour dialog through its widgets with simulated clicks and compares swatches, names
// and stored settings. Each test gets a fresh temporary folder that doubles as the configuration
// home, so saved defaults cannot leak between tests. File dialogs are answered from a script: a
// test queues the path first, then clicks the button that asks for it.
class ColourSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "colourset-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the folder's name is known only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        EXPECT_TRUE(ui.Problems().empty());
        // An answer left in the queue means a click did not open the dialog the test expected.
        EXPECT_EQ(ui.PendingAnswers(), 0u);
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir_);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
    ScriptedUiServices ui;
    // Declared after ui, so it is destroyed first, while the services it was given still exist.
    ScopedUi scoped{ui};
};

TEST_F(ColourSettingsTest, ControlsAndSelectingASwatch) {
    TColourSettingsDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Colour Settings");
    const char* captions[] = {"Standard", "Water", "Forest, Wood", "Buildings", "Road, Track", "Rock, Cliffs", "Sand",
                              "Snow, Ice"};
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(dlg.findChild<QLabel*>(QString("Label%1").arg(i)), nullptr);
        EXPECT_EQ(dlg.Label[static_cast<std::size_t>(i)]->text(), captions[i]);
    }
    for (int i = 0; i < 24; ++i) ASSERT_NE(dlg.findChild<TColourShape*>(QString("Shape%1").arg(i)), nullptr) << i;
    // Edit fields start at 8 because the first eight swatches carry fixed labels instead.
    for (int i = 8; i < 24; ++i) ASSERT_NE(dlg.findChild<QLineEdit*>(QString("Edit%1").arg(i)), nullptr) << i;
    for (const char* name : {"RedSlide", "GreenSlide", "BlueSlide"}) {
        auto* s = dlg.findChild<QSlider*>(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->maximum(), 255);
        EXPECT_EQ(s->orientation(), Qt::Vertical);
    }
    EXPECT_EQ(dlg.findChild<QPushButton*>("Load")->toolTip(), "Load terrain configurations");
    dlg.show();
    EXPECT_EQ(dlg.SelectedShape(), -1);
    QTest::mouseClick(dlg.Shape[0], Qt::LeftButton);  // the standard swatch cannot be chosen
    EXPECT_EQ(dlg.SelectedShape(), -1);
    // With no swatch selected, moving a slider must leave the colours alone.
    dlg.RedSlide->setValue(9);
    EXPECT_EQ(dlg.Shape[0]->Colour(), 0xFFFFFFu);

    QTest::mouseClick(dlg.Shape[2], Qt::LeftButton);  // forest: red 64, green 128, blue 64
    EXPECT_EQ(dlg.SelectedShape(), 2);
    EXPECT_EQ(dlg.Shape[2]->PenWidth(), 2);
    EXPECT_EQ(dlg.RedSlide->value(), 64);
    EXPECT_EQ(dlg.GreenSlide->value(), 128);
    EXPECT_EQ(dlg.Shape[2]->Colour(), 0x408040u);
    dlg.BlueSlide->setValue(255);
    // Blue is the high byte and red the low one: blue 255, green 128, red 64 give 0xFF8040.
    EXPECT_EQ(dlg.Shape[2]->Colour(), 0xFF8040u);
    QTest::mouseClick(dlg.Shape[9], Qt::LeftButton);
    EXPECT_EQ(dlg.Shape[2]->PenWidth(), 1);
    EXPECT_EQ(dlg.Shape[9]->PenWidth(), 2);
}

TEST_F(ColourSettingsTest, SaveAndLoadThroughTheFileDialogs) {
    TColourSettingsDlg dlg;
    dlg.Edit[8]->setText(QString(29, 'n'));
    dlg.Shape[23]->SetColour(0x0A0B0C);
    ui.AnswerFile(Path("mine.cfg"));
    QTest::mouseClick(dlg.Save, Qt::LeftButton);
    ASSERT_EQ(ui.AllShown().size(), 1u);
    EXPECT_TRUE(ui.AllShown()[0].file.overwritePrompt);

    // A second dialog starts without the edits made above, so matching values can only have come
    // from the file.
    TColourSettingsDlg other;
    ui.AnswerFile(Path("mine.cfg"));
    QTest::mouseClick(other.Load, Qt::LeftButton);
    // The list of shown dialogs keeps growing, so index 1 is this load and index 0 the earlier
    // save.
    EXPECT_EQ(ui.AllShown()[1].file.filter, "Terrain configuration|*.cfg");
    EXPECT_EQ(other.Edit[8]->text(), QString(29, 'n'));
    EXPECT_EQ(other.Shape[23]->Colour(), 0x0A0B0Cu);

    // An unreadable file is reported; the dialog keeps its values.
    ui.AnswerFile(Path("missing.cfg"));
    QTest::mouseClick(other.Load, Qt::LeftButton);
    EXPECT_NE(ui.LastMessage().find("missing.cfg"), std::string::npos);
    EXPECT_EQ(other.Shape[23]->Colour(), 0x0A0B0Cu);
    // A file that stops early loads up to its bad line.
    std::ofstream(Path("half.cfg")) << "[Terrain Colours]\n1\n2\n3;three\nbad\n";
    // The first three lines fill swatches 0 to 2, with the text after the semicolon not part of
    // the number. "bad" stops the load at swatch 3, which keeps its colour; the result is false,
    // yet the earlier values stay applied.
    EXPECT_FALSE(other.LoadConfigFile(Path("half.cfg")));
    EXPECT_EQ(other.Shape[2]->Colour(), 3u);
    EXPECT_EQ(other.Shape[3]->Colour(), 0xFF0080u);
}

TEST_F(ColourSettingsTest, DefaultsSavedRightAwayKeepTheDesignedNames) {
    {
        TColourSettingsDlg dlg;
        dlg.Edit[10]->setText("Marsh");
        QTest::mouseClick(dlg.SaveDefaults, Qt::LeftButton);
    }
    const TTerrainSettings stored = ReadTerrainDefaults();
    // These names contain commas and must come back whole, not cut at the comma.
    EXPECT_EQ(stored.Names[2], "Forest, Wood");
    EXPECT_EQ(stored.Names[4], "Road, Track");
    EXPECT_EQ(stored.Names[5], "Rock, Cliffs");
    EXPECT_EQ(stored.Names[7], "Snow, Ice");
    EXPECT_EQ(stored.Names[10], "Marsh");

    TColourSettingsDlg dlg;
    QTest::mouseClick(dlg.LoadDefaults, Qt::LeftButton);
    EXPECT_EQ(dlg.Edit[10]->text(), "Marsh");
    EXPECT_EQ(dlg.Label[2]->text(), "Forest, Wood");
    // With blue in the high byte, 0xFF0000 is pure blue, the colour of the water swatch.
    EXPECT_EQ(dlg.Shape[1]->Colour(), 0xFF0000u);
}

}  // namespace
}  // namespace suite
