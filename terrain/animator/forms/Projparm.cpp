/*
 * Builds a four-page dialog that edits a map's header and shows the effect of some settings in a
 * small live preview. Fill copies the header into the controls, the handlers keep the controls,
 * their texts and the preview in step, and WriteBack copies the result into a header and the
 * renderer. Camera and target are held in the preview's own header between those two calls, file
 * paths and actor settings in members of the dialog. The filling_ flag makes handlers ignore
 * changes that Fill or TerrainListClick make themselves. The hint and progress boxes and the actor
 * folder go to the registry as soon as they are used, so Cancel does not undo them.
 */
#include "terrain/animator/forms/Projparm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "forms/FlEdit.h"
#include "platform/base/Arith.h"
#include "platform/base/Errors.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/ImageFilters.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/ParameterRules.h"
#include "terrain/animator/StringTable.h"
#include "terrain/animator/ViewerRules.h"
#include "forms/ColourShape.h"
#include "terrain/animator/forms/DialogHelp.h"
#include "terrain/animator/forms/DialogParts.h"
#include "terrain/animator/forms/FlatImage.h"
#include "terrain/animator/forms/HintSwitch.h"
#include "terrain/animator/forms/PreviewHost.h"
#include "terrain/animator/forms/SplitBar.h"
#include "terrain/animator/ActorPlacement.h"
#include "terrain/core/TerrainConfig.h"
#include "terrain/core/WinRegistry.h"

namespace suite {

namespace {

constexpr int kHelpProjection = 19;
constexpr int kPlanBoxSize = 180;
constexpr int kPlanImageSize = 120;
constexpr int kGroundPanelHeight = 100;
// Paths are cut to this many characters both when a file is shown and when WriteBack stores it.
constexpr std::size_t kPathLength = 80;

const std::string kMsgNoInternalFile = "E0023 No internal overlay file was selected";
const std::string kMsgOverlayNotFound = "E0025 Overlay file not found";
const std::string kMsgNoOverlayFile = "E0026 No overlay file was selected";

// Indexed like the vista colours in the header: four tree, four bare and four snow entries.
// BuildVistaSheet derives row and column from the index, so the order here must stay.
const char* const kVistaNames[12] = {"Tree1", "Tree2", "Tree3", "Tree4", "Bare1", "Bare2",
                                     "Bare3", "Bare4", "Snow1", "Snow2", "Snow3", "Snow4"};
const char* const kVistaShapeNames[12] = {"TreeShape1", "TreeShape2", "TreeShape3", "TreeShape4",
                                          "BareShape1", "BareShape2", "BareShape3", "BareShape4",
                                          "SnowShape1", "SnowShape2", "SnowShape3", "SnowShape4"};
// Captions of terrains 0 to 7, which have no name edit. kDefaultTerrainColours below runs in the
// same order, and later terrains get one common default in DefaultsClick.
const char* const kTerrainCaptions[8] = {"Standard",     "Water",        "Forest, Wood", "Buildings",
                                         "Road, Track",  "Rock, Cliffs", "Sand",         "Snow, Ice"};
const std::array<std::uint32_t, 8> kDefaultTerrainColours = {0xFFFFFF, 0xFF0000, 0x408040, 0xFF0080,
                                                             0x0000FF, 0x808080, 0x00FFFF, 0xDFDFDF};

// Sets the object name and hands the widget back with its own type, so that creating, naming and
// assigning a control fit in one expression.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int step = 1) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(min, max);
    spin->setSingleStep(step);
    return spin;
}

QSlider* Track(QWidget* parent, const char* name, int min, int max) {
    auto* slider = Named(new QSlider(Qt::Horizontal, parent), name);
    slider->setRange(min, max);
    return slider;
}

// A width of 0 leaves the edit to the layout. The user cannot type here: the text is written by
// ShowFile for paths, by TerrainListClick and GetPOVClick for the actor file, or by the slider
// handlers for values.
QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name, int width = 0) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    if (width > 0) edit->setFixedWidth(width);
    return edit;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
    return Named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

TFloatEdit* SeedEdit(QWidget* parent, const char* name, double min, double max) {
    auto* edit = Named(new TFloatEdit(parent), name);
    edit->SetDigits(0);
    edit->SetMin(min);
    edit->SetMax(max);
    return edit;
}

QComboBox* List(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = Named(new QComboBox(parent), name);
    box->addItems(items);
    return box;
}

// A file edit with its "..." button on one row.
QWidget* FileRow(QWidget* parent, QLineEdit* edit, QPushButton* button) {
    // The row takes over edit and button when they are added to its layout, so the parent they
    // were created with no longer matters. The margins are zero to line the row up with the single
    // controls of a form.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(button);
    return row;
}

QGroupBox* Group(QWidget* parent, const char* caption, QLayout* layout) {
    auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
    // Installing the layout also makes the group the parent of the widgets already placed in it.
    // Controls can therefore be created on the page first and grouped afterwards.
    group->setLayout(layout);
    return group;
}

// Shorter text comes back whole, and an empty string is fine because position 0 is valid for it.
// Scheme names are cut to 26 in BuildDrawingPage, Fill and WriteBack; the three must agree or the
// comparison by text fails.
std::string Cut(const std::string& text, std::size_t length) { return text.substr(0, length); }

}  // namespace

// The box over the plan image that shows the camera and target marks and
// takes the clicks that place them.
class TLocPaintBox : public QWidget {
public:
    explicit TLocPaintBox(TProjParms& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
        setObjectName("LocPaintBox");
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The target is drawn first, so the camera's mark stays visible on top where the two meet.
        DrawMark(painter, dialog_.TargetPlanPos, Qt::white);
        DrawMark(painter, dialog_.CameraPlanPos, Qt::black);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        // Only the right button places the camera; any other button places the target. The
        // coordinates are those of this box, not of the smaller plan image, and the dialog
        // converts them through Geometry.
        if (event->button() == Qt::RightButton) {
            dialog_.SetCameraPos(p.x(), p.y());
        } else {
            dialog_.SetTargetPos(p.x(), p.y());
        }
    }

private:
    // A cross of pen width 2, four pixels each way.
    static void DrawMark(QPainter& painter, QPoint p, Qt::GlobalColor colour) {
        painter.setPen(QPen(colour, 2));
        painter.drawLine(p.x(), p.y() - 4, p.x(), p.y() + 4);
        painter.drawLine(p.x() - 4, p.y(), p.x() + 4, p.y());
    }
    TProjParms& dialog_;
};

TProjParms::TProjParms(QWidget* owner) : QDialog(owner) {
    setObjectName("ProjParms");
    setWindowTitle("Projection Parameters");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Needed by Fill, WriteBack and TerrainListClick, which switch off shading, mist, noise,
    // actors and antialiasing at 8 bits per pixel or fewer.
    displayDepth_ = ScreenColourDepth();

    auto* layout = new QVBoxLayout(this);
    TNotebook = Named(new QTabWidget(this), "TNotebook");
    TNotebook->addTab(BuildProjectionPage(), "Projection");
    TNotebook->addTab(BuildDrawingPage(), "Drawing");
    TNotebook->addTab(BuildTerrainsPage(), "Terrains");
    TNotebook->addTab(BuildActorsPage(), "Actors");
    layout->addWidget(TNotebook);
    // Connected only after all pages exist. Adding the first tab already changes the current
    // index, and TNotebookEnter would then reach for sliders and edits on pages that are not built
    // yet.
    connect(TNotebook, &QTabWidget::currentChanged, this, &TProjParms::TNotebookEnter);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = NamedButton(this, "BitBtn1", "OK", true);
    BitBtn2 = NamedButton(this, "BitBtn2", "Cancel");
    BitBtn3 = NamedButton(this, "BitBtn3", "Help");
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TProjParms::BitBtn3Click);
}

// ---------------------------------------------------------------- pages

QWidget* TProjParms::BuildProjectionPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    auto* heights = new QFormLayout;
    ViewAlt = Spin(page, "ViewAlt", 0, 32000);
    TargetAlt = Spin(page, "TargetAlt", 0, 10000);
    heights->addRow("Camera", ViewAlt);
    heights->addRow("Target", TargetAlt);
    grid->addWidget(Group(page, "Heights", heights), 0, 0);
    // The slots use PreviewNet, which is created further down. That works because no value changes
    // until the page is complete; a setValue placed between here and there would reach an unset
    // pointer.
    connect(ViewAlt, &QSpinBox::valueChanged, this, &TProjParms::ViewAltChange);
    connect(TargetAlt, &QSpinBox::valueChanged, this, &TProjParms::TargetAltChange);

    auto* light = new QFormLayout;
    LightAlt = Spin(page, "LightAlt", 0, 90);
    LightAz = Spin(page, "LightAz", 0, 355);
    light->addRow("Altitude", LightAlt);
    light->addRow("Azimuth", LightAz);
    grid->addWidget(Group(page, "Light Source", light), 1, 0);
    connect(LightAlt, &QSpinBox::valueChanged, this, &TProjParms::LightChange);
    connect(LightAz, &QSpinBox::valueChanged, this, &TProjParms::LightChange);

    auto* scale = new QGridLayout;
    ScaleSlider = Track(page, "ScaleSlider", 1, 250);
    PerspectiveSlider = Track(page, "PerspectiveSlider", 50, 500);
    ScaleSliderEdit = ReadOnlyEdit(page, "ScaleSliderEdit", 60);
    PerspectiveSliderEdit = ReadOnlyEdit(page, "PerspectiveSliderEdit", 60);
    SetProjDefaults = NamedButton(page, "SetProjDefaults", "Defaults");
    scale->addWidget(new QLabel("Vertical scale"), 0, 0);
    scale->addWidget(ScaleSlider, 0, 1);
    scale->addWidget(ScaleSliderEdit, 0, 2);
    scale->addWidget(new QLabel("Perspective"), 1, 0);
    scale->addWidget(PerspectiveSlider, 1, 1);
    scale->addWidget(PerspectiveSliderEdit, 1, 2);
    scale->addWidget(SetProjDefaults, 2, 2);
    grid->addWidget(Group(page, "Grid Parameters", scale), 2, 0);
    // The ranges are set before the connection on purpose: giving PerspectiveSlider a minimum of
    // 50 already moves its value from 0, and the slot would then write to a preview that does not
    // exist yet.
    connect(ScaleSlider, &QSlider::valueChanged, this, &TProjParms::ScaleSliderChange);
    connect(PerspectiveSlider, &QSlider::valueChanged, this, &TProjParms::PerspectiveSliderChange);
    connect(SetProjDefaults, &QPushButton::clicked, this, &TProjParms::SetProjDefaultsClick);

    auto* planArea = new QWidget(page);
    planArea->setFixedSize(kPlanBoxSize, kPlanBoxSize);
    FlatImage = Named(new TFlatImage(planArea), "FlatImage");
    FlatImage->ImageSize = kPlanImageSize;
    // Centres the image in the box, leaving (180 - 120) / 2 = 30 pixels free on each side. The
    // paint box covers that margin too, so camera and target can be placed outside the map.
    FlatImage->setGeometry((kPlanBoxSize - kPlanImageSize) / 2, (kPlanBoxSize - kPlanImageSize) / 2, kPlanImageSize,
                           kPlanImageSize);
    // Created after the plan image and on the same parent, so it lies on top of it, and its marks
    // and clicks come before the image.
    LocPaintBox = new TLocPaintBox(*this, planArea);
    LocPaintBox->setGeometry(0, 0, kPlanBoxSize, kPlanBoxSize);
    auto* positioning = new QVBoxLayout;
    positioning->addWidget(planArea, 0, Qt::AlignCenter);
    positioning->addWidget(new QLabel("Left: target  Right: camera"));
    grid->addWidget(Group(page, "Positioning", positioning), 0, 1, 2, 1);

    auto* preview = new QVBoxLayout;
    PreviewNet = Named(new TPreviewHost(page), "PreviewNet");
    PreviewNet->setFixedSize(240, 180);
    preview->addWidget(PreviewNet);
    grid->addWidget(Group(page, "Preview", preview), 0, 2, 3, 1);

    auto* environment = new QVBoxLayout;
    ShowHints = Check(page, "ShowHints", "Show hints");
    ShowProgress = Check(page, "ShowProgress", "Show progress");
    environment->addWidget(ShowHints);
    environment->addWidget(ShowProgress);
    grid->addWidget(Group(page, "Environment", environment), 2, 1);
    // The clicked signal comes from the user only, not from setChecked. Fill can therefore set
    // both boxes without causing a registry write.
    connect(ShowHints, &QCheckBox::clicked, this, &TProjParms::ShowHintsClick);
    connect(ShowProgress, &QCheckBox::clicked, this, &TProjParms::ShowProgressClick);
    return page;
}

QWidget* TProjParms::BuildDrawingPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* scheme = new QHBoxLayout;
    SchemesBox = Named(new QComboBox(page), "SchemesBox");
    QStringList names;
    for (int id = kSchemeNameBase; id < kSchemeNameBase + kSchemeCount; ++id) {
        names << QString::fromStdString(Cut(LoadResString(id), 26));
    }
    // After sorting, the index in the box no longer equals the scheme number. Fill and WriteBack
    // therefore translate between the two by name.
    names.sort();
    SchemesBox->addItems(names);
    scheme->addWidget(SchemesBox);
    layout->addWidget(Group(page, "Colour Scheme", scheme));
    PageControl1 = Named(new QTabWidget(page), "PageControl1");
    PageControl1->addTab(BuildGeneralSheet(), "General");
    PageControl1->addTab(BuildBackgroundSheet(), "Background");
    PageControl1->addTab(BuildInternalSheet(), "Internal Overlay");
    PageControl1->addTab(BuildOverlaySheet(), "Overlay Drawing");
    PageControl1->addTab(BuildGradientsSheet(), "Gradients Scheme");
    PageControl1->addTab(BuildVistaSheet(), "Vista Scheme");
    layout->addWidget(PageControl1);
    return page;
}

QWidget* TProjParms::BuildGeneralSheet() {
    auto* sheet = Named(new QWidget, "TabSheet5");
    auto* layout = new QVBoxLayout(sheet);
    auto* gridBox = new QHBoxLayout;
    DrawGridCheck = Check(sheet, "DrawGridCheck", "Draw grid");
    GridColorShape = Named(new TColourShape(sheet), "GridColorShape");
    GridColorButton = NamedButton(sheet, "GridColorButton", "Set grid colour");
    gridBox->addWidget(DrawGridCheck);
    gridBox->addWidget(GridColorShape);
    gridBox->addWidget(GridColorButton);
    layout->addWidget(Group(sheet, "Grid", gridBox));
    connect(GridColorButton, &QPushButton::clicked, this, &TProjParms::GridColorButtonClick);

    auto* processing = new QHBoxLayout;
    PlotOverlayCheck = Check(sheet, "PlotOverlayCheck", "Overlay Objects");
    AntiAliasCheck = Check(sheet, "AntiAliasCheck", "Antialias");
    processing->addWidget(PlotOverlayCheck);
    processing->addWidget(AntiAliasCheck);
    layout->addWidget(Group(sheet, "Processing", processing));

    auto* winter = new QHBoxLayout;
    SnowLevel = Track(sheet, "SnowLevel", 0, 100);
    SnowLevelEdit = ReadOnlyEdit(sheet, "SnowLevelEdit", 60);
    winter->addWidget(SnowLevel);
    winter->addWidget(SnowLevelEdit);
    layout->addWidget(Group(sheet, "Winter Schemes", winter));
    connect(SnowLevel, &QSlider::valueChanged, this, &TProjParms::SnowLevelChange);
    layout->addStretch();
    return sheet;
}

QWidget* TProjParms::BuildBackgroundSheet() {
    auto* sheet = Named(new QWidget, "Background");
    auto* layout = new QGridLayout(sheet);
    auto* type = new QVBoxLayout;
    SolidRadio = Named(new QRadioButton("Solid Colour", sheet), "SolidRadio");
    SkyRadio = Named(new QRadioButton("Sky", sheet), "SkyRadio");
    SkyAndGroundRadio = Named(new QRadioButton("Sky and Ground", sheet), "SkyAndGroundRadio");
    GraduatedRadio = Named(new QRadioButton("Graduated", sheet), "GraduatedRadio");
    for (QRadioButton* radio : {SolidRadio, SkyRadio, SkyAndGroundRadio, GraduatedRadio}) type->addWidget(radio);
    layout->addWidget(Group(sheet, "Background Type", type), 0, 0);

    auto* colour = new QHBoxLayout;
    BackgroundShape = Named(new TColourShape(sheet), "BackgroundShape");
    SetBackgroundButton = NamedButton(sheet, "SetBackgroundButton", "Set Colour");
    colour->addWidget(BackgroundShape);
    colour->addWidget(SetBackgroundButton);
    layout->addWidget(Group(sheet, "Solid/Mist Colour", colour), 1, 0);
    // This button, like the other colour buttons, changes only the shape beside it; WriteBack
    // later reads the colour from the shape.
    connect(SetBackgroundButton, &QPushButton::clicked, this, &TProjParms::SetBackgroundButtonClick);

    auto* files = new QFormLayout;
    SkyFile = ReadOnlyEdit(sheet, "SkyFile");
    GroundFile = ReadOnlyEdit(sheet, "GroundFile");
    GetSkyFile = NamedButton(sheet, "GetSkyFile", "...");
    GetGroundFile = NamedButton(sheet, "GetGroundFile", "...");
    files->addRow("Sky", FileRow(sheet, SkyFile, GetSkyFile));
    files->addRow("Ground", FileRow(sheet, GroundFile, GetGroundFile));
    layout->addWidget(Group(sheet, "Texture Files", files), 2, 0, 1, 2);
    connect(GetSkyFile, &QPushButton::clicked, this, &TProjParms::GetSkyFileClick);
    connect(GetGroundFile, &QPushButton::clicked, this, &TProjParms::GetGroundFileClick);

    auto* horizon = new QVBoxLayout;
    GroundPanel = Named(new QFrame(sheet), "GroundPanel");
    GroundPanel->setFixedSize(80, kGroundPanelHeight);
    GroundPanel->setAutoFillBackground(true);
    QPalette ground = GroundPanel->palette();
    ground.setColor(QPalette::Window, QColor(96, 128, 64));
    GroundPanel->setPalette(ground);
    // The sky is a child laid by hand over the top of the ground panel, not part of a layout, so
    // its height is the horizon position. SetSkyHeight sets that height, and WriteBack reads it
    // back from the widget.
    SkyPanel = Named(new QWidget(GroundPanel), "SkyPanel");
    SkyPanel->setAutoFillBackground(true);
    QPalette sky = SkyPanel->palette();
    sky.setColor(QPalette::Window, QColor(120, 170, 230));
    SkyPanel->setPalette(sky);
    auto* skyLayout = new QVBoxLayout(SkyPanel);
    skyLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch keeps the four-pixel bar at the lower edge of the sky, which is the horizon
    // itself.
    skyLayout->addStretch();
    SkySplitBar = Named(new TSplitBar(SkyPanel), "SkySplitBar");
    SkySplitBar->SplitOrientation = TSplitOrientation::spVertical;
    SkySplitBar->Align = TSplitBar::Edge::Bottom;
    SkySplitBar->setFixedHeight(4);
    skyLayout->addWidget(SkySplitBar);
    SetSkyHeight(kGroundPanelHeight / 2);
    horizon->addWidget(GroundPanel, 0, Qt::AlignCenter);
    layout->addWidget(Group(sheet, "Horizon Position", horizon), 0, 1, 2, 1);
    return sheet;
}

QWidget* TProjParms::BuildInternalSheet() {
    auto* sheet = Named(new QWidget, "TabSheet1");
    auto* layout = new QVBoxLayout(sheet);
    // The header counts these from 1, so High is stored as 1 and None as 4. Both lists share the
    // order, and Fill and WriteBack shift the index by one.
    const QStringList levels = {"High", "Medium", "Low", "None"};
    auto* fractal = new QFormLayout;
    FractalLevel = List(sheet, "FractalLevel", levels);
    FractalDensity = List(sheet, "FractalDensity", levels);
    fractal->addRow("Level", FractalLevel);
    fractal->addRow("Density", FractalDensity);
    InternalFile = ReadOnlyEdit(sheet, "InternalFile");
    GetInternal = NamedButton(sheet, "GetInternal", "...");
    fractal->addRow("File", FileRow(sheet, InternalFile, GetInternal));
    layout->addWidget(Group(sheet, "Fractalization", fractal));
    connect(GetInternal, &QPushButton::clicked, this, &TProjParms::GetInternalClick);
    auto* generation = new QHBoxLayout;
    UseInternal = Check(sheet, "UseInternal", "Internal Overlay");
    ForceGenerate = Check(sheet, "ForceGenerate", "Force Regenerate");
    ShadeInternal = Check(sheet, "ShadeInternal", "Shade");
    generation->addWidget(UseInternal);
    generation->addWidget(ForceGenerate);
    generation->addWidget(ShadeInternal);
    layout->addWidget(Group(sheet, "Generation Parameters", generation));
    layout->addStretch();
    return sheet;
}

QWidget* TProjParms::BuildOverlaySheet() {
    auto* sheet = Named(new QWidget, "TabSheet4");
    auto* layout = new QVBoxLayout(sheet);
    OverlayFile = ReadOnlyEdit(sheet, "OverlayFile");
    GetOverlay = NamedButton(sheet, "GetOverlay", "...");
    layout->addWidget(FileRow(sheet, OverlayFile, GetOverlay));
    connect(GetOverlay, &QPushButton::clicked, this, &TProjParms::GetOverlayClick);

    auto* shading = new QGridLayout;
    MistLabel = Named(new QLabel("Mist", sheet), "MistLabel");
    ShadingLabel1 = Named(new QLabel("Shading density", sheet), "ShadingLabel1");
    ShadingLabel2 = Named(new QLabel("Shading contrast", sheet), "ShadingLabel2");
    // The slider holds the stored value, while MistLevelChange shows 5000 minus it. A slider at
    // 5000 reads as mist 0, and one at 10 as 4990.
    MistLevel = Track(sheet, "MistLevel", 10, 5000);
    MistEdit = ReadOnlyEdit(sheet, "MistEdit", 60);
    ShadingDensity = Track(sheet, "ShadingDensity", 0, 100);
    ShadingDensityEdit = ReadOnlyEdit(sheet, "ShadingDensityEdit", 60);
    ShadingContrast = Track(sheet, "ShadingContrast", 0, 100);
    ShadingContrastEdit = ReadOnlyEdit(sheet, "ShadingContrastEdit", 60);
    shading->addWidget(MistLabel, 0, 0);
    shading->addWidget(MistLevel, 0, 1);
    shading->addWidget(MistEdit, 0, 2);
    shading->addWidget(ShadingLabel1, 1, 0);
    shading->addWidget(ShadingDensity, 1, 1);
    shading->addWidget(ShadingDensityEdit, 1, 2);
    shading->addWidget(ShadingLabel2, 2, 0);
    shading->addWidget(ShadingContrast, 2, 1);
    shading->addWidget(ShadingContrastEdit, 2, 2);
    layout->addWidget(Group(sheet, "Shading and Mist", shading));
    connect(MistLevel, &QSlider::valueChanged, this, &TProjParms::MistLevelChange);
    connect(ShadingDensity, &QSlider::valueChanged, this, &TProjParms::ShadingDensityChange);
    connect(ShadingContrast, &QSlider::valueChanged, this, &TProjParms::ShadingContrastChange);

    auto* fractal = new QGridLayout;
    Roughness = Track(sheet, "Roughness", 0, 500);
    RoughnessEdit = ReadOnlyEdit(sheet, "RoughnessEdit", 60);
    fractal->addWidget(new QLabel("Roughness"), 0, 0);
    fractal->addWidget(Roughness, 0, 1, 1, 2);
    fractal->addWidget(RoughnessEdit, 0, 3);
    connect(Roughness, &QSlider::valueChanged, this, &TProjParms::RoughnessChange);
    const char* plane[3] = {"RPlaneSeed", "GPlaneSeed", "BPlaneSeed"};
    const char* freq[3] = {"RFreqSeed", "GFreqSeed", "BFreqSeed"};
    fractal->addWidget(new QLabel("Plane seeds"), 1, 0);
    fractal->addWidget(new QLabel("Frequency seeds"), 2, 0);
    for (int k = 0; k < 3; ++k) {
        // The limits differ by kind: plane seeds may be 0, frequency seeds start at 100. Fill
        // raises smaller stored frequency seeds to that minimum itself.
        PlaneSeeds[static_cast<std::size_t>(k)] = SeedEdit(sheet, plane[k], 0, 32767);
        FreqSeeds[static_cast<std::size_t>(k)] = SeedEdit(sheet, freq[k], 100, 65536);
        fractal->addWidget(PlaneSeeds[static_cast<std::size_t>(k)], 1, k + 1);
        fractal->addWidget(FreqSeeds[static_cast<std::size_t>(k)], 2, k + 1);
    }
    layout->addWidget(Group(sheet, "Fractalization", fractal));
    layout->addStretch();
    return sheet;
}

QWidget* TProjParms::BuildGradientsSheet() {
    auto* sheet = Named(new QWidget, "TabSheet2");
    auto* layout = new QGridLayout(sheet);
    const char* channel[3] = {"R", "G", "B"};
    layout->addWidget(new QLabel("Position"), 1, 0);
    layout->addWidget(new QLabel("Intensity"), 2, 0);
    layout->addWidget(new QLabel("Breadth"), 3, 0);
    layout->addWidget(new QLabel("Function"), 4, 0);
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const std::string c = channel[k];
        layout->addWidget(new QLabel(QString::fromStdString(c == "R" ? "Red" : c == "G" ? "Green" : "Blue")), 0,
                          k + 1);
        // Sliders carry whole numbers, and DrawGradient scales them for the curve. WriteBack
        // stores the raw slider values as bytes, which the range 0 to 100 fits.
        Pos[i] = Track(sheet, (c + "Pos").c_str(), 0, 100);
        Intensity[i] = Track(sheet, (c + "Intensity").c_str(), 0, 100);
        Breadth[i] = Track(sheet, (c + "Breadth").c_str(), 0, 100);
        Function[i] = List(sheet, (c + "Function").c_str(), {"Flat", "Sin", "Cos", "1-Sin", "1-Cos"});
        layout->addWidget(Pos[i], 1, k + 1);
        layout->addWidget(Intensity[i], 2, k + 1);
        layout->addWidget(Breadth[i], 3, k + 1);
        layout->addWidget(Function[i], 4, k + 1);
        for (QSlider* s : {Pos[i], Intensity[i], Breadth[i]}) {
            // All nine sliders share one slot, so GradientValueEdit shows the value of whichever
            // moved last.
            connect(s, &QSlider::valueChanged, this, &TProjParms::GradientChange);
        }
        // Connected after List has filled the box. Filling it moves the index from -1 to 0, and
        // DrawGradient would then use GradImage, which is only created after this loop.
        connect(Function[i], &QComboBox::currentIndexChanged, this, &TProjParms::DrawGradient);
    }
    GradImage = Named(new QLabel(sheet), "GradImage");
    GradImage->setFixedSize(40, 120);
    GradientValueEdit = ReadOnlyEdit(sheet, "GradientValueEdit", 60);
    DefaultGradButton = NamedButton(sheet, "DefaultGradButton", "Reset");
    layout->addWidget(GradImage, 0, 4, 4, 1);
    layout->addWidget(GradientValueEdit, 4, 4);
    layout->addWidget(DefaultGradButton, 5, 4);
    connect(DefaultGradButton, &QPushButton::clicked, this, &TProjParms::DefaultGradButtonClick);
    return sheet;
}

QWidget* TProjParms::BuildVistaSheet() {
    auto* sheet = Named(new QWidget, "Vista");
    auto* layout = new QGridLayout(sheet);
    auto* group = new QButtonGroup(sheet);
    group->setExclusive(true);
    const char* rows[3] = {"Trees", "Bare", "Snow"};
    for (int r = 0; r < 3; ++r) layout->addWidget(new QLabel(rows[r]), r, 0);
    for (int k = 0; k < 12; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Index 6, for example, is the swatch Bare3: row 6 / 4 = 1, label 6 % 4 + 1 = 3 and grid
        // column 3. Column 0 holds the row titles.
        auto* button = Named(new QToolButton(sheet), kVistaNames[k]);
        button->setCheckable(true);
        button->setText(QString::number(k % 4 + 1));
        group->addButton(button, k);
        VistaShapes[i] = Named(new TColourShape(sheet), kVistaShapeNames[k]);
        VistaSwatches[i] = button;
        auto* cell = new QHBoxLayout;
        cell->addWidget(button);
        cell->addWidget(VistaShapes[i]);
        layout->addLayout(cell, k / 4, k % 4 + 1);
        // The button's own index is captured by value, so each click reports its swatch after the
        // loop has ended.
        connect(button, &QToolButton::clicked, this, [this, k] { VistaSwatchClick(k); });
    }
    // The exclusive group then keeps one swatch pressed, which VistaColourButClick relies on.
    // Setting it in code raises no clicked signal, so VistaSwatchClick does not run here.
    VistaSwatches[0]->setChecked(true);
    VistaColourBut = NamedButton(sheet, "VistaColourBut", "Set Colour");
    SpreadCheck = Check(sheet, "SpreadCheck", "Spread Colours");
    layout->addWidget(VistaColourBut, 3, 1, 1, 2);
    layout->addWidget(SpreadCheck, 3, 3, 1, 2);
    connect(VistaColourBut, &QPushButton::clicked, this, &TProjParms::VistaColourButClick);
    auto* lines = new QFormLayout;
    TreeLine = Spin(sheet, "TreeLine", 0, 100);
    SnowLine = Spin(sheet, "SnowLine", 0, 100);
    lines->addRow("Tree line (%)", TreeLine);
    lines->addRow("Snow line (%)", SnowLine);
    layout->addLayout(lines, 4, 1, 1, 4);
    connect(TreeLine, &QSpinBox::valueChanged, this, &TProjParms::TreeLineChange);
    connect(SnowLine, &QSpinBox::valueChanged, this, &TProjParms::SnowLineChange);
    return sheet;
}

QWidget* TProjParms::BuildTerrainsPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    for (int t = 0; t < kTerrainCount; ++t) {
        const auto i = static_cast<std::size_t>(t);
        const std::string name = "Shape" + std::to_string(t);
        Shapes[i] = Named(new TColourShape(page), name.c_str());
        // Twelve terrains go in a column pair, the shape left and its caption or edit right.
        // Terrain 13 therefore lands in row 1, with its shape in column 2 and its name in column
        // 3.
        const int row = t % 12, column = (t / 12) * 2;
        layout->addWidget(Shapes[i], row, column);
        // Only terrains from 8 on get a name edit. Code that walks NameEdits must test the entry,
        // as Fill, ShownTerrains, LoadConfigFile and DefaultsClick do.
        if (t < 8) {
            layout->addWidget(new QLabel(kTerrainCaptions[t]), row, column + 1);
        } else {
            const std::string edit = "Edit" + std::to_string(t);
            NameEdits[i] = Named(new QLineEdit(page), edit.c_str());
            NameEdits[i]->setMaxLength(static_cast<int>(kConfigNameLength));
            layout->addWidget(NameEdits[i], row, column + 1);
        }
        // Terrain 0 cannot be selected, so SetTerrainButClick cannot change its colour. Loading a
        // configuration or restoring the defaults still can.
        if (t > 0) connect(Shapes[i], &TColourShape::MouseDown, this, [this, i] { SelectShape(Shapes[i]); });
    }
    auto* buttons = new QVBoxLayout;
    Load = NamedButton(page, "Load", "Load");
    Save = NamedButton(page, "Save", "Save");
    Defaults = NamedButton(page, "Defaults", "Defaults");
    SetTerrainBut = NamedButton(page, "SetTerrainBut", "Set Colour");
    for (QPushButton* b : {Load, Save, Defaults, SetTerrainBut}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 4, 12, 1);
    connect(Load, &QPushButton::clicked, this, &TProjParms::LoadClick);
    connect(Save, &QPushButton::clicked, this, &TProjParms::SaveClick);
    connect(Defaults, &QPushButton::clicked, this, &TProjParms::DefaultsClick);
    connect(SetTerrainBut, &QPushButton::clicked, this, &TProjParms::SetTerrainButClick);
    return page;
}

QWidget* TProjParms::BuildActorsPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    TerrainList = Named(new QListWidget(page), "TerrainList");
    layout->addWidget(Group(page, "Terrains", [this] {
        auto* l = new QVBoxLayout;
        l->addWidget(TerrainList);
        return l;
    }()));
    connect(TerrainList, &QListWidget::currentRowChanged, this, &TProjParms::TerrainListClick);
    auto* settings = new QFormLayout;
    DrawActor = Check(page, "DrawActor", "Draw actor");
    ActorHeight = Spin(page, "ActorHeight", 1, 10000, 10);
    POVFile = ReadOnlyEdit(page, "POVFile");
    GetPOV = NamedButton(page, "GetPOV", "...");
    RandomActor = Check(page, "RandomActor", "Random placement");
    StandardTerrain = Check(page, "StandardTerrain", "Standard terrain");
    ActorDensitySpin = Spin(page, "ActorDensitySpin", 0, 100);
    DrawAllActors = Check(page, "DrawAllActors", "Draw All Objects");
    settings->addRow(DrawActor);
    settings->addRow("Height", ActorHeight);
    settings->addRow("Actor file", FileRow(page, POVFile, GetPOV));
    settings->addRow(RandomActor);
    settings->addRow(StandardTerrain);
    settings->addRow("Density", ActorDensitySpin);
    auto* right = new QVBoxLayout;
    right->addLayout(settings);
    auto* all = new QVBoxLayout;
    all->addWidget(DrawAllActors);
    right->addWidget(Group(page, "Actors", all));
    right->addStretch();
    layout->addLayout(right);
    connect(GetPOV, &QPushButton::clicked, this, &TProjParms::GetPOVClick);
    connect(DrawActor, &QCheckBox::clicked, this, &TProjParms::ActorSettingsChange);
    connect(RandomActor, &QCheckBox::clicked, this, &TProjParms::ActorSettingsChange);
    connect(StandardTerrain, &QCheckBox::clicked, this, &TProjParms::ActorSettingsChange);
    // Unlike the boxes above, a spin box also signals when code sets its value.
    // ActorSettingsChange therefore has to test filling_.
    connect(ActorHeight, &QSpinBox::valueChanged, this, &TProjParms::ActorSettingsChange);
    connect(ActorDensitySpin, &QSpinBox::valueChanged, this, &TProjParms::ActorSettingsChange);
    return page;
}

// ---------------------------------------------------------------- exchange

void TProjParms::SetSkyHeight(int height) {
    // The requested height is kept beside the widget's own, because a widget cannot be less than 0
    // high. Fill can ask for -1, and WriteBack needs that figure to return the same horizon.
    skyHeight_ = height;
    SkyPanel->setGeometry(0, 0, GroundPanel->width(), std::max(height, 0));
}

// Sizes are read from the widgets at each call, and the world size from the preview's header. The
// result fits the current map only once Fill has thinned that map into the preview.
PlanGeometry TProjParms::Geometry() const {
    PlanGeometry g;
    g.BoxWidth = LocPaintBox->width();
    g.BoxHeight = LocPaintBox->height();
    g.ImageWidth = FlatImage->width();
    g.ImageHeight = FlatImage->height();
    g.WorldWidth = PreviewNet->Net.Header.WorldWidth;
    g.WorldHeight = PreviewNet->Net.Header.WorldHeight;
    return g;
}

QPoint TProjParms::PlanPosition(double x, double y, int fallback) const {
    const TPoint p = PlanMarkPosition(Geometry(), x, y, fallback);
    return {p.X, p.Y};
}

// The path is kept in full, up to kPathLength, while the edit gets a form relative to the program.
// WriteBack must read the path member and not the edit's text.
void TProjParms::ShowFile(QLineEdit* edit, std::string& path, const std::string& fileName) {
    path = Cut(fileName, kPathLength);
    edit->setText(QString::fromStdString(ProgramRelativeName(path)));
}

void TProjParms::Fill(const TMapHeader& params, TViewNet& view, bool newlyLoaded) {
    // Paired with restoreOverrideCursor at the end of Fill. A new early return in between would
    // leave the wait cursor on for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    filling_ = true;
    // The header as it was on opening; WriteBack compares the confirmed values with it to decide
    // what must be regenerated.
    before_ = params;
    newlyLoaded_ = newlyLoaded;
    const bool deep = displayDepth_ > 8;

    // 1. Environment.
    ShowHints->setChecked(HintSwitch::Instance().show);
    ShowProgress->setChecked(view.ShowProgress);

    // 2. The preview: every step-th point of the map.
    TPreviewNet& preview = PreviewNet->Net;
    // A map that cannot be thinned leaves an empty preview and Fill goes on. Letting the error out
    // here would leave the wait cursor on and filling_ set, which mutes most handlers.
    try {
        preview.ThinFrom(view);
    } catch (const ESuiteError&) {
        preview.Clear();
    }
    // Written after ThinFrom or Clear, so that the values in params have the last word in the
    // preview's header.
    preview.Header.LightAltitude = params.LightAltitude;
    preview.Header.LightAzimuth = params.LightAzimuth;

    // 3. The plan.
    FlatImage->ImageSize = kPlanImageSize;
    FlatImage->PlotMap(view);

    // 4. The marks.
    CameraPlanPos = PlanPosition(params.Camera.X, params.Camera.Y, 20);
    TargetPlanPos = PlanPosition(params.Target.X, params.Target.Y, 40);

    // 5. Height scale and the preview's camera.
    // A map whose extent is under one unit counts one, as the renderer does.
    ZScale = params.VerticalScale / std::max<int>(params.ExtentUnits, 1);
    // The header copied here carries the X and Y that WriteBack returns. Unless the user clicks on
    // the plan they stay exact, not rounded to a plan pixel.
    preview.Header.Camera = params.Camera;
    preview.Header.Target = params.Target;
    preview.Header.Perspective = params.Perspective;
    preview.Header.VerticalScale = params.VerticalScale;

    // 6. The controls.
    auto scaled = [this](double z, int otherwise) {
        // Turns a world height into the map's own units. With a vertical scale of 2 and an extent
        // of 4 units, ZScale is 0.5 and a camera at 100 shows as 200. A negative height, or a
        // division that gives no finite number because ZScale is 0, takes the substitute just
        // above the highest point; the clamp keeps the conversion to int in range.
        if (z < 0) return otherwise;
        const double v = z / ZScale;
        return std::isfinite(v) ? static_cast<int>(Round(std::clamp(v, -1e9, 1e9))) : otherwise;
    };
    ViewAlt->setValue(scaled(params.Camera.Z, params.MaxHeight + 50));
    TargetAlt->setValue(scaled(params.Target.Z, params.MaxHeight + 10));
    // The spin boxes signalled while filling_ was set, or not at all if their value stayed the
    // same. Calling both handlers with the flag down makes the preview take the heights shown,
    // including substitutes and values held to the box's range.
    filling_ = false;
    ViewAltChange();
    TargetAltChange();
    filling_ = true;
    LightAlt->setValue(params.LightAltitude);
    LightAz->setValue(params.LightAzimuth);
    // A scale of 1.0 gives slider 50 and the text 100%; 2.5 gives 125 and 250%. WriteBack
    // multiplies by 0.02 to return. The slider's range of 1 to 250 limits the scale to 0.02 up to
    // 5, and perspective is held to 0.5 up to 5 in the same way.
    ScaleSlider->setValue(static_cast<int>(Round(std::clamp(params.VerticalScale * 50, -1e9, 1e9))));
    PerspectiveSlider->setValue(static_cast<int>(Round(std::clamp(params.Perspective * 100, -1e9, 1e9))));

    for (int t = 0; t < kTerrainCount; ++t) {
        const auto i = static_cast<std::size_t>(t);
        // The Actors page edits these copies, not the header, so Cancel drops them. The page shows
        // one terrain at a time, and the copies also hold what was set for the others.
        DlgActorFiles[i] = params.ActorFiles[i].Text();
        DlgTerrainActors[i] = params.TerrainActors[i];
    }
    TerrainList->clear();
    // The list starts at terrain 2, so its row 0 is terrain 2; SelectedTerrain adds the offset
    // back.
    for (int t = 2; t < kTerrainCount; ++t) TerrainList->addItem(QString::fromStdString(params.TerrainName(t)));
    DrawAllActors->setChecked(deep && params.DrawAllActors != 0);
    DrawAllActors->setEnabled(deep);
    DrawActor->setEnabled(deep);
    TerrainList->setCurrentRow(0);
    filling_ = false;
    // Selecting row 0 was ignored while filling_ was set, so the actor controls are loaded by this
    // call. It clears filling_ when it ends, which is why the flag is raised again right after it.
    TerrainListClick();
    filling_ = true;

    PlotOverlayCheck->setChecked(params.PlotOverlay == 1);
    AntiAliasCheck->setChecked(deep && params.AntiAlias != 0);
    AntiAliasCheck->setEnabled(deep);
    UseInternal->setChecked(params.UseInternalOverlay != 0);
    ForceGenerate->setChecked(params.ForceGenerate != 0);
    ShadeInternal->setChecked(params.ShadeInternal != 0);

    ShowFile(OverlayFile, OverlayPath, params.OverlayFile.Text());
    ShowFile(InternalFile, InternalPath, params.InternalOverlayFile.Text());
    ShowFile(SkyFile, SkyPath, params.SkyFile.Text());
    ShowFile(GroundFile, GroundPath, params.GroundFile.Text());

    const QString schemeName =
        QString::fromStdString(Cut(LoadResString(kSchemeNameBase + params.ColourScheme), 26));
    // A name that is not in the list gives index -1 and an empty box. WriteBack keeps the old
    // scheme number when no name matches.
    SchemesBox->setCurrentIndex(SchemesBox->findText(schemeName));
    // Style 2 stands for no grid, and any other style ticks the box. WriteBack stores 0 for a
    // ticked box and 2 for a clear one.
    DrawGridCheck->setChecked(params.GridStyle != 2);
    GridColorShape->SetColour(params.GridColour);
    SnowLevel->setValue(params.SnowLevel);

    for (QWidget* w : std::initializer_list<QWidget*>{ShadingLabel1, ShadingLabel2, MistLabel, ShadingDensity,
                                                      ShadingContrast, MistLevel, Roughness}) {
        w->setEnabled(deep);
    }
    for (int k = 0; k < 3; ++k) {
        PlaneSeeds[static_cast<std::size_t>(k)]->setEnabled(deep);
        FreqSeeds[static_cast<std::size_t>(k)]->setEnabled(deep);
    }
    // The stored byte is read as signed, so 200 would become -56, which the slider holds at its
    // minimum of 0. A shallow display shows 0 as well.
    ShadingDensity->setValue(deep ? static_cast<std::int8_t>(params.ShadingDensity) : 0);
    ShadingContrast->setValue(deep ? static_cast<std::int8_t>(params.ShadingContrast) : 0);
    // Values below the slider's minimum count as no mist: 0 becomes 5000, which MistLevelChange
    // shows as 0. A shallow display gets the same setting.
    MistLevel->setValue(!deep || params.MistLevel < 10 ? 5000 : params.MistLevel);
    Roughness->setValue(deep ? params.Roughness : 0);
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        PlaneSeeds[i]->SetValue(deep ? params.PlaneSeed[i] : 0);
        FreqSeeds[i]->SetValue(deep ? std::max(params.FreqSeed[i], 100) : 100);
    }

    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        Pos[i]->setValue(params.GradientPos[i]);
        Intensity[i]->setValue(params.GradientIntensity[i]);
        Breadth[i]->setValue(params.GradientBreadth[i]);
        // The list has five functions, numbered from 0. Any other stored number leaves it without
        // a selection, which DrawGradient treats as function 0.
        Function[i]->setCurrentIndex(params.GradientFunction[i] < 5 ? params.GradientFunction[i] : -1);
    }
    for (int k = 0; k < 12; ++k) {
        VistaShapes[static_cast<std::size_t>(k)]->SetColour(params.VistaColours[static_cast<std::size_t>(k)]);
    }
    // With filling_ set the two lines do not limit each other. Otherwise the new tree line would
    // be checked against the snow line left from the previous map and could be changed.
    TreeLine->setValue(params.TreeLine);
    SnowLine->setValue(params.SnowLine);

    BackgroundShape->SetColour(params.BackgroundColour);
    SkyRadio->setEnabled(deep);
    SkyAndGroundRadio->setEnabled(deep);
    // On a shallow display the textured backgrounds are disabled and Solid is selected, whatever
    // the header says. Otherwise an unknown background number also ends up as Solid.
    if (!deep) {
        SolidRadio->setChecked(true);
    } else if (params.Background == kBackgroundSky) {
        SkyRadio->setChecked(true);
    } else if (params.Background == kBackgroundSkyAndGround) {
        SkyAndGroundRadio->setChecked(true);
    } else if (params.Background == kBackgroundGenerated) {
        GraduatedRadio->setChecked(true);
    } else {
        SolidRadio->setChecked(true);
    }
    // The stored percentage is one more than the height shown. With the panel 100 high, 50 becomes
    // 49 pixels, and 0 becomes -1, which SetSkyHeight remembers although it draws 0.
    SetSkyHeight(static_cast<int>(Round(static_cast<std::int8_t>(params.HorizonPos) * 0.01 * GroundPanel->height())) -
                 1);

    // Stored levels run from 1 to 4; anything else leaves the list blank. WriteBack turns a blank
    // list into 0, which shows as blank again.
    FractalLevel->setCurrentIndex(params.FractalLevel >= 1 && params.FractalLevel <= 4 ? params.FractalLevel - 1 : -1);
    FractalDensity->setCurrentIndex(params.FractalDensity >= 1 && params.FractalDensity <= 4 ? params.FractalDensity - 1
                                                                                               : -1);
    for (int t = 0; t < kTerrainCount; ++t) {
        const auto i = static_cast<std::size_t>(t);
        Shapes[i]->SetColour(params.TerrainColours[i]);
        if (NameEdits[i]) NameEdits[i]->setText(QString::fromStdString(params.TerrainName(t)));
    }
    filling_ = false;
    // A slider set to the value it already had sends no signal, so the texts beside the sliders
    // are refreshed here in any case. With filling_ down this also gives the preview the scale and
    // perspective as the sliders hold them.
    TNotebookEnter();
    LocPaintBox->update();
    QApplication::restoreOverrideCursor();
}

// Expects Fill to have run, because before_ and newlyLoaded_ come from there. The steps keep their
// numbers but step 3 comes late: it needs the values that the other steps store. Warnings are
// shown on the way and do not stop the rest from being stored.
void TProjParms::WriteBack(TMapHeader& params, TViewNet& view) {
    const bool deep = displayDepth_ > 8;
    // 1. The next overlay scheme view reads its file again.
    view.OverlayPending = true;
    // 2. Terrain colours.
    for (int t = 0; t < kTerrainCount; ++t) {
        params.TerrainColours[static_cast<std::size_t>(t)] = Shapes[static_cast<std::size_t>(t)]->Colour();
    }
    // 4. Scheme, grid, background, vista, gradients, fractal, light, scale.
    const std::string scheme = SchemesBox->currentText().toStdString();
    // The box is sorted, so the number is found by comparing names cut to the same 26 characters
    // as in the list. The first match wins, and with none the scheme number stays as it was.
    for (int id = 0; id < kSchemeCount; ++id) {
        if (Cut(LoadResString(kSchemeNameBase + id), 26) == scheme) {
            params.ColourScheme = static_cast<std::uint8_t>(id);
            break;
        }
    }
    params.GridStyle = DrawGridCheck->isChecked() ? 0 : 2;
    params.GridColour = GridColorShape->Colour();
    params.BackgroundColour = BackgroundShape->Colour();
    // The radio buttons are tested in turn, and Solid is what remains when none of the other three
    // is checked.
    params.Background = SkyRadio->isChecked()            ? kBackgroundSky
                        : SkyAndGroundRadio->isChecked() ? kBackgroundSkyAndGround
                        : GraduatedRadio->isChecked()    ? kBackgroundGenerated
                                                         : kBackgroundSolid;
    for (int k = 0; k < 12; ++k) {
        params.VistaColours[static_cast<std::size_t>(k)] = VistaShapes[static_cast<std::size_t>(k)]->Colour();
    }
    params.TreeLine = static_cast<std::uint8_t>(TreeLine->value());
    params.SnowLine = static_cast<std::uint8_t>(SnowLine->value());
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        params.GradientPos[i] = static_cast<std::uint8_t>(Pos[i]->value());
        params.GradientIntensity[i] = static_cast<std::uint8_t>(Intensity[i]->value());
        params.GradientBreadth[i] = static_cast<std::uint8_t>(Breadth[i]->value());
        // A list without a selection gives -1, stored as 255; Fill shows that as no selection
        // again.
        params.GradientFunction[i] = static_cast<std::uint8_t>(Function[i]->currentIndex());
    }
    params.FractalLevel = static_cast<std::int16_t>(FractalLevel->currentIndex() + 1);
    params.FractalDensity = static_cast<std::uint8_t>(FractalDensity->currentIndex() + 1);
    params.UseInternalOverlay = UseInternal->isChecked() ? 1 : 0;
    params.ForceGenerate = ForceGenerate->isChecked() ? 1 : 0;
    params.ShadeInternal = ShadeInternal->isChecked() ? 1 : 0;
    params.LightAltitude = static_cast<std::int16_t>(LightAlt->value());
    params.LightAzimuth = static_cast<std::int16_t>(LightAz->value());
    // The inverse of the factor 50 in Fill, so scales survive only in steps of 0.02, and
    // perspective in steps of 0.01.
    params.VerticalScale = ScaleSlider->value() * 0.02;
    params.Perspective = PerspectiveSlider->value() * 0.01;

    // 5. The overlay file of the bitmap scheme.
    params.OverlayFile.SetText(Cut(OverlayPath, kPathLength));
    // Only this scheme draws from the overlay file, so a missing or unreadable file is reported
    // for it alone. The path has already been stored either way.
    if (params.ColourScheme == kSchemeBmpOverlay) {
        if (OverlayPath.empty()) {
            Ui().ShowWarning(kMsgNoOverlayFile);
        } else if (!FileReadable(OverlayPath)) {
            Ui().ShowError(kMsgOverlayNotFound);
        }
    }

    // 6. Actors.
    params.DrawAllActors = DrawAllActors->isChecked() ? 1 : 0;
    // Copies the whole record, including ActorReady as it was when the dialog opened. The next
    // step resets that flag where models are read again.
    for (int t = 0; t < kTerrainCount; ++t) {
        params.TerrainActors[static_cast<std::size_t>(t)] = DlgTerrainActors[static_cast<std::size_t>(t)];
    }
    params.AntiAlias = AntiAliasCheck->isChecked() ? 1 : 0;

    // 7. The actor models, read from the actor folder.
    if (deep && params.DrawAllActors) {
        view.ActorDirectory = view.CurrentActorDirectory();
        for (int t = 0; t < kTerrainCount; ++t) {
            const auto i = static_cast<std::size_t>(t);
            TTerrainActor& actor = params.TerrainActors[i];
            // Cleared first, so a terrain that is skipped or whose file fails stays marked as not
            // ready. Only a model that loads, or a bitmap name, sets it again.
            actor.ActorReady = 0;
            const std::string& name = DlgActorFiles[i];
            // ActorFiles is updated only past this test, so terrains that draw no actor or have no
            // file keep their earlier entry.
            if (!actor.DrawActor || name.empty()) continue;
            params.ActorFiles[i].SetText(name);
            // As the renderer reads a map's actors: by the name's own letters.
            if (name.find(".pov") != std::string::npos) {
                auto model = std::make_unique<TActor>();
                // The result is kept in a variable because model is empty once it has been moved.
                // The view takes the model even when loading failed, and ActorReady tells whether
                // it may be used.
                const bool loaded = model->LoadFromFile(ActorPicturePath(view.ActorDirectory, name));
                view.Actors[i] = std::move(model);
                if (loaded) {
                    actor.ActorReady = 1;
                } else {
                    Ui().ShowWarning(kMsgActorReadError);
                }
            } else if (name.find(".bmp") != std::string::npos) {
                // A bitmap actor is not opened at this point; its name alone marks it as ready.
                actor.ActorReady = 1;
            } else {
                Ui().ShowWarning(kMsgActorReadError);
            }
        }
    }

    // 8. The internal overlay file.
    if (params.InternalOverlayFile.Text() != InternalPath) params.InternalOverlayFile.SetText(InternalPath);
    // Remembers the box as the user left it, because the next lines may clear the header's flag.
    // The regeneration test further down needs the user's choice.
    const bool useInternalBox = params.UseInternalOverlay != 0;
    // Without a file name the internal overlay cannot be used, so it is switched off in the
    // header, with a warning if the user had asked for it.
    if (params.InternalOverlayFile.Text().empty()) {
        if (UseInternal->isChecked()) Ui().ShowWarning(kMsgNoInternalFile);
        params.UseInternalOverlay = 0;
    }

    // 9. Horizon, shading, mist, noise, textures, snow, plotting.
    const int skyHeight = SkyPanel->height() == std::max(skyHeight_, 0) ? skyHeight_ : SkyPanel->height();
    // Reverses Fill: a sky 49 pixels high in a panel of 100 gives 49 + 1 = 50. If the panel still
    // has the height that SetSkyHeight gave it, the remembered figure is used, so -1 returns to 0
    // instead of becoming 1. A different height means the panel was resized since, and then the
    // widget's own height counts.
    params.HorizonPos = static_cast<std::uint8_t>(
        Round(static_cast<double>(skyHeight) / GroundPanel->height() * 100) + 1);
    params.ShadingDensity = static_cast<std::uint8_t>(ShadingDensity->value());
    params.ShadingContrast = static_cast<std::uint8_t>(ShadingContrast->value());
    params.MistLevel = static_cast<std::int16_t>(MistLevel->value());
    params.Roughness = Roughness->value();
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The header holds whole numbers, so the edit's value is rounded and not cut off.
        params.PlaneSeed[i] = static_cast<std::int32_t>(Round(static_cast<double>(PlaneSeeds[i]->Value())));
        params.FreqSeed[i] = static_cast<std::int32_t>(Round(static_cast<double>(FreqSeeds[i]->Value())));
    }
    params.SkyFile.SetText(Cut(SkyPath, kPathLength));
    params.GroundFile.SetText(Cut(GroundPath, kPathLength));
    params.SnowLevel = static_cast<std::int16_t>(SnowLevel->value());
    params.Reserved355 = 3;
    params.PlotOverlay = PlotOverlayCheck->isChecked() ? 1 : 0;

    // 3. What must be made afresh, judged on the values the user confirmed.
    {
        // A copy takes the user's own choice of the internal overlay and the path from the dialog,
        // so the rules see what was confirmed and not the flag that step 8 may have cleared.
        TMapHeader confirmed = params;
        confirmed.UseInternalOverlay = useInternalBox ? 1 : 0;
        confirmed.InternalOverlayFile.SetText(InternalPath);
        ApplyRegenerateRules(before_, confirmed, newlyLoaded_);
        // Only the two regenerate flags come back from the copy; its other fields are dropped with
        // it.
        params.RegenerateOverlay = confirmed.RegenerateOverlay;
        params.RegenerateShading = confirmed.RegenerateShading;
    }

    // 10. Camera and target from the preview.
    const TPreviewNet& preview = PreviewNet->Net;
    // Plan clicks and the two height boxes wrote straight into the preview's header, so it holds
    // the current positions. The marks on the plan are only pixels and would be too coarse.
    params.Target = preview.Header.Target;
    params.Camera = preview.Header.Camera;

    // 11. The renderer's progress switch.
    view.ShowProgress = ShowProgress->isChecked();
}

// ---------------------------------------------------------------- handlers

void TProjParms::BitBtn3Click() { ShowHelpContext(kHelpProjection); }

// Runs on each change of the main tab and at the end of Fill. It calls the slider handlers
// directly, so the texts are right even where no slider has moved. Outside Fill it also repeats
// scale and perspective into the preview, which changes nothing there.
void TProjParms::TNotebookEnter() {
    DrawGradient();
    ScaleSliderChange();
    PerspectiveSliderChange();
    ShadingDensityChange();
    ShadingContrastChange();
    SnowLevelChange();
    RoughnessChange();
    MistLevelChange();
}

void TProjParms::GetOverlayClick() {
    FileDialogOptions options;
    options.filter = "Bitmap|*.BMP";
    options.pathMustExist = true;
    options.fileMustExist = true;
    // Cancelling yields no value, so the path and the text shown both stay. The other file buttons
    // work the same way.
    if (const auto chosen = Ui().OpenFile(options)) ShowFile(OverlayFile, OverlayPath, chosen->fileName);
}

void TProjParms::GetInternalClick() {
    FileDialogOptions options;
    options.defaultExt = "bmp";
    options.filter = "Bitmap|*.bmp";
    options.pathMustExist = true;
    // A save dialog is used although nothing is written here: the name may belong to a file that
    // does not exist yet, so existence is not demanded, but a read-only file is refused.
    options.noReadOnlyReturn = true;
    if (const auto chosen = Ui().SaveFile(options)) ShowFile(InternalFile, InternalPath, chosen->fileName);
}

void TProjParms::GetSkyFileClick() {
    FileDialogOptions options;
    options.filter = "Bitmap|*.bmp";
    if (const auto chosen = Ui().OpenFile(options)) ShowFile(SkyFile, SkyPath, chosen->fileName);
}

void TProjParms::GetGroundFileClick() {
    FileDialogOptions options;
    options.filter = "Bitmap|*.bmp";
    if (const auto chosen = Ui().OpenFile(options)) ShowFile(GroundFile, GroundPath, chosen->fileName);
}

// Gathers colours and names as they stand in the controls, saved or not. Terrains without a name
// edit keep the name that a new TTerrainSettings has.
TTerrainSettings TProjParms::ShownTerrains() const {
    TTerrainSettings settings;
    for (int t = 0; t < kTerrainCount; ++t) {
        const auto i = static_cast<std::size_t>(t);
        settings.Colours[i] = Shapes[i]->Colour();
        if (NameEdits[i]) settings.Names[i] = NameEdits[i]->text().toStdString();
    }
    return settings;
}

bool TProjParms::LoadConfigFile(const std::string& fileName) {
    // Starting from the values on screen means that entries the file does not supply keep what is
    // shown, instead of turning blank.
    TTerrainSettings settings = ShownTerrains();
    bool complete = false;
    try {
        complete = ReadTerrainConfig(fileName, settings);
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
        // After an error none of the settings are applied; only a read that ends without one
        // reaches the controls. The result is true only if the file was complete.
        return false;
    }
    // What was read is applied, also when the file stopped early.
    for (int t = 0; t < kTerrainCount; ++t) {
        const auto i = static_cast<std::size_t>(t);
        Shapes[i]->SetColour(settings.Colours[i]);
        if (NameEdits[i]) NameEdits[i]->setText(QString::fromStdString(settings.Names[i]));
    }
    return complete;
}

void TProjParms::SaveConfigFile(const std::string& fileName) {
    const TTerrainSettings settings = ShownTerrains();
    try {
        WriteTerrainConfig(fileName, settings);
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
    }
}

void TProjParms::LoadClick() {
    FileDialogOptions options;
    options.filter = "Config|*.cfg";
    options.fileMustExist = true;
    if (const auto chosen = Ui().OpenFile(options)) LoadConfigFile(chosen->fileName);
}

void TProjParms::SaveClick() {
    FileDialogOptions options;
    options.defaultExt = "cfg";
    options.filter = "Config|*.cfg";
    options.overwritePrompt = true;
    if (const auto chosen = Ui().SaveFile(options)) SaveConfigFile(chosen->fileName);
}

void TProjParms::DefaultsClick() {
    for (int t = 0; t < kTerrainCount; ++t) {
        const auto i = static_cast<std::size_t>(t);
        Shapes[i]->SetColour(t < 8 ? kDefaultTerrainColours[i] : 0x808080);
        if (NameEdits[i]) {
            char name[16];
            // Numbering starts at terrain 8, which becomes _User01 because 8 - 7 = 1. Only the
            // controls change here; the header follows in WriteBack.
            std::snprintf(name, sizeof name, "_User%02d", t - 7);
            NameEdits[i]->setText(name);
        }
    }
}

// The thicker outline is the only mark of the selection, so the old shape is thinned before the
// new one is widened. In this order, clicking the selected shape again leaves it marked.
void TProjParms::SelectShape(TColourShape* shape) {
    if (SelectedShape) SelectedShape->SetPenWidth(1);
    shape->SetPenWidth(2);
    SelectedShape = shape;
}

void TProjParms::SetTerrainButClick() {
    // No shape is selected until the user clicks one, hence both tests of the pointer; the colour
    // dialog then opens on 0.
    const auto colour = Ui().ChooseColour(SelectedShape ? SelectedShape->Colour() : 0, true);
    if (colour && SelectedShape) SelectedShape->SetColour(*colour);
}

void TProjParms::GridColorButtonClick() {
    if (const auto colour = Ui().ChooseColour(GridColorShape->Colour(), false)) GridColorShape->SetColour(*colour);
}

void TProjParms::SetBackgroundButtonClick() {
    if (const auto colour = Ui().ChooseColour(BackgroundShape->Colour(), false)) {
        BackgroundShape->SetColour(*colour);
    }
}

void TProjParms::VistaColourButClick() {
    int down = -1;
    // The exclusive button group leaves at most one swatch pressed, so the last hit is the only
    // one.
    for (int k = 0; k < 12; ++k) {
        if (VistaSwatches[static_cast<std::size_t>(k)]->isChecked()) down = k;
    }
    if (down < 0) return;
    TColourShape* shape = VistaShapes[static_cast<std::size_t>(down)];
    if (const auto colour = Ui().ChooseColour(shape->Colour(), true)) shape->SetColour(*colour);
}

void TProjParms::VistaSwatchClick(int index) {
    if (SpreadCheck->isChecked()) {
        std::array<std::uint32_t, 12> colours{};
        for (std::size_t k = 0; k < 12; ++k) colours[k] = VistaShapes[k]->Colour();
        // The spread runs between the clicked swatch and the one clicked before it. SelectedSwatch
        // must therefore still hold the earlier index here, and is moved on only at the end,
        // whether or not colours were spread.
        SpreadVistaColours(colours, index, SelectedSwatch);
        for (std::size_t k = 0; k < 12; ++k) VistaShapes[k]->SetColour(colours[k]);
    }
    SelectedSwatch = index;
}

void TProjParms::TreeLineChange() {
    if (filling_) return;
    const int limited = LimitTreeLine(TreeLine->value(), SnowLine->value());
    // Setting the value runs this slot again. That ends as soon as LimitTreeLine returns the value
    // unchanged, and the comparison avoids a needless second set. SnowLineChange does the same
    // from the other side, so the line being moved is the one that gives way.
    if (limited != TreeLine->value()) TreeLine->setValue(limited);
}

void TProjParms::SnowLineChange() {
    if (filling_) return;
    const int limited = LimitSnowLine(SnowLine->value(), TreeLine->value());
    if (limited != SnowLine->value()) SnowLine->setValue(limited);
}

void TProjParms::ShowHintsClick() {
    try {
        TWinRegistry(kAnimatorKey).WriteBool("General", "ShowHints", ShowHints->isChecked());
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
    }
    // Takes effect at once for the running program, even when the registry could not be written.
    // The failure only means the choice was not stored there.
    HintSwitch::Instance().show = ShowHints->isChecked();
}

void TProjParms::ShowProgressClick() {
    // Only the registry is written here. The renderer gets the switch in WriteBack, so after
    // Cancel the stored choice can differ from the one in use.
    try {
        TWinRegistry(kAnimatorKey).WriteBool("General", "ShowProgress", ShowProgress->isChecked());
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
    }
}

// With no row selected, currentRow is -1 and counts as row 0, so the result is at least 2 and can
// serve as an index into the actor arrays.
int TProjParms::SelectedTerrain() const { return std::max(TerrainList->currentRow(), 0) + 2; }

void TProjParms::GetPOVClick() {
    FileDialogOptions options;
    options.filter = "Povray (3D Actor)|*.POV|Bitmap (2D Actor)|*.BMP";
    options.fileMustExist = true;
    const auto chosen = Ui().OpenFile(options);
    if (!chosen) return;
    const std::filesystem::path path(chosen->fileName);
    try {
        // Folder and name part ways here: the folder is common to all actors and goes to the
        // registry at once, while the name waits in DlgActorFiles until WriteBack. If the registry
        // write fails, the name is still taken.
        TWinRegistry(kAnimatorKey).WriteString("General", "ActorDirectory", path.parent_path().string());
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
    }
    // The name keeps its case: file names here are case-sensitive.
    const std::string name = Cut(path.filename().string(), 16);
    POVFile->setText(QString::fromStdString(name));
    DlgActorFiles[static_cast<std::size_t>(SelectedTerrain())] = name;
}

void TProjParms::TerrainListClick() {
    if (filling_) return;
    const auto t = static_cast<std::size_t>(SelectedTerrain());
    const TTerrainActor actor = DlgTerrainActors[t];
    // Raised while one terrain's settings are shown. Otherwise the first spin box to change would
    // make ActorSettingsChange store a mix of the new terrain's height and the previous one's
    // other controls.
    filling_ = true;
    POVFile->setText(QString::fromStdString(DlgActorFiles[t]));
    DrawActor->setChecked(displayDepth_ > 8 && actor.DrawActor != 0);
    ActorHeight->setValue(actor.ActorHeight);
    RandomActor->setChecked(displayDepth_ > 8 && actor.RandomPlace != 0);
    StandardTerrain->setChecked(displayDepth_ > 8 && actor.StandardTerrain != 0);
    ActorDensitySpin->setValue(actor.Density);
    filling_ = false;
}

// Writes all five controls into the dialog's copy for the selected terrain, whichever of them
// changed. The header is not touched before WriteBack.
void TProjParms::ActorSettingsChange() {
    if (filling_) return;
    TTerrainActor& actor = DlgTerrainActors[static_cast<std::size_t>(SelectedTerrain())];
    actor.DrawActor = DrawActor->isChecked() ? 1 : 0;
    actor.ActorHeight = static_cast<std::int16_t>(ActorHeight->value());
    actor.RandomPlace = RandomActor->isChecked() ? 1 : 0;
    actor.StandardTerrain = StandardTerrain->isChecked() ? 1 : 0;
    actor.Density = static_cast<std::int8_t>(ActorDensitySpin->value());
}

void TProjParms::ScaleSliderChange() {
    // The text is set even while Fill runs; only the preview waits. Slider 50 reads 100% and gives
    // the preview a scale of 50 * 0.02 = 1.0.
    ScaleSliderEdit->setText(QString::number(ScaleSlider->value() * 2) + "%");
    if (filling_) return;
    PreviewNet->Net.Header.VerticalScale = ScaleSlider->value() * 0.02;
    PreviewNet->update();
}

void TProjParms::PerspectiveSliderChange() {
    PerspectiveSliderEdit->setText(QString::number(PerspectiveSlider->value()) + "%");
    if (filling_) return;
    PreviewNet->Net.Header.Perspective = PerspectiveSlider->value() * 0.01;
    PreviewNet->update();
}

void TProjParms::ShadingDensityChange() {
    ShadingDensityEdit->setText(QString::number(ShadingDensity->value()) + "%");
}

void TProjParms::ShadingContrastChange() {
    // The slider's 0 to 100 is shown as -100% to 100%, so its middle, 50, reads 0%. The header
    // stores the slider value, not this figure.
    ShadingContrastEdit->setText(QString::number(ShadingContrast->value() * 2 - 100) + "%");
}

void TProjParms::SnowLevelChange() { SnowLevelEdit->setText(QString::number(SnowLevel->value()) + "%"); }

void TProjParms::RoughnessChange() { RoughnessEdit->setText(QString::number(Roughness->value())); }

void TProjParms::MistLevelChange() { MistEdit->setText(QString::number(5000 - MistLevel->value())); }

void TProjParms::GradientChange(int position) {
    GradientValueEdit->setText(QString::number(position));
    // Not held back by filling_: it touches only the swatch and the value text, so drawing it from
    // half-filled sliders does no harm, and Fill draws it once more at the end.
    DrawGradient();
}

void TProjParms::DrawGradient() {
    const int w = GradImage->width(), h = GradImage->height();
    // One row more than the label is high, because the loop runs from 0 to h inclusive: row 0 gets
    // t = 1 and row h gets t = 0.
    QPixmap picture(w, h + 1);
    QPainter painter(&picture);
    for (int i = 0; i <= h; ++i) {
        const double t = h > 0 ? static_cast<double>(h - i) / h : 0;
        int channel[3];
        for (int k = 0; k < 3; ++k) {
            const auto c = static_cast<std::size_t>(k);
            // Position 50 becomes 1 - 50 * 0.02 = 0, so positions 0 to 100 run from 1 down to -1.
            // Intensity 100 becomes 1.0 and breadth 20 becomes 1.0. The result is clamped because
            // QColor accepts only 0 to 255.
            channel[k] = std::clamp(GradientChannel(std::max(Function[c]->currentIndex(), 0), t,
                                                    1 - Pos[c]->value() * 0.02, Intensity[c]->value() * 0.01,
                                                    Breadth[c]->value() * 0.05),
                                    0, 255);
        }
        painter.setPen(QColor(channel[0], channel[1], channel[2]));
        painter.drawLine(0, i, w, i);
    }
    // The painter must be finished with the pixmap before the label takes it.
    painter.end();
    GradImage->setPixmap(picture);
}

void TProjParms::DefaultGradButtonClick() {
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        Pos[i]->setValue(50);
        Intensity[i]->setValue(100);
        Breadth[i]->setValue(20);
    }
    // Sliders already at their defaults send no signal, so the swatch is drawn here in any case.
    // The functions chosen in the lists are not reset.
    DrawGradient();
}

void TProjParms::SetProjDefaultsClick() {
    // Both stand for 100%. The sliders' own signals update the texts and the preview, so nothing
    // more is needed here.
    ScaleSlider->setValue(50);
    PerspectiveSlider->setValue(100);
}

void TProjParms::LightChange() {
    // Both values are written together, so without this test setting the altitude in Fill would
    // also put the previous map's azimuth into the preview for a moment.
    if (filling_) return;
    PreviewNet->Net.Header.LightAltitude = static_cast<std::int16_t>(LightAlt->value());
    PreviewNet->Net.Header.LightAzimuth = static_cast<std::int16_t>(LightAz->value());
    PreviewNet->update();
}

void TProjParms::ViewAltChange() {
    if (filling_) return;
    // Converts the map's units back to world height with the ZScale from Fill and drops the
    // fraction: 101 at a scale of 0.3 gives 30. WriteBack later takes this value, not the one in
    // the spin box.
    PreviewNet->Net.Header.Camera.Z = std::trunc(ViewAlt->value() * ZScale);
    PreviewNet->update();
}

void TProjParms::TargetAltChange() {
    if (filling_) return;
    PreviewNet->Net.Header.Target.Z = std::trunc(TargetAlt->value() * ZScale);
    PreviewNet->update();
}

void TProjParms::SetTargetPos(int x, int y) {
    TargetPlanPos = QPoint(x, y);
    // Only X and Y are replaced; the height stays under the control of TargetAlt. The mark keeps
    // the clicked pixel itself, so it appears exactly where the user pressed.
    PlanClickToWorld(Geometry(), x, y, PreviewNet->Net.Header.Target.X, PreviewNet->Net.Header.Target.Y);
    LocPaintBox->update();
    PreviewNet->update();
}

void TProjParms::SetCameraPos(int x, int y) {
    CameraPlanPos = QPoint(x, y);
    PlanClickToWorld(Geometry(), x, y, PreviewNet->Net.Header.Camera.X, PreviewNet->Net.Header.Camera.Y);
    // The marks and the preview are separate widgets, so each has to be told to repaint.
    LocPaintBox->update();
    PreviewNet->update();
}

}  // namespace suite
