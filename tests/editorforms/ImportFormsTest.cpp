// "Digital Data Import" and "BMP Import Parameters": controls, enabling
// rules, and the options they hand to the importers.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/editor/forms/BMPImportForm.h"
#include "terrain/editor/forms/ImportDialogs.h"
#include "terrain/editor/forms/ImportForm.h"

namespace suite {
namespace {

// Clicks a button of the next modal dialog once it runs.
void ClickLater(std::function<QAbstractButton*()> find) {
    // The zero timer is queued before the dialog opens and fires from the dialog's own event loop,
    // so this has to be called ahead of the call that blocks in it. The lambda keeps a copy of
    // find, which by then has outlived this call, and runs it with the dialog open: checks and
    // edits placed in find see the live controls, and the button it returns closes the dialog.
    QTimer::singleShot(0, [find] { QTest::mouseClick(find(), Qt::LeftButton); });
}

// A radio button takes clicks on its circle and caption only.
void ClickRadio(QRadioButton* radio) {
    // Six pixels in from the left edge and half way down lands on the circle. The default position
    // is the widget's centre, which can fall past the caption when the layout makes the button
    // wider than its text.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

// The order is fixed and the expected vectors depend on it: three spins, two check boxes, three
// labels. Index 2 is DefaultSpin, the one entry that also follows NullCheck.
std::vector<bool> Enabled(TImportForm& f) {
    return {f.XOriginSpin->isEnabled(),    f.YOriginSpin->isEnabled(), f.DefaultSpin->isEnabled(),
            f.OverwriteCheck->isEnabled(), f.NullCheck->isEnabled(),   f.XOriginLabel->isEnabled(),
            f.YOriginLabel->isEnabled(),   f.DefaultLabel->isEnabled()};
}

TEST(ImportForm, ControlsAndEnablingRules) {
    TImportForm form;
    EXPECT_EQ(form.windowTitle(), "Digital Data Import");
    struct Spin {
        const char* name;
        int low, high, value;
    } spins[] = {{"XOffsetSpin", 0, 99999, 0}, {"YOffsetSpin", 0, 99999, 0}, {"SampleSpin", 1, 10, 1},
                 {"XOriginSpin", 0, 99999, 0}, {"YOriginSpin", 0, 99999, 0}};
    for (const Spin& s : spins) {
        auto* spin = form.findChild<QSpinBox*>(s.name);
        ASSERT_NE(spin, nullptr) << s.name;
        EXPECT_EQ(spin->minimum(), s.low) << s.name;
        EXPECT_EQ(spin->maximum(), s.high) << s.name;
        EXPECT_EQ(spin->value(), s.value) << s.name;
    }
    EXPECT_TRUE(form.findChild<QRadioButton*>("AutoSizeRadio")->isChecked());
    EXPECT_TRUE(form.findChild<QCheckBox*>("OverwriteCheck")->isChecked());
    EXPECT_TRUE(form.findChild<QCheckBox*>("NullCheck")->isChecked());
    EXPECT_EQ(form.AutoSizeRadio->text(), "Create auto-sized map");
    EXPECT_EQ(form.LoadRadio->text(), "Load into current map");
    // The parentheses give eight false values, one for each control in Enabled; braces would be
    // read as a list of elements.
    EXPECT_EQ(Enabled(form), std::vector<bool>(8, false));

    form.show();
    ClickRadio(form.LoadRadio);
    // NullCheck starts ticked, so index 2, the default height spin, stays off while its label at
    // index 7 comes on.
    EXPECT_EQ(Enabled(form), (std::vector<bool>{true, true, false, true, true, true, true, true}));
    QTest::mouseClick(form.NullCheck, Qt::LeftButton);
    EXPECT_TRUE(form.DefaultSpin->isEnabled());
    QTest::mouseClick(form.NullCheck, Qt::LeftButton);
    EXPECT_FALSE(form.DefaultSpin->isEnabled());
    ClickRadio(form.AutoSizeRadio);
    EXPECT_EQ(Enabled(form), std::vector<bool>(8, false));
    // AutoSize and LoadSize change the enabling, never the selection.
    form.LoadSize();
    // The radio still says auto-size while the origin is usable, so the two can disagree after a
    // direct LoadSize call. Code that wants both has to change the radio as well.
    EXPECT_TRUE(form.AutoSizeRadio->isChecked());
    EXPECT_TRUE(form.XOriginSpin->isEnabled());
}

TEST(ImportForm, RunHandsBackTheOptionsOnOkOnly) {
    TImportForm form;
    TImportOptions options;
    // Four differs from the spin's starting value of 1, so finding it in the open dialog shows
    // that Run copies the options into the controls first.
    options.Sample = 4;
    ClickLater([&] {
        EXPECT_EQ(form.SampleSpin->value(), 4);
        EXPECT_TRUE(form.AutoSizeRadio->isEnabled());
        ClickRadio(form.LoadRadio);
        QTest::mouseClick(form.NullCheck, Qt::LeftButton);
        form.DefaultSpin->setValue(-5);
        form.XOriginSpin->setValue(3);
        return form.OKButton;
    });
    // With false the auto-size choice stays available; the last run below passes true, which
    // disables it.
    ASSERT_TRUE(form.Run(options, false));
    EXPECT_FALSE(options.AutoSize);
    EXPECT_FALSE(options.UseNull);
    EXPECT_EQ(options.DefaultZ(), -5);
    EXPECT_EQ(options.XOrigin, 3);

    // A later import that may auto-size: the origin stays usable since
    // "Load into current map" is still selected.
    ClickLater([&] {
        EXPECT_TRUE(form.LoadRadio->isChecked());
        EXPECT_TRUE(form.XOriginSpin->isEnabled());
        // This edit is thrown away: after Cancel, options.Sample must still be 4 and not 9, so the
        // controls may be written back only on OK.
        form.SampleSpin->setValue(9);
        return form.CancelButton;
    });
    EXPECT_FALSE(form.Run(options, false));
    EXPECT_EQ(options.Sample, 4);

    // Load only: auto-size off and disabled.
    options.AutoSize = true;
    ClickLater([&] {
        EXPECT_FALSE(form.AutoSizeRadio->isEnabled());
        EXPECT_TRUE(form.LoadRadio->isChecked());
        return form.OKButton;
    });
    ASSERT_TRUE(form.Run(options, true));
    // The option was set to true just before this run, so false here can only come from Run
    // writing back the forced "Load into current map" choice.
    EXPECT_FALSE(options.AutoSize);
}

// ui is declared before scoped, so it outlives the scope that refers to it. Messages are kept in
// click order: the first belongs to the import form and must hold 25, the second to the bitmap
// form and must hold 20.
TEST(ImportForm, HelpSaysItIsNotInstalled) {
    ScriptedUiServices ui;
    ScopedUi scoped(ui);
    TImportForm form;
    form.show();
    QTest::mouseClick(form.HelpButton, Qt::LeftButton);
    TBMPImportForm bmp;
    bmp.show();
    QTest::mouseClick(bmp.HelpButton, Qt::LeftButton);
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_NE(ui.Messages()[0].find("25"), std::string::npos);
    EXPECT_NE(ui.Messages()[1].find("20"), std::string::npos);
}

TEST(BMPImportForm, ControlsAndChannelOrders) {
    TBMPImportForm form;
    EXPECT_EQ(form.windowTitle(), "BMP Import Parameters");
    auto* maxHeight = form.findChild<QSpinBox*>("MaxHeightEdit");
    auto* spacing = form.findChild<QSpinBox*>("GridSpacingEdit");
    ASSERT_TRUE(maxHeight && spacing);
    // Each vector reads minimum, maximum, step, starting value, so one comparison covers the whole
    // set-up of a spin and a failure prints all four.
    EXPECT_EQ(std::vector<int>({maxHeight->minimum(), maxHeight->maximum(), maxHeight->singleStep(), maxHeight->value()}),
              std::vector<int>({100, 9000, 100, 1000}));
    EXPECT_EQ(std::vector<int>({spacing->minimum(), spacing->maximum(), spacing->singleStep(), spacing->value()}),
              std::vector<int>({1, 9000, 10, 50}));
    form.show();
    const char* names[] = {"RGBRadio", "RBGRadio", "GBRRadio", "GRBRadio", "BRGRadio", "BGRRadio"};
    for (int i = 0; i < 6; ++i) {
        auto* radio = form.findChild<QRadioButton*>(names[i]);
        ASSERT_NE(radio, nullptr) << names[i];
        // This has to come before the click. RGB is checked at the start, and on later rounds the
        // previous round's radio is, so each radio is seen unchecked until it is clicked itself.
        EXPECT_EQ(radio->isChecked(), i == 0);
        ClickRadio(radio);
        TBMPImportOptions options;
        form.GetOptions(options);
        // The enum counts from 1 in the order of names: RBGRadio at index 1 must give the value 2.
        // Reordering either list breaks the match.
        EXPECT_EQ(options.Order, static_cast<TChannelOrder>(i + 1)) << names[i];
    }
}

TEST(ImportDialogs, BitmapDialogCancelAndMapCreation) {
    int created = 0;
    // CreateMap passes back what this callback returns. 20 by 20 is 400 points and is accepted, 10
    // by 10 is 100 and is refused, and both calls reach the callback, hence a count of 2.
    TImportDialogs dialogs(nullptr, [&](int units, int columns, int rows, double spacing) {
        ++created;
        return units == 1 && columns * rows >= 400 && spacing > 0;
    });
    EXPECT_TRUE(dialogs.CreateMap(1, 20, 20, 50));
    EXPECT_FALSE(dialogs.CreateMap(1, 10, 10, 50));
    EXPECT_EQ(created, 2);
    TBMPImportOptions options;
    // The form is made inside RunBMPImportDialog, so the test holds no pointer to it and takes it
    // from the application while it is modal.
    ClickLater([] {
        auto* form = qobject_cast<TBMPImportForm*>(QApplication::activeModalWidget());
        form->MaxHeightEdit->setValue(2000);
        ClickRadio(form->BGRRadio);
        return form->OKButton;
    });
    ASSERT_TRUE(dialogs.RunBMPImportDialog(options));
    EXPECT_EQ(options.MaxHeight, 2000);
    EXPECT_EQ(options.Order, TChannelOrder::BGR);
    ClickLater([] { return qobject_cast<TBMPImportForm*>(QApplication::activeModalWidget())->CancelButton; });
    EXPECT_FALSE(dialogs.RunBMPImportDialog(options));
    dialogs.SetBusy(true);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // The override cursor is a stack in Qt, so a null pointer afterwards shows that this call
    // removed exactly what SetBusy(true) had put there.
    dialogs.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace suite
