/*
 * Builds the import options dialog and moves its values to and from a TImportOptions. The radio
 * handlers only enable or disable controls; which radio is checked is decided by the user,
 * SetOptions or Run. Run loads the controls first and sets the enabling afterwards, because the
 * enabling depends on the radio and the null check just loaded. Options are written back on OK
 * alone, so a cancelled run leaves the caller's values as they were.
 */
#include "terrain/editor/forms/ImportForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

#include "terrain/editor/forms/DialogButtons.h"
#include "terrain/editor/forms/EditorHelp.h"

namespace suite {

namespace {

QSpinBox* Spin(QWidget* owner, const char* name, int low, int high, int value) {
    auto* spin = new QSpinBox(owner);
    spin->setObjectName(name);
    // The range goes first because a spin box clamps its value to the current range, which in a
    // new QSpinBox is 0 to 99.
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

}  // namespace

TImportForm::TImportForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Digital Data Import");
    // Both radios have the dialog as parent, so Qt treats them as one exclusive group: checking
    // one unchecks the other.
    AutoSizeRadio = new QRadioButton("Create auto-sized map", this);
    AutoSizeRadio->setObjectName("AutoSizeRadio");
    AutoSizeRadio->setChecked(true);
    LoadRadio = new QRadioButton("Load into current map", this);
    LoadRadio->setObjectName("LoadRadio");
    XOffsetSpin = Spin(this, "XOffsetSpin", 0, 99999, 0);
    YOffsetSpin = Spin(this, "YOffsetSpin", 0, 99999, 0);
    SampleSpin = Spin(this, "SampleSpin", 1, 10, 1);
    XOriginSpin = Spin(this, "XOriginSpin", 0, 99999, 0);
    YOriginSpin = Spin(this, "YOriginSpin", 0, 99999, 0);
    // The full int range lets any DefaultHeight pass through SetOptions and GetOptions without
    // being clamped.
    DefaultSpin = Spin(this, "DefaultSpin", INT_MIN, INT_MAX, 0);
    OverwriteCheck = new QCheckBox("Overwrite existing data", this);
    OverwriteCheck->setObjectName("OverwriteCheck");
    OverwriteCheck->setChecked(true);
    NullCheck = new QCheckBox("Use Null as default height", this);
    NullCheck->setObjectName("NullCheck");
    NullCheck->setChecked(true);
    XOriginLabel = new QLabel("Origin X Coordinate", this);
    XOriginLabel->setObjectName("XOriginLabel");
    YOriginLabel = new QLabel("Origin Y Coordinate", this);
    YOriginLabel->setObjectName("YOriginLabel");
    DefaultLabel = new QLabel("Default height", this);
    DefaultLabel->setObjectName("DefaultLabel");
    const TDialogButtons buttons = MakeDialogButtons(this);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    HelpButton = buttons.Help;

    auto* sampleRow = new QHBoxLayout;
    sampleRow->addWidget(SampleSpin);
    sampleRow->addWidget(new QLabel("points", this));
    auto* file = new QFormLayout;
    file->addRow(AutoSizeRadio);
    file->addRow(LoadRadio);
    file->addRow("Start from X offset in file", XOffsetSpin);
    file->addRow("Start from Y offset in file", YOffsetSpin);
    file->addRow("Sample at every", sampleRow);
    auto* map = new QFormLayout;
    map->addRow(XOriginLabel, XOriginSpin);
    map->addRow(YOriginLabel, YOriginSpin);
    map->addRow(OverwriteCheck);
    map->addRow(NullCheck);
    map->addRow(DefaultLabel, DefaultSpin);
    auto* top = new QVBoxLayout(this);
    top->addLayout(file);
    top->addLayout(map);
    top->addLayout(buttons.Row);

    // setChecked does not emit clicked, so SetOptions and Run change the radios without running
    // these slots and Run has to set the enabling itself.
    connect(AutoSizeRadio, &QRadioButton::clicked, this, &TImportForm::AutoSizeRadioClick);
    connect(LoadRadio, &QRadioButton::clicked, this, &TImportForm::LoadRadioClick);
    connect(NullCheck, &QCheckBox::clicked, this, &TImportForm::NullCheckClick);
    connect(HelpButton, &QPushButton::clicked, this, &TImportForm::HelpClick);
    // AutoSizeRadio starts checked, so the map fields start disabled to match.
    AutoSizeRadioClick();
}

void TImportForm::AutoSizeRadioClick() {
    // A load-only Run leaves this radio disabled and the form is reused, so it has to be enabled
    // again here.
    AutoSizeRadio->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{XOriginSpin, YOriginSpin, DefaultSpin, OverwriteCheck, NullCheck,
                                                      XOriginLabel, YOriginLabel, DefaultLabel}) {
        w->setEnabled(false);
    }
}

void TImportForm::LoadRadioClick() {
    for (QWidget* w : std::initializer_list<QWidget*>{XOriginSpin, YOriginSpin, OverwriteCheck, NullCheck,
                                                      XOriginLabel, YOriginLabel, DefaultLabel}) {
        w->setEnabled(true);
    }
    // DefaultSpin is kept out of the list above because it also depends on NullCheck: it can be
    // edited only while null is not the default height.
    DefaultSpin->setEnabled(!NullCheck->isChecked());
}

void TImportForm::NullCheckClick() { DefaultSpin->setEnabled(!NullCheck->isChecked()); }

void TImportForm::HelpClick() { ShowEditorHelp(25); }

void TImportForm::AutoSize() { AutoSizeRadioClick(); }

void TImportForm::LoadSize() { LoadRadioClick(); }

void TImportForm::SetOptions(const TImportOptions& o) {
    AutoSizeRadio->setChecked(o.AutoSize);
    // Qt does not let the checked radio of an exclusive group be unchecked directly. With AutoSize
    // false it is therefore this call that moves the choice, by checking LoadRadio.
    LoadRadio->setChecked(!o.AutoSize);
    XOffsetSpin->setValue(o.XOffset);
    YOffsetSpin->setValue(o.YOffset);
    // Values outside a spin box's range are clamped, and the clamped value is what GetOptions
    // returns: a Sample of 0 becomes 1, and 25 becomes 10.
    SampleSpin->setValue(o.Sample);
    XOriginSpin->setValue(o.XOrigin);
    YOriginSpin->setValue(o.YOrigin);
    OverwriteCheck->setChecked(o.Overwrite);
    NullCheck->setChecked(o.UseNull);
    DefaultSpin->setValue(o.DefaultHeight);
}

void TImportForm::GetOptions(TImportOptions& o) const {
    o.AutoSize = AutoSizeRadio->isChecked();
    o.XOffset = XOffsetSpin->value();
    o.YOffset = YOffsetSpin->value();
    o.Sample = SampleSpin->value();
    o.XOrigin = XOriginSpin->value();
    o.YOrigin = YOriginSpin->value();
    o.Overwrite = OverwriteCheck->isChecked();
    o.UseNull = NullCheck->isChecked();
    o.DefaultHeight = DefaultSpin->value();
}

bool TImportForm::Run(TImportOptions& options, bool loadOnly) {
    SetOptions(options);
    if (loadOnly) {
        // Has to follow SetOptions, since it reads NullCheck to decide on DefaultSpin.
        LoadSize();
        AutoSizeRadio->setEnabled(false);
        AutoSizeRadio->setChecked(false);
        LoadRadio->setChecked(true);
    } else {
        // The enabling follows the radio that is selected, also when an
        // earlier import left "Load into current map" selected.
        AutoSize();
        // AutoSize runs first in either case because it makes AutoSizeRadio selectable again after
        // a load-only run; LoadSize then turns the map fields back on if they are needed.
        if (!AutoSizeRadio->isChecked()) LoadSize();
    }
    if (exec() != QDialog::Accepted) return false;
    // After a load-only run this stores AutoSize as false, whatever the caller passed in.
    GetOptions(options);
    return true;
}

}  // namespace suite
