// The "Create New Map" dialog: units table, presets, point limits and the
// size text as the user types.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "forms/FlEdit.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/editor/forms/NewMapDlg.h"

namespace {

using suite::TCreateMapDialog;
using suite::TFloatEdit;

class NewMapDlgTest : public ::testing::Test {
protected:
    template <typename T>
    T* Find(const char* name) {
        T* control = dialog.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QString SizeText() { return Find<QLabel>("MapSizeLabel")->text(); }
    void ChooseUnits(int index) {
        auto* combo = Find<QComboBox>("MapUnitsCombo");
        combo->setCurrentIndex(index);
        // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the
        // signal is sent by hand to run what the dialog does on a choice.
        emit combo->activated(index);
    }
    void Type(const char* name, const char* text) {
        auto* edit = Find<TFloatEdit>(name);
        edit->setFocus();
        edit->selectAll();
        // The old text is removed and the new one typed key by key, so the dialog recalculates on
        // each intermediate text as it would for a user; setText would skip those states.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    suite::ScriptedUiServices ui;
    suite::ScopedUi scoped{ui};
    TCreateMapDialog dialog;
};

TEST_F(NewMapDlgTest, UnitsAndSizeTexts) {
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Create New Map");
    EXPECT_EQ(Find<QComboBox>("MapUnitsCombo")->currentText(), "Metric");
    EXPECT_EQ(Find<TFloatEdit>("SpacingMaskEdit")->text(), "200");
    EXPECT_EQ(Find<TFloatEdit>("XMaskEdit")->text(), "51");
    EXPECT_EQ(Find<TFloatEdit>("YMaskEdit")->text(), "51");
    // The size counts gaps, not points: 51 points make 50 gaps, and 50 x 200 m is 10 km.
    EXPECT_EQ(SizeText(), "MapSize: 10.0km x 10.0km");

    ChooseUnits(0);
    EXPECT_EQ(Find<QLabel>("SpacingLabel")->text(), "GridPointSpacing (Feet)");
    EXPECT_EQ(Find<TFloatEdit>("SpacingMaskEdit")->text(), "600");
    // 50 gaps of 600 feet are 30000 feet, and divided by 5280 that is 5.68 miles, shown as 5.7.
    EXPECT_EQ(SizeText(), "MapSize: 5.7mls x 5.7mls");

    ChooseUnits(2);
    EXPECT_EQ(Find<QLabel>("SpacingLabel")->text(), "GridPointSpacing (Metres)");
    EXPECT_EQ(Find<TFloatEdit>("SpacingMaskEdit")->text(), "10.0");
    EXPECT_DOUBLE_EQ(static_cast<double>(Find<TFloatEdit>("SpacingMaskEdit")->Min()), 0.1);
    EXPECT_EQ(SizeText(), "MapSize: 500M x 500M");

    // 413 x 412 is 170156 points, which is over the limit, while the 401 x 401 preset, 160801
    // points, is still accepted.
    Type("XMaskEdit", "413");
    Type("YMaskEdit", "412");
    EXPECT_EQ(SizeText(), "Map has too many grid points");
    Type("YMaskEdit", "51");
    Type("XMaskEdit", "2");  // on the way to "21"
    EXPECT_EQ(SizeText(), "Map has too few grid points");
    // The key is added to the 2 already there, giving 21 points: 20 gaps of 10 m make 200 m. The
    // warning must give way to the size again.
    QTest::keyClicks(Find<TFloatEdit>("XMaskEdit"), "1");
    EXPECT_EQ(SizeText(), "MapSize: 200M x 500M");
}

TEST_F(NewMapDlgTest, PresetsAndHelp) {
    dialog.show();
    // Starting from feet makes the preset's change of units visible; metric, the initial choice,
    // would hide it.
    ChooseUnits(0);
    Find<QComboBox>("DefaultCombo")->setCurrentIndex(1);
    QTest::mouseClick(Find<QPushButton>("SetDefaultButton"), Qt::LeftButton);
    EXPECT_EQ(Find<QComboBox>("MapUnitsCombo")->currentIndex(), 1);
    EXPECT_EQ(Find<TFloatEdit>("SpacingMaskEdit")->text(), "50");
    EXPECT_EQ(Find<TFloatEdit>("XMaskEdit")->text(), "401");
    EXPECT_EQ(SizeText(), "MapSize: 20.0km x 20.0km");
    // Picking a preset changes nothing yet; its values are applied by the button.
    Find<QComboBox>("DefaultCombo")->setCurrentIndex(0);
    QTest::mouseClick(Find<QPushButton>("SetDefaultButton"), Qt::LeftButton);
    EXPECT_EQ(Find<TFloatEdit>("XMaskEdit")->text(), "258");
    EXPECT_EQ(SizeText(), "MapSize: 7.7km x 7.7km");

    QTest::mouseClick(Find<QPushButton>("Button3"), Qt::LeftButton);
    // Comparing the whole list also shows that the presets above raised no message of their own.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{suite::kMsgHelpNotInstalled});
    EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace
