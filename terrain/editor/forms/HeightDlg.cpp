/*
 * Asks for a height and for what to do with it: set, clear, add or subtract. The caller prepares
 * the dialog with the setters, runs Execute and, when that returns true, reads the action and the
 * two values. The checked radio button is the only record of the action, and HeightRadioClick
 * derives from it which number fields can be edited.
 */
#include "terrain/editor/forms/HeightDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/FlEdit.h"
#include "forms/NamedControl.h"

namespace suite {

TSetHeightDlg::TSetHeightDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Set Height");
    setObjectName("SetHeightDlg");
    setModal(true);

    GroupBox2 = Named<QGroupBox>("GroupBox2", "Height");
    InfoLabel = Named<QLabel>("InfoLabel");
    HeightLabel = Named<QLabel>("HeightLabel", "Height");
    HeightEdit = Named<TFloatEdit>("HeightEdit");
    // Digits and limits are set before the starting value, so that value is already subject to
    // them.
    HeightEdit->SetDigits(0);
    HeightEdit->SetMin(-1000.0L);
    HeightEdit->SetMax(99999999.9L);
    HeightEdit->SetValue(0);
    auto* heightGrid = new QGridLayout(GroupBox2);
    heightGrid->addWidget(InfoLabel, 0, 0, 1, 2);
    heightGrid->addWidget(HeightLabel, 1, 0);
    heightGrid->addWidget(HeightEdit, 1, 1);

    GroupBox1 = Named<QGroupBox>("GroupBox1", "Action");
    HeightRadio = Named<QRadioButton>("HeightRadio", "Set as Height");
    NullRadio = Named<QRadioButton>("NullRadio", "Set to Null");
    AddRadio = Named<QRadioButton>("AddRadio", "Add Height");
    SubtractRadio = Named<QRadioButton>("SubtractRadio", "Subtract Height");
    HeightRadio->setChecked(true);
    Label1 = Named<QLabel>("Label1", "Difference");
    ActionHeight = Named<TFloatEdit>("ActionHeight");
    ActionHeight->SetDigits(0);
    ActionHeight->SetMax(99999999.9L);
    ActionHeight->SetValue(0);
    auto* actionGrid = new QGridLayout(GroupBox1);
    actionGrid->addWidget(HeightRadio, 0, 0);
    actionGrid->addWidget(NullRadio, 1, 0);
    actionGrid->addWidget(AddRadio, 0, 1);
    actionGrid->addWidget(SubtractRadio, 1, 1);
    actionGrid->addWidget(Label1, 2, 0);
    actionGrid->addWidget(ActionHeight, 2, 1);
    // The clicked signal comes from the user, not from setChecked, so code that checks a button
    // must call HeightRadioClick itself, as CheckAction does.
    for (QRadioButton* radio : {HeightRadio, NullRadio, AddRadio, SubtractRadio}) {
        connect(radio, &QRadioButton::clicked, this, &TSetHeightDlg::HeightRadioClick);
    }

    OKBtn = Named<QPushButton>("OKBtn", "OK");
    OKBtn->setDefault(true);
    CancelBtn = Named<QPushButton>("CancelBtn", "Cancel");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // Brings the fields into line with the button checked above: the height can be edited, the
    // difference cannot.
    HeightRadioClick();
}

void TSetHeightDlg::HeightRadioClick() {
    // Setting to null needs no number, so both fields go off. Setting a height uses only the first
    // field; adding and subtracting leave both open.
    HeightEdit->setEnabled(!NullRadio->isChecked());
    ActionHeight->setEnabled(!NullRadio->isChecked() && !HeightRadio->isChecked());
}

void TSetHeightDlg::SetPrecision(int width, int digits) {
    // The width counts the places before the point. Width 8 with 2 digits allows 11 characters,
    // the extra one being the point; with 0 digits it stays 8.
    const int length = digits == 0 ? width : width + digits + 1;
    for (TFloatEdit* edit : {HeightEdit, ActionHeight}) {
        edit->setMaxLength(length);
        edit->SetDigits(digits);
    }
}

void TSetHeightDlg::SetInfo(const std::string& text) { InfoLabel->setText(QString::fromStdString(text)); }

// HeightRadio is left out and stays available. The checked button does not change, so a caller
// that disables the others should have HeightRadio checked.
void TSetHeightDlg::SetActionsEnabled(bool enabled) {
    for (QRadioButton* radio : {NullRadio, AddRadio, SubtractRadio}) radio->setEnabled(enabled);
}

void TSetHeightDlg::CheckAction(THeightAction action) {
    // Any value other than the three tested here selects HeightRadio.
    QRadioButton* radio = action == haSetNull ? NullRadio
                          : action == haAdd   ? AddRadio
                          : action == haSubtract ? SubtractRadio
                                                 : HeightRadio;
    radio->setChecked(true);
    HeightRadioClick();
}

// This holds only until the next HeightRadioClick, which sets the field's state from the radio
// buttons again. Call it after CheckAction, not before.
void TSetHeightDlg::SetHeightEnabled(bool enabled) { HeightEdit->setEnabled(enabled); }
void TSetHeightDlg::SetHeightText(const std::string& text) { HeightEdit->setText(QString::fromStdString(text)); }
void TSetHeightDlg::SetHeightValue(double value) { HeightEdit->SetValue(value); }

// Runs the dialog until it is closed, and returns true only for OK. The focus depends on the state
// at this moment, so the setters must be called first.
bool TSetHeightDlg::Execute() {
    // Ready for typing: the height when it can be changed, else the action.
    if (HeightEdit->isEnabled()) {
        HeightEdit->setFocus();
        HeightEdit->selectAll();
    } else {
        NullRadio->setFocus();
    }
    return exec() == QDialog::Accepted;
}

THeightAction TSetHeightDlg::HeightAction() const {
    if (HeightRadio->isChecked()) return haSetHeight;
    if (NullRadio->isChecked()) return haSetNull;
    if (AddRadio->isChecked()) return haAdd;
    if (SubtractRadio->isChecked()) return haSubtract;
    // Reached only if no button is checked; it gives the same action the dialog starts with.
    return haSetHeight;
}

double TSetHeightDlg::HeightValue() const { return static_cast<double>(HeightEdit->Value()); }
// Returns the field's content even while it is disabled, so it matters only when the action is to
// add or subtract.
double TSetHeightDlg::ActionHeightValue() const { return static_cast<double>(ActionHeight->Value()); }

}  // namespace suite
