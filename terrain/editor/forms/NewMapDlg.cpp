/*
 * Builds the dialog that chooses units, grid spacing and grid size for a new map. Picking units or
 * a preset writes limits and values into the three number edits, and a change of their text
 * recalculates the size caption. The units table and the presets are indexed by the position of
 * the entry in their combo box, so lists and tables must keep the same order. No map is created
 * here; the controls keep the choices for the caller to read.
 */
#include "terrain/editor/forms/NewMapDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FlEdit.h"
#include "forms/NamedControl.h"
#include "platform/base/Arith.h"
#include "platform/ui/UiServices.h"
#include "terrain/editor/NewMapSize.h"

namespace suite {

namespace {

// One row for each entry of MapUnitsCombo: 0 Imperial, 1 Metric, 2 MicroMetric. Another entry
// needs a row here and a wider index check in MapUnitsComboChange.
struct UnitsRow {
    const char* caption;
    int digits;
    double min, max, spacing;
};
constexpr UnitsRow kUnits[3] = {
    {"GridPointSpacing (Feet)", 0, 1, 9999, 600},
    {"GridPointSpacing (Metres)", 0, 1, 9999, 200},
    {"GridPointSpacing (Metres)", 1, 0.1, 999.9, 10},
};

// A square metric grid: points is used for both axes. The rows follow the entries of DefaultCombo.
struct Preset {
    double spacing;
    int points;
};
constexpr Preset kPresets[2] = {{30, 258}, {50, 401}};

constexpr int kHelpContext = 10;

// The number as typed so far: a count being typed ("2" on the way to "21")
// counts as what it is, not as the edit's minimum.
double Typed(const TFloatEdit& edit) {
    // With 21 as the minimum, a typed "2" is taken as 2 here. The edit's own value is used only
    // when the text cannot be parsed.
    if (auto value = TFloatEdit::Parse(edit.text(), edit.DecimalSeparator())) return static_cast<double>(*value);
    return static_cast<double>(edit.Value());
}

}  // namespace

TCreateMapDialog::TCreateMapDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Create New Map");
    setObjectName("CreateMapDialog");
    setModal(true);

    Button1 = Named<QPushButton>("Button1", "OK");
    Button1->setDefault(true);
    Button2 = Named<QPushButton>("Button2", "Cancel");
    Button3 = Named<QPushButton>("Button3", "&Help");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TCreateMapDialog::Button3Click);

    GroupBox1 = Named<QGroupBox>("GroupBox1", "Map Size Definition");
    Label4 = Named<QLabel>("Label4", "Map type");
    MapUnitsCombo = Named<QComboBox>("MapUnitsCombo");
    MapUnitsCombo->addItems({"Imperial", "Metric", "MicroMetric"});
    SpacingLabel = Named<QLabel>("SpacingLabel", "Grid point spacing: ");
    SpacingMaskEdit = Named<TFloatEdit>("SpacingMaskEdit");
    SpacingMaskEdit->SetDigits(1);
    SpacingMaskEdit->SetMax(9999.9L);
    SpacingMaskEdit->SetValue(1.0L);
    Label2 = Named<QLabel>("Label2", "Grid points (x axis):");
    XMaskEdit = Named<TFloatEdit>("XMaskEdit");
    Label3 = Named<QLabel>("Label3", "Grid points (y axis):");
    YMaskEdit = Named<TFloatEdit>("YMaskEdit");
    // Both axes take whole numbers from 21 to 99999. The starting 21 is replaced by 51 in
    // FormCreate.
    for (TFloatEdit* edit : {XMaskEdit, YMaskEdit}) {
        edit->SetDigits(0);
        edit->SetMax(99999.0L);
        edit->SetMin(21.0L);
        edit->SetValue(21.0L);
    }
    MapSizeLabel = Named<QLabel>("MapSizeLabel", "MapSize: 999km x 999km");
    auto* sizeGrid = new QGridLayout(GroupBox1);
    sizeGrid->addWidget(Label4, 0, 0);
    sizeGrid->addWidget(MapUnitsCombo, 0, 1);
    sizeGrid->addWidget(SpacingLabel, 1, 0);
    sizeGrid->addWidget(SpacingMaskEdit, 1, 1);
    sizeGrid->addWidget(Label2, 2, 0);
    sizeGrid->addWidget(XMaskEdit, 2, 1);
    sizeGrid->addWidget(Label3, 3, 0);
    sizeGrid->addWidget(YMaskEdit, 3, 1);
    sizeGrid->addWidget(MapSizeLabel, 4, 0, 1, 2);

    GroupBox2 = Named<QGroupBox>("GroupBox2", "Defaults");
    DefaultCombo = Named<QComboBox>("DefaultCombo");
    DefaultCombo->addItems({"Vistapro DEM", "UK OS Panorama NTF"});
    SetDefaultButton = Named<QPushButton>("SetDefaultButton", "Set Default");
    connect(SetDefaultButton, &QPushButton::clicked, this, &TCreateMapDialog::SetDefaultButtonClick);
    auto* defaults = new QHBoxLayout(GroupBox2);
    defaults->addWidget(DefaultCombo, 1);
    defaults->addWidget(SetDefaultButton);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    // Adding the button row to the dialog's own layout also makes the dialog the parent of the
    // three buttons.
    layout->addLayout(buttons);

    // activated reports a choice made by the user, not a setCurrentIndex call, so FormCreate and
    // SetDefaultButtonClick have to set the spacing range themselves.
    connect(MapUnitsCombo, &QComboBox::activated, this, &TCreateMapDialog::MapUnitsComboChange);
    for (TFloatEdit* edit : {SpacingMaskEdit, XMaskEdit, YMaskEdit}) {
        connect(edit, &QLineEdit::textChanged, this, &TCreateMapDialog::CalculateMapSize);
    }
    // Comes after the connections, so that text changes made by the starting values already reach
    // CalculateMapSize.
    FormCreate();
}

// Starts with Metric, spacing 200 and 51 by 51 points. The first preset is selected in its list
// but not applied.
void TCreateMapDialog::FormCreate() {
    MapUnitsCombo->setCurrentIndex(1);
    MapUnitsComboChange();
    DefaultCombo->setCurrentIndex(0);
}

// Changes the limits and leaves the value to the caller; both callers set a spacing right
// afterwards that lies within the new range.
void TCreateMapDialog::SetSpacingRange(const char* caption, int digits, double min, double max) {
    SpacingLabel->setText(caption);
    SpacingMaskEdit->SetDigits(digits);
    SpacingMaskEdit->SetMax(max);
    SpacingMaskEdit->SetMin(min);
}

void TCreateMapDialog::MapUnitsComboChange() {
    const int units = MapUnitsCombo->currentIndex();
    // A combo box without a selection gives -1, which would read outside kUnits.
    if (units < 0 || units > 2) return;
    const UnitsRow& row = kUnits[units];
    SetSpacingRange(row.caption, row.digits, row.min, row.max);
    // Choosing units replaces whatever was typed: MicroMetric gives a spacing of 10 within 0.1 to
    // 999.9, and 51 points on both axes.
    SpacingMaskEdit->SetValue(row.spacing);
    XMaskEdit->SetValue(51);
    YMaskEdit->SetValue(51);
}

void TCreateMapDialog::SetDefaultButtonClick() {
    const int preset = DefaultCombo->currentIndex();
    if (preset == 0 || preset == 1) {
        // The presets are metric. As this does not emit activated, MapUnitsComboChange does not
        // run and put the points back to 51; the second preset ends as spacing 50 with 401 by 401
        // points.
        MapUnitsCombo->setCurrentIndex(1);
        SetSpacingRange(kUnits[1].caption, 0, 1, 9999);
        SpacingMaskEdit->SetValue(kPresets[preset].spacing);
        XMaskEdit->SetValue(kPresets[preset].points);
        YMaskEdit->SetValue(kPresets[preset].points);
    }
    // Called directly because the units can change while the three texts stay the same, and then
    // no textChanged would arrive.
    CalculateMapSize();
}

// Can run several times while a preset is filled in, with old and new values mixed; the last run
// gives the caption that stays.
void TCreateMapDialog::CalculateMapSize() {
    try {
        const double spacing = Typed(*SpacingMaskEdit);
        const long long columns = Round(Typed(*XMaskEdit));
        const long long rows = Round(Typed(*YMaskEdit));
        MapSizeLabel->setText(
            QString::fromStdString(MapSizeCaption(MapUnitsCombo->currentIndex(), columns, rows, spacing)));
    } catch (const std::exception& e) {
        // An exception must not leave a slot called by Qt's event loop, so its message takes the
        // place of the size.
        MapSizeLabel->setText(QString::fromStdString(e.what()));
    }
}

void TCreateMapDialog::Button3Click() { Ui().ShowHelp(kHelpContext); }

}  // namespace suite
