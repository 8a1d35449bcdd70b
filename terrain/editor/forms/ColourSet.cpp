/*
 * Edits the colours and names of the terrains directly in the dialog's widgets: swatches hold the
 * colours, labels the first 8 names and line edits the other 16. Current gathers them into a
 * TTerrainSettings and Apply spreads one out again; loading, saving and the defaults go through
 * these two. For a colour change, SelectShape marks a swatch and copies its colour to the sliders,
 * and ChangeColor then writes the slider values back to that swatch. The shared state between them
 * is selectedShape_, which is -1 until a swatch is chosen.
 */
#include "terrain/editor/forms/ColourSet.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/base/Errors.h"
#include "platform/ui/UiServices.h"
#include "terrain/core/TerrainConfig.h"

namespace suite {

namespace {


// Packs red into the low byte and blue into the third: 255, 128, 0 becomes 0x0080FF. Each part
// must lie in 0..255, which the range of the sliders ensures.
std::uint32_t FromRgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

// The labels of the standard terrains as the dialog is designed.
const char* const kStandardCaptions[8] = {"Standard",     "Water",        "Forest, Wood", "Buildings",
                                          "Road, Track",  "Rock, Cliffs", "Sand",         "Snow, Ice"};

}  // namespace

TColourSettingsDlg::TColourSettingsDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Colour Settings");
    auto* standard = new QGroupBox("Standard Terrains", this);
    auto* standardGrid = new QGridLayout(standard);
    auto* user = new QGroupBox("User Defined Terrains", this);
    auto* userGrid = new QGridLayout(user);
    for (int i = 0; i < kTerrainCount; ++i) {
        // The first 8 terrains go to the standard group with fixed labels, the rest to the user
        // group with editable names.
        QWidget* parent = i < 8 ? static_cast<QWidget*>(standard) : user;
        TColourShape* shape = new TColourShape(parent);
        shape->setObjectName(QString("Shape%1").arg(i));
        Shape[static_cast<std::size_t>(i)] = shape;
        // Terrain 0 gets no click handler, in line with SelectShape, which refuses it; the sliders
        // therefore cannot change its colour.
        if (i > 0) {
            shape->setToolTip("Terrain colour");
            connect(shape, &TColourShape::MouseDown, this, [this, i] { SelectShape(i); });
        }
        if (i < 8) {
            auto* label = new QLabel(kStandardCaptions[i], standard);
            label->setObjectName(QString("Label%1").arg(i));
            Label[static_cast<std::size_t>(i)] = label;
            // Four rows, with swatch and label side by side: terrain 5 lands in row 1, its swatch
            // in column 2 and its label in column 3.
            standardGrid->addWidget(shape, i % 4, (i / 4) * 2);
            standardGrid->addWidget(label, i % 4, (i / 4) * 2 + 1);
        } else {
            auto* edit = new QLineEdit(user);
            edit->setObjectName(QString("Edit%1").arg(i));
            edit->setToolTip("Terrain name");
            Edit[static_cast<std::size_t>(i)] = edit;
            // Counted from the first user terrain, eight to a column: terrain 17 has k = 9, so row
            // 1, columns 2 and 3.
            const int k = i - 8;
            userGrid->addWidget(shape, k % 8, (k / 8) * 2);
            userGrid->addWidget(edit, k % 8, (k / 8) * 2 + 1);
        }
    }
    // Apply touches every swatch and user name field, so this has to wait until the loop above has
    // made them all.
    SetTerrains(TTerrainSettings::Defaults());

    auto* colour = new QGroupBox("Colour", this);
    auto* sliders = new QHBoxLayout(colour);
    QSlider** targets[] = {&RedSlide, &GreenSlide, &BlueSlide};
    const char* names[] = {"RedSlide", "GreenSlide", "BlueSlide"};
    const char* panels[] = {"#ff0000", "#00ff00", "#0000ff"};
    for (int k = 0; k < 3; ++k) {
        auto* panel = new QWidget(colour);
        panel->setStyleSheet(QString("background-color: %1").arg(panels[k]));
        auto* panelLayout = new QVBoxLayout(panel);
        auto* slider = new QSlider(Qt::Vertical, panel);
        slider->setObjectName(names[k]);
        slider->setRange(0, 255);
        panelLayout->addWidget(slider);
        sliders->addWidget(panel);
        *targets[k] = slider;
        // All three sliders share one slot, which reads them together. Until a swatch is selected
        // it does nothing.
        connect(slider, &QSlider::valueChanged, this, &TColourSettingsDlg::ChangeColor);
    }

    auto button = [this](const char* name, const char* text, const char* hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        if (hint) b->setToolTip(hint);
        return b;
    };
    LoadDefaults = button("LoadDefaults", "Load Defaults", "Reset defaults terrain configurations");
    SaveDefaults = button("SaveDefaults", "Save as Defaults", nullptr);
    Load = button("Load", "Load ", "Load terrain configurations");
    Save = button("Save", "Save", "Save terrain configurations");
    Button1 = button("Button1", "OK", nullptr);
    Button1->setDefault(true);
    Button2 = button("Button2", "Cancel", nullptr);
    Button3 = button("Button3", "&Help", nullptr);

    auto* left = new QVBoxLayout;
    left->addWidget(standard);
    left->addWidget(user);
    auto* right = new QVBoxLayout;
    right->addWidget(colour);
    for (QPushButton* b : {LoadDefaults, SaveDefaults, Load, Save}) right->addWidget(b);
    right->addStretch();
    for (QPushButton* b : {Button1, Button2, Button3}) right->addWidget(b);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(right);

    connect(LoadDefaults, &QPushButton::clicked, this, &TColourSettingsDlg::LoadDefaultsClick);
    connect(SaveDefaults, &QPushButton::clicked, this, &TColourSettingsDlg::SaveDefaultsClick);
    connect(Load, &QPushButton::clicked, this, &TColourSettingsDlg::LoadClick);
    connect(Save, &QPushButton::clicked, this, &TColourSettingsDlg::SaveClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TTerrainSettings TColourSettingsDlg::Current() const {
    TTerrainSettings t;
    for (std::size_t i = 0; i < kTerrainCount; ++i) {
        t.Colours[i] = Shape[i]->Colour();
        // Label exists only for 0..7 and Edit is filled only from 8 on; the unused Edit entries
        // stay null, so the index test must guard each access.
        t.Names[i] = i < 8 ? Label[i]->text().toStdString() : Edit[i]->text().toStdString();
    }
    return t;
}

// Colours and user names are always taken over. The standard labels change only when standardNames
// is set, which LoadDefaultsClick alone does.
void TColourSettingsDlg::Apply(const TTerrainSettings& t, bool standardNames) {
    for (std::size_t i = 0; i < kTerrainCount; ++i) {
        Shape[i]->SetColour(t.Colours[i]);
        if (i >= 8) Edit[i]->setText(QString::fromStdString(t.Names[i]));
        else if (standardNames) Label[i]->setText(QString::fromStdString(t.Names[i]));
    }
}

void TColourSettingsDlg::SetTerrains(const TTerrainSettings& terrains) { Apply(terrains, false); }

TTerrainSettings TColourSettingsDlg::Terrains() const { return Current(); }

bool TColourSettingsDlg::LoadConfigFile(const std::string& fileName) {
    // The reader is given the present state to work on, so whatever it leaves untouched keeps its
    // value in the dialog.
    TTerrainSettings t = Current();
    const bool done = ReadTerrainConfig(fileName, t);
    // The result is shown even when the reader returns false. If it throws, this is not reached
    // and the dialog stays as it was.
    Apply(t, false);
    return done;
}

void TColourSettingsDlg::SaveConfigFile(const std::string& fileName) { WriteTerrainConfig(fileName, Current()); }

void TColourSettingsDlg::LoadClick() {
    FileDialogOptions o;
    o.filter = "Terrain configuration|*.cfg";
    o.pathMustExist = true;
    o.fileMustExist = true;
    const auto chosen = Ui().OpenFile(o);
    // An empty result means that no file was chosen, and the terrains stay as they are.
    if (!chosen) return;
    try {
        LoadConfigFile(chosen->fileName);
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
    }
}

void TColourSettingsDlg::SaveClick() {
    FileDialogOptions o;
    o.overwritePrompt = true;
    o.pathMustExist = true;
    const auto chosen = Ui().SaveFile(o);
    if (!chosen) return;
    // The file is written from the widgets as they stand now, whether or not the dialog is
    // accepted later.
    try {
        SaveConfigFile(chosen->fileName);
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
    }
}

// Unlike a configuration file, the defaults also replace the texts of the eight standard labels.
void TColourSettingsDlg::LoadDefaultsClick() { Apply(ReadTerrainDefaults(), true); }

void TColourSettingsDlg::SaveDefaultsClick() {
    // The defaults are written at once, without waiting for OK; the dialog stays open either way.
    try {
        WriteTerrainDefaults(Current());
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
    }
}

// Moves the selection to a swatch and loads its colour into the sliders. Indexes outside 1..23 are
// ignored and keep the earlier selection.
void TColourSettingsDlg::SelectShape(int index) {
    if (index < 1 || index >= kTerrainCount) return;
    // The old outline is thinned before the new one is widened, so choosing the same swatch again
    // still ends with the wide outline.
    if (selectedShape_ >= 0) Shape[static_cast<std::size_t>(selectedShape_)]->SetPenWidth(1);
    TColourShape* shape = Shape[static_cast<std::size_t>(index)];
    shape->SetPenWidth(2);
    selectedShape_ = index;
    const std::uint32_t c = shape->Colour();
    // The three bars move together; the swatch keeps its colour meanwhile.
    for (QSlider* s : {RedSlide, GreenSlide, BlueSlide}) s->blockSignals(true);
    // With signals on, this first call would make ChangeColor store the new red with the old green
    // and blue. For 0x0080FF the bars end at 255, 128 and 0.
    RedSlide->setValue(static_cast<int>(c & 0xFF));
    GreenSlide->setValue(static_cast<int>((c >> 8) & 0xFF));
    BlueSlide->setValue(static_cast<int>((c >> 16) & 0xFF));
    for (QSlider* s : {RedSlide, GreenSlide, BlueSlide}) s->blockSignals(false);
}

void TColourSettingsDlg::ChangeColor() {
    // Sliders can be moved before any swatch is chosen; there is then no colour to change.
    if (selectedShape_ < 0) return;
    Shape[static_cast<std::size_t>(selectedShape_)]->SetColour(
        FromRgb(RedSlide->value(), GreenSlide->value(), BlueSlide->value()));
}

}  // namespace suite
