/*
 * Builds the dialog that asks how heights are to be interpolated, and reads the answers back as
 * one settings value. The constructor makes the controls with their defaults, lays them out and
 * connects them. From then on the two method radio buttons decide which group of options is
 * enabled, through NearestRadioClick and TrendRadioClick. The controls themselves are the only
 * store of the choices: neither OK nor Cancel resets them, and Settings reads them as they stand.
 */
#include "terrain/editor/forms/interpolate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "forms/NamedControl.h"
#include "platform/ui/UiServices.h"

namespace suite {

namespace {
constexpr int kHelpContext = 5;
}

TInterpolateDlg::TInterpolateDlg(QWidget* owner) : QDialog(owner) {
    setObjectName("InterpolateDlg");
    setWindowTitle("Interpolation Parameters");
    setModal(true);

    GroupBox4 = Named<QGroupBox>("GroupBox4", "Interpolation Method");
    NearestRadio = Named<QRadioButton>("NearestRadio", "Nearest Neighbour");
    TrendRadio = Named<QRadioButton>("TrendRadio", "Trend Analysis");
    NearestRadio->setChecked(true);
    auto* method = new QVBoxLayout(GroupBox4);
    // Adding the radio buttons to this layout makes them children of GroupBox4. Qt keeps radio
    // buttons with the same parent exclusive, so checking one clears the other without further
    // code.
    method->addWidget(NearestRadio);
    method->addWidget(TrendRadio);

    GroupBox1 = Named<QGroupBox>("GroupBox1", "Nearest Neighbour Interpolation");
    SpeedCheck = Named<QCheckBox>("SpeedCheck", "Optimise for speed");
    GradientCheck = Named<QCheckBox>("GradientCheck", "Use calculated gradients");
    ExtrapolateCheck = Named<QCheckBox>("ExtrapolateCheck", "Extrapolate");
    SpeedCheck->setChecked(true);
    GradientCheck->setChecked(true);
    Taughtness1Spin = Named<QSpinBox>("Taughtness1Spin");
    Taughtness2Spin = Named<QSpinBox>("Taughtness2Spin");
    for (QSpinBox* s : {Taughtness1Spin, Taughtness2Spin}) s->setRange(0, 1000);
    Taughtness1Spin->setValue(1);
    Taughtness2Spin->setValue(8);
    TaughtnessLabel1 = Named<QLabel>("TaughtnessLabel1", "Taughtness #1");
    TaughtnessLabel2 = Named<QLabel>("TaughtnessLabel2", "Taughtness #2");
    auto* nearest = new QGridLayout(GroupBox1);
    nearest->addWidget(SpeedCheck, 0, 0, 1, 2);
    nearest->addWidget(GradientCheck, 1, 0, 1, 2);
    nearest->addWidget(ExtrapolateCheck, 2, 0, 1, 2);
    nearest->addWidget(TaughtnessLabel1, 3, 0);
    nearest->addWidget(Taughtness1Spin, 3, 1);
    nearest->addWidget(TaughtnessLabel2, 4, 0);
    nearest->addWidget(Taughtness2Spin, 4, 1);

    GroupBox2 = Named<QGroupBox>("GroupBox2", "Trend Analysis/Smoothing (Whole Grid)");
    TrendCheck = Named<QCheckBox>("TrendCheck", "Trend Analysis");
    SmoothingCheck = Named<QCheckBox>("SmoothingCheck", "Smoothing transform");
    TrendCheck->setChecked(true);
    SmoothingCheck->setChecked(true);
    auto* trend = new QVBoxLayout(GroupBox2);
    trend->addWidget(TrendCheck);
    trend->addWidget(SmoothingCheck);

    GroupBox3 = Named<QGroupBox>("GroupBox3", "Common Items");
    MinHeightSpin = Named<QSpinBox>("MinHeightSpin");
    // The range comes before the value, since a spin box clamps to its current range, which is 0
    // to 99 until set. A negative or large default placed first would be cut.
    MinHeightSpin->setRange(-1000, 10000);
    MinHeightSpin->setValue(0);
    Label1 = Named<QLabel>("Label1", "Minimum Height");
    auto* common = new QHBoxLayout(GroupBox3);
    common->addWidget(Label1);
    common->addWidget(MinHeightSpin);

    Button1 = Named<QPushButton>("Button1", "OK");
    Button2 = Named<QPushButton>("Button2", "Cancel");
    Button3 = Named<QPushButton>("Button3", "&Help");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Help leaves the dialog open: it is connected to neither accept nor reject.
    connect(Button3, &QPushButton::clicked, this, [] { Ui().ShowHelp(kHelpContext); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Button1, Button2, Button3}) buttons->addWidget(b);

    auto* grid = new QGridLayout(this);
    grid->addWidget(GroupBox4, 0, 0);
    grid->addWidget(GroupBox3, 1, 0);
    // Spans two rows, so the nearest neighbour options stand beside both the method group and the
    // common items.
    grid->addWidget(GroupBox1, 0, 1, 2, 1);
    grid->addWidget(GroupBox2, 2, 0, 1, 2);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(NearestRadio, &QRadioButton::clicked, this, &TInterpolateDlg::NearestRadioClick);
    connect(TrendRadio, &QRadioButton::clicked, this, &TInterpolateDlg::TrendRadioClick);
    // The clicked signal comes from a click and not from setChecked, so the enabled state that
    // fits the default method has to be set here by hand. Code that changes the method through
    // setChecked must likewise call the matching slot.
    NearestRadioClick();
}

// Mirror image of TrendRadioClick: a control added to one of the lists belongs in the other slot
// too, or it keeps a stale state after a switch. MinHeightSpin is in neither because it serves
// both methods. Disabling leaves the values alone, so switching back finds them unchanged.
void TInterpolateDlg::NearestRadioClick() {
    // The list type is spelled out because the pointers have different classes, from which a plain
    // braced list could not deduce one element type.
    for (QWidget* w : std::initializer_list<QWidget*>{TrendCheck, SmoothingCheck}) w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedCheck, GradientCheck, ExtrapolateCheck, Taughtness1Spin,
                                                     Taughtness2Spin, TaughtnessLabel1, TaughtnessLabel2})
        w->setEnabled(true);
}

void TInterpolateDlg::TrendRadioClick() {
    for (QWidget* w : std::initializer_list<QWidget*>{TrendCheck, SmoothingCheck}) w->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedCheck, GradientCheck, ExtrapolateCheck, Taughtness1Spin,
                                                     Taughtness2Spin, TaughtnessLabel1, TaughtnessLabel2})
        w->setEnabled(false);
}

// Disabled controls are read as well, so a flag being set does not mean that its method was
// chosen. With the defaults untouched, Nearest, Trend and Smoothing all come back true; Nearest
// has to be looked at first.
TInterpolationSettings TInterpolateDlg::Settings() const {
    TInterpolationSettings s;
    s.Nearest = NearestRadio->isChecked();
    s.Speed = SpeedCheck->isChecked();
    s.Gradients = GradientCheck->isChecked();
    s.Extrapolate = ExtrapolateCheck->isChecked();
    s.Taughtness1 = Taughtness1Spin->value();
    s.Taughtness2 = Taughtness2Spin->value();
    s.Trend = TrendCheck->isChecked();
    s.Smoothing = SmoothingCheck->isChecked();
    s.MinHeight = MinHeightSpin->value();
    return s;
}

}  // namespace suite
