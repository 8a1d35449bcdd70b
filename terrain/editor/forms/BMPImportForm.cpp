/*
 * Builds the import parameter dialog and hands its state over as a TBMPImportOptions. The
 * constructor sets the starting values and links the buttons; after the dialog is accepted,
 * GetOptions reads the two spin boxes and turns the checked radio button into a channel order. The
 * form keeps no copy of the options, so the controls are the only state.
 */
#include "terrain/editor/forms/BMPImportForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "terrain/editor/forms/DialogButtons.h"
#include "terrain/editor/forms/EditorHelp.h"

namespace suite {

TBMPImportForm::TBMPImportForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle("BMP Import Parameters");
    MaxHeightEdit = new QSpinBox(this);
    MaxHeightEdit->setObjectName("MaxHeightEdit");
    // The range must come before the value: a new spin box stops at 99 and would cut 1000 down to
    // that.
    MaxHeightEdit->setRange(100, 9000);
    MaxHeightEdit->setSingleStep(100);
    MaxHeightEdit->setValue(1000);
    GridSpacingEdit = new QSpinBox(this);
    GridSpacingEdit->setObjectName("GridSpacingEdit");
    GridSpacingEdit->setRange(1, 9000);
    GridSpacingEdit->setSingleStep(10);
    GridSpacingEdit->setValue(50);

    auto* group = new QGroupBox("Red/Green/Blue order", this);
    auto* radios = new QVBoxLayout(group);
    // Pointers and captions run in parallel, and GetOptions lists the buttons in this same order.
    QRadioButton** targets[] = {&RGBRadio, &RBGRadio, &GBRRadio, &GRBRadio, &BRGRadio, &BGRRadio};
    const char* names[] = {"RGB", "RBG", "GBR", "GRB", "BRG", "BGR"};
    for (int i = 0; i < 6; ++i) {
        *targets[i] = new QRadioButton(names[i], group);
        (*targets[i])->setObjectName(QString(names[i]) + "Radio");
        radios->addWidget(*targets[i]);
    }
    // The buttons share one parent, so Qt keeps them exclusive and one stays checked from here on.
    RGBRadio->setChecked(true);

    const TDialogButtons buttons = MakeDialogButtons(this);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    HelpButton = buttons.Help;

    auto* fields = new QFormLayout;
    fields->addRow("Maximum Height", MaxHeightEdit);
    fields->addRow("Grid spacing (Mtrs)", GridSpacingEdit);
    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addWidget(group);
    top->addLayout(buttons.Row);

    connect(HelpButton, &QPushButton::clicked, this, &TBMPImportForm::HelpClick);
}

void TBMPImportForm::GetOptions(TBMPImportOptions& options) const {
    options.MaxHeight = MaxHeightEdit->value();
    options.GridSpacing = GridSpacingEdit->value();
    // The position here decides the result: GBR is at index 2 and gives the order with value 3. A
    // change of sequence must be matched in TChannelOrder, where 0 is left for None.
    const QRadioButton* radios[] = {RGBRadio, RBGRadio, GBRRadio, GRBRadio, BRGRadio, BGRRadio};
    options.Order = TChannelOrder::None;
    for (int i = 0; i < 6; ++i) {
        if (radios[i]->isChecked()) options.Order = static_cast<TChannelOrder>(i + 1);
    }
}

void TBMPImportForm::HelpClick() { ShowEditorHelp(20); }

}  // namespace suite
