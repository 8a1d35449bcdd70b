// The main window's controls and menus, and its start-up.
#include "terrain/editor/forms/Tolvan.h"

#include "terrain/editor/forms/ImportDialogs.h"

#include <tuple>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/NamedControl.h"
#include "platform/ui/UiServices.h"
#include "terrain/editor/forms/AboutTolvan.h"
#include "terrain/editor/forms/DefineNetHost.h"
#include "terrain/editor/forms/Swatch.h"

namespace suite {

namespace {

// The object name, the text on the button's face and its tool tip.
struct ButtonText {
    const char* name;
    const char* glyph;
    const char* hint;
};

// The order fixes the tool numbers: BuildToolPanel gives entry i the tool i + 1, so LevelButton at
// index 4 selects tool 5. Moving or inserting a row changes what the buttons after it select.
constexpr ButtonText kToolButtons[11] = {
    {"SpotButton", "H", "Spot height"},
    {"DefaultSpotButton", "H=", "Default height"},
    {"ManContourButton", "C", "Manual contour trace"},
    {"AutoContourButton", "CA", "Auto contour trace"},
    {"LevelButton", "L", "Area heights level"},
    {"InterpolateButton", "I", "Interpolate heights"},
    {"TerrainButton", "T", "Spot terrain"},
    {"AreaTerrainButton", "TA", "Area terrain"},
    {"LochButton", "F", "Flood"},
    {"ObjectButton", "O", "Edit objects"},
    {"SectionButton", "X", "Cross Section"},
};

// Runs parallel to kShapeOfButton below; the two must be changed together. BuildObjectsPage also
// relies on SelectButton being the last entry, index 5.
constexpr ButtonText kShapeButtons[6] = {
    {"PenButton", "Pen", "Freehand pen"},       {"LineButton", "Line", "Straight line"},
    {"SegLineButton", "Seg", "Segmented line"}, {"EllipseButton", "Ell", "Ellipse"},
    {"SymbolButton", "Sym", "Symbol"},          {"SelectButton", "Sel", "Select object"},
};
// The shape each button chooses, in button order.
constexpr int kShapeOfButton[6] = {osPen, osLine, osSegmentedLine, osEllipse, osSymbol, osSelect};

// Packs a colour as 0x00BBGGRR, the form TShape takes: Rgb(255, 0, 0) is 0x0000FF and Rgb(0, 0,
// 255) is 0xFF0000.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
constexpr std::uint32_t kGray = Rgb(128, 128, 128), kSilver = Rgb(192, 192, 192), kTeal = Rgb(0, 128, 128),
                        kLime = Rgb(0, 255, 0), kGreen = Rgb(0, 128, 0), kOlive = Rgb(128, 128, 0),
                        kYellow = Rgb(255, 255, 0), kRed = Rgb(255, 0, 0), kMaroon = Rgb(128, 0, 0),
                        kPurple = Rgb(128, 0, 128), kFuchsia = Rgb(255, 0, 255), kAqua = Rgb(0, 255, 255),
                        kBlue = Rgb(0, 0, 255), kNavy = Rgb(0, 0, 128), kBlack = 0, kWhite = Rgb(255, 255, 255);
// Shown four to a row, so the first four colours form the top row of the pen palette.
constexpr std::uint32_t kPenColours[16] = {kGray,  kSilver, kTeal,   kLime, kMaroon, kPurple, kFuchsia, kAqua,
                                           kGreen, kOlive,  kYellow, kRed,  kBlue,   kNavy,   kBlack,   kWhite};

// The button is an ordinary push button at first; the tool and shape palettes make theirs
// checkable afterwards. Its parent comes from the layout it is added to.
QToolButton* SpeedButton(const ButtonText& text) {
    auto* button = Named<QToolButton>(text.name);
    button->setText(text.glyph);
    button->setToolTip(text.hint);
    button->setAutoRaise(true);
    button->setMinimumSize(30, 30);
    return button;
}

QLabel* ReadOut(const char* name) {
    auto* label = Named<QLabel>(name, "000");
    QFont font = label->font();
    font.setPointSize(11);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet("color: green");
    return label;
}

}  // namespace

// The order of the steps matters. The menus come first because the tool panel hands
// DefNetPopupMenu to the object tool, the pages exist before anything reads their controls, and
// FormCreate comes last because it uses the finished controls and creates the first map.
TTolvanForm::TTolvanForm(const std::vector<std::string>& arguments, QWidget* parent) : QMainWindow(parent) {
    setObjectName("TolvanForm");
    setWindowTitle("Tolvan - International Edition");
    resize(761, 629);
    BuildMenus();

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolPanel();
    layout->addWidget(ToolPanel);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    PageControl1 = Named<QTabWidget>("PageControl1");
    PageControl1->addTab(BuildHeightsPage(), "Heights");
    PageControl1->addTab(BuildTerrainsPage(), "Terrains");
    PageControl1->addTab(BuildObjectsPage(), "Objects");
    PageControl1->addTab(BuildMapPage(), "Map");
    // Opens on the Map page, the fourth one added.
    PageControl1->setCurrentIndex(3);
    // Four pages side by side in the narrow palette.
    PageControl1->setUsesScrollButtons(false);
    QFont tabFont = PageControl1->tabBar()->font();
    tabFont.setPointSizeF(tabFont.pointSizeF() * 0.8);
    PageControl1->tabBar()->setFont(tabFont);
    PageControl1->setStyleSheet("QTabBar::tab { padding: 3px 1px; }");
    auto* palettePanel = Named<QWidget>("PalettePanel");
    auto* paletteLayout = new QVBoxLayout(palettePanel);
    paletteLayout->setContentsMargins(2, 2, 2, 2);
    paletteLayout->addWidget(PageControl1);
    paletteLayout->addStretch();
    PaletteScrollBox = Named<QScrollArea>("PaletteScrollBox");
    PaletteScrollBox->setWidget(palettePanel);
    // The panel follows the size of the visible area. With the horizontal bar off, contents wider
    // than the fixed 173 pixels would be cut off rather than scrolled.
    PaletteScrollBox->setWidgetResizable(true);
    PaletteScrollBox->setFixedWidth(173);
    PaletteScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(PaletteScrollBox);

    // The host refers to DefineNet and does not replace it: tools and settings go to DefineNet
    // directly, while the host is the widget placed in the scroll box. This ties their lifetimes
    // together, as the destructor shows.
    DefineNetHost = new TDefineNetHost(DefineNet);
    CanvasScrollBox = MakeCanvasScrollBox(DefineNetHost);
    // The stretch of 1 gives the canvas all the width that the fixed palette leaves.
    body->addWidget(CanvasScrollBox, 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);

    registered_ = std::make_unique<TRegisteredForm>(*this);
    // Imports create maps through the same CreateMap that FormCreate uses. The lambda holds a
    // plain pointer to this window, so the import host must not outlive it.
    importDialogs_ = std::make_unique<TImportDialogs>(
        this, [this](int units, int columns, int rows, double spacing) { return CreateMap(units, columns, rows, spacing); });
    FormCreate(arguments);
}

// Qt deletes child widgets in the base class destructor, after this class's members are gone. Left
// to Qt, the host inside CanvasScrollBox would still exist when its view had been destroyed.
// Deleting the box here also removes it from its parent, so it is not deleted twice.
TTolvanForm::~TTolvanForm() {
    // The view's host goes before the view it shows.
    delete CanvasScrollBox;
}

void TTolvanForm::BuildMenus() {
    // Adds one entry, names it and connects it to a slot of this window. The action is returned so
    // that it can be changed later, as Undo is below.
    auto action = [this](QMenu* menu, const char* name, const char* text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu("&File");
    NewMap = action(file, "NewMap", "&New", &TTolvanForm::NewMapClick);
    OpenMap = action(file, "OpenMap", "&Open...", &TTolvanForm::OpenMapClick);
    SaveMap = action(file, "SaveMap", "&Save", &TTolvanForm::SaveMapClick);
    SaveAsMap = action(file, "SaveAsMap", "Save &As...", &TTolvanForm::SaveAsMapClick);
    file->addSeparator();
    ExitTolvan = action(file, "ExitTolvan", "E&xit", &TTolvanForm::ExitTolvanClick);
    QMenu* edit = menuBar()->addMenu("&Edit");
    Undo = action(edit, "Undo", "&Undo", &TTolvanForm::UndoClick);
    Undo->setShortcut(QKeySequence("Ctrl+Z"));
    // A disabled action ignores its shortcut too, so Ctrl+Z does nothing until Undo is enabled.
    Undo->setEnabled(false);
    QMenu* tools = menuBar()->addMenu("&Tools");
    Import = action(tools, "Import", "&Import...", &TTolvanForm::ImportClick);
    ExportData = action(tools, "ExportData", "&Export...", &TTolvanForm::ExportDataClick);
    ColourSettings = action(tools, "ColourSettings", "Edit Terrains...", &TTolvanForm::ColourSettingsClick);
    QMenu* help = menuBar()->addMenu("&Help");
    Contents1 = action(help, "Contents1", "&Contents", &TTolvanForm::Contents1Click);
    AboutTolvan = action(help, "AboutTolvan", "&About...", &TTolvanForm::AboutTolvanClick);

    // The object tool's popup menu; its commands belong to the object tool.
    DefNetPopupMenu = Named<TPopupMenu>("DefNetPopupMenu", this);
    using Operation = void (TDefineNet::*)();
    // Each command is stored as a pointer to a TDefineNet method, so one loop can connect all
    // four. The first entry spells out the tuple type and the others are converted to it. The menu
    // is only filled here; it reaches DefineNet when the object tool is chosen.
    for (auto [name, text, operation] :
         {std::tuple{"SendObjToBack", "Send to back", Operation{&TDefineNet::SendObjectToBack}},
          {"BringObjToFront", "Bring to front", Operation{&TDefineNet::BringObjectToFront}},
          {"UpdateProperties", "Update properties", Operation{&TDefineNet::UpdateSelectedProperties}},
          {"DeleteOverlay", "Delete", Operation{&TDefineNet::DeleteSelectedObject}}}) {
        QAction* a = DefNetPopupMenu->addAction(text);
        a->setObjectName(name);
        // The initialiser in the capture copies the method pointer into the lambda, which outlives
        // the loop variable. It is also needed because C++17 does not allow a structured binding
        // to be captured by its name alone.
        connect(a, &QAction::triggered, this, [this, operation = operation] { (DefineNet.*operation)(); });
    }
}

void TTolvanForm::BuildToolPanel() {
    ToolPanel = Named<QFrame>("ToolPanel");
    ToolPanel->setFixedHeight(41);
    auto* row = new QHBoxLayout(ToolPanel);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(1);
    ZoomInButton = SpeedButton({"ZoomInButton", "+", "Zoom in"});
    ZoomOutButton = SpeedButton({"ZoomOutButton", "-", "Zoom out"});
    FlipZoomButton = SpeedButton({"FlipZoomButton", "<>", "Toggle magnification"});
    RedrawButton = SpeedButton({"RedrawButton", "R", "Redraw"});
    LoadBMPButton = SpeedButton({"LoadBMPButton", "BMP", "Load background BMP"});
    connect(ZoomInButton, &QToolButton::clicked, this, &TTolvanForm::ZoomInButtonClick);
    connect(ZoomOutButton, &QToolButton::clicked, this, &TTolvanForm::ZoomOutButtonClick);
    connect(FlipZoomButton, &QToolButton::clicked, this, &TTolvanForm::FlipZoomButtonClick);
    connect(RedrawButton, &QToolButton::clicked, this, &TTolvanForm::RedrawButtonClick);
    connect(LoadBMPButton, &QToolButton::clicked, this, &TTolvanForm::LoadBMPButtonClick);
    // These five act once per click and are not part of the exclusive group made below.
    for (QToolButton* b : {ZoomInButton, ZoomOutButton, FlipZoomButton, RedrawButton, LoadBMPButton}) row->addWidget(b);
    row->addSpacing(8);
    // A QButtonGroup is exclusive by default, so choosing one tool releases the one chosen before.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 11; ++i) {
        QToolButton* button = SpeedButton(kToolButtons[i]);
        button->setCheckable(true);
        group->addButton(button);
        ToolButtons[static_cast<std::size_t>(i)] = button;
        row->addWidget(button);
        // Tool numbers start at 1 while the array starts at 0: SpotButton, index 0, is tool 1 and
        // SectionButton, index 10, is tool 11.
        const int tool = i + 1;
        connect(button, &QToolButton::clicked, this, [this, tool] {
            // Only the object tool receives the popup menu; the others pass null. The pointer is
            // read at the click, by which time BuildMenus has set it.
            DefineNet.SetTool(tool, tool == etObject ? DefNetPopupMenu : nullptr);
        });
    }
    // This only shows the first button as pressed, since setChecked does not emit clicked. The
    // tool itself is set in FormCreate, and the two must agree.
    ToolButtons[0]->setChecked(true);
    row->addStretch();
    auto* bevel = Named<QFrame>("Bevel1");
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* readOut = new QHBoxLayout(bevel);
    readOut->setContentsMargins(6, 0, 6, 0);
    // The three read-outs stand side by side with colons between them and start as 000:000:000.
    XPosition = ReadOut("XPosition");
    YPosition = ReadOut("YPosition");
    ZPosition = ReadOut("ZPosition");
    readOut->addWidget(XPosition);
    readOut->addWidget(new QLabel(":"));
    readOut->addWidget(YPosition);
    readOut->addWidget(new QLabel(":"));
    readOut->addWidget(ZPosition);
    row->addWidget(bevel);
}

QWidget* TTolvanForm::BuildHeightsPage() {
    auto* page = Named<QWidget>("HeightsSheet");
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(1);
    // From the top band down, then the null swatch.
    for (int i = 0; i < 16; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Object names count from 1 and the arrays from 0, so HeightShape1 is HeightShapes[0].
        auto* shape = Named<TShape>(("HeightShape" + std::to_string(i + 1)).c_str());
        // The band colours are read backwards: row 0 takes colour 14 and row 14 takes colour 0.
        // Row 15 is no band and is plain white.
        shape->SetBrushColour(i < 15 ? kHeightBandColours[static_cast<std::size_t>(14 - i)] : kWhite);
        if (i == 15) shape->setToolTip("Null");
        shape->setFixedSize(24, 14);
        auto* label = Named<QLabel>(("HeightLabel" + std::to_string(i + 1)).c_str(), i == 15 ? "Null" : "");
        HeightShapes[at] = shape;
        HeightLabels[at] = label;
        grid->addWidget(shape, i, 0);
        grid->addWidget(label, i, 1);
    }
    MaxHeightSpin = Named<QSpinBox>("MaxHeightSpin");
    MaxHeightSpin->setRange(0, 32000);
    MaxHeightSpin->setSingleStep(100);
    MaxHeightSpin->setValue(1000);
    MinHeightSpin = Named<QSpinBox>("MinHeightSpin");
    MinHeightSpin->setRange(-1000, 32000);
    MinHeightSpin->setSingleStep(100);
    MinHeightSpin->setValue(0);
    // The legend fills grid rows 0 to 15, so the limits start at row 16; another band would have
    // to move them down.
    grid->addWidget(new QLabel("Max Height"), 16, 0, 1, 2);
    grid->addWidget(MaxHeightSpin, 17, 0, 1, 2);
    grid->addWidget(new QLabel("Min Height"), 18, 0, 1, 2);
    grid->addWidget(MinHeightSpin, 19, 0, 1, 2);
    // A limit takes effect when typed in full (Enter, leaving the field or
    // the arrows), not at every digit on the way.
    MaxHeightSpin->setKeyboardTracking(false);
    MinHeightSpin->setKeyboardTracking(false);
    // Connected after the starting limits of 1000 and 0 are set, so the change handlers do not run
    // while the window is still being built.
    connect(MaxHeightSpin, &QSpinBox::valueChanged, this, &TTolvanForm::MaxHeightSpinChange);
    connect(MinHeightSpin, &QSpinBox::valueChanged, this, &TTolvanForm::MinHeightSpinChange);
    return page;
}

QWidget* TTolvanForm::BuildTerrainsPage() {
    auto* page = Named<QWidget>("TerrainsSheet");
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(1);
    for (int i = 0; i < kTerrainCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Unlike the height shapes, these are named from 0, so the number in the name is the
        // terrain index itself. The swatches get no colour and the labels no text here.
        auto* shape = Named<TShape>(("TerShape" + std::to_string(i)).c_str());
        shape->setFixedSize(24, 14);
        auto* label = Named<QLabel>(("TerLabel" + std::to_string(i)).c_str());
        TerShapes[at] = shape;
        TerLabels[at] = label;
        grid->addWidget(shape, i, 0);
        grid->addWidget(label, i, 1);
        // i is captured by value, so each swatch keeps its own terrain index after the loop has
        // ended.
        connect(shape, &TShape::MouseUp, this, [this, i] { SelectTerrain(i); });
    }
    auto* edit = Named<QPushButton>("EditTerrainsButton", "Edit Terrains");
    connect(edit, &QPushButton::clicked, this, &TTolvanForm::EditTerrainsButtonClick);
    EditTerrainsButton = edit;
    // The rows below the list are counted from kTerrainCount, so they move along if the number of
    // terrains changes.
    grid->addWidget(edit, kTerrainCount, 0, 1, 2);
    auto* selected = Named<QGroupBox>("GroupBox5", "Selected Terrain");
    SelectTerrainLabel = Named<QLabel>("SelectTerrainLabel", "Water");
    (new QVBoxLayout(selected))->addWidget(SelectTerrainLabel);
    grid->addWidget(selected, kTerrainCount + 1, 0, 1, 2);
    return page;
}

QWidget* TTolvanForm::BuildObjectsPage() {
    auto* page = Named<QWidget>("ObjectsSheet");
    auto* column = new QVBoxLayout(page);
    auto* colours = Named<QGroupBox>("GroupBox1", "Pen Colour");
    auto* colourGrid = new QGridLayout(colours);
    colourGrid->setSpacing(2);
    for (int i = 0; i < 16; ++i) {
        auto* shape = Named<TShape>(("LineColShape" + std::to_string(i + 1)).c_str());
        shape->SetBrushColour(kPenColours[i]);
        shape->setFixedSize(22, 16);
        LineColShapes[static_cast<std::size_t>(i)] = shape;
        colourGrid->addWidget(shape, i / 4, i % 4);
        // The colour is read from the swatch at the click instead of being stored in the lambda,
        // so it is the colour the user sees even if the swatch has been recoloured.
        connect(shape, &TShape::MouseUp, this, [this, shape] { SetPenColour(shape->BrushColour()); });
    }
    column->addWidget(colours);
    auto* widths = Named<QGroupBox>("GroupBox2", "Line Width");
    auto* widthColumn = new QVBoxLayout(widths);
    for (int i = 0; i < 5; ++i) {
        auto* shape = Named<TShape>(("LineWidthShape" + std::to_string(i + 1)).c_str());
        shape->SetBrushColour(kBlack);
        shape->SetPenClear(true);
        // Each bar is a picture of its own width: bar 3 is 3 pixels high and selects width 3. The
        // fixed size also replaces the minimum height of 10 that TShape sets, which would
        // otherwise make all five bars equally thick.
        shape->setFixedSize(100, i + 1);
        LineWidthShapes[static_cast<std::size_t>(i)] = shape;
        widthColumn->addWidget(shape);
        connect(shape, &TShape::MouseUp, this, [this, i] { SetPenWidth(i + 1); });
    }
    column->addWidget(widths);
    auto* shapes = Named<QGroupBox>("GroupBox3", "Shape");
    auto* shapeGrid = new QGridLayout(shapes);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        QToolButton* button = SpeedButton(kShapeButtons[i]);
        button->setCheckable(true);
        group->addButton(button);
        ShapeButtons[static_cast<std::size_t>(i)] = button;
        shapeGrid->addWidget(button, i / 3, i % 3);
        // The button's position is translated to a shape constant, so the buttons can be arranged
        // without regard to the values of the constants.
        const int shape = kShapeOfButton[i];
        connect(button, &QToolButton::clicked, this, [this, shape] { DefineNet.SetObjectShape(shape); });
    }
    // Index 5 is SelectButton. As with the tools, this only shows it as pressed; FormCreate sets
    // osSelect to match.
    ShapeButtons[5]->setChecked(true);
    column->addWidget(shapes);
    auto* sample = Named<QGroupBox>("GroupBox4", "Sample");
    auto* samplePanel = Named<QFrame>("SamplePanel");
    samplePanel->setStyleSheet("background: white");
    samplePanel->setFixedHeight(24);
    // The sample is a child of the white panel but is in no layout, so its place and size have to
    // be set by code. Its clear pen leaves a plain bar without a border.
    LineSampleShape = Named<TShape>("LineSampleShape", samplePanel);
    LineSampleShape->SetPenClear(true);
    (new QVBoxLayout(sample))->addWidget(samplePanel);
    column->addWidget(sample);
    column->addStretch();
    return page;
}

QWidget* TTolvanForm::BuildMapPage() {
    auto* page = Named<QWidget>("MapSheet");
    auto* column = new QVBoxLayout(page);
    auto* show = Named<QGroupBox>("ShowGroup", "Show");
    auto* showColumn = new QVBoxLayout(show);
    HeightsCheck = Named<QCheckBox>("HeightsCheck", "Heights");
    TerrainCheck = Named<QCheckBox>("TerrainCheck", "Terrains");
    ObjectsCheck = Named<QCheckBox>("ObjectsCheck", "Objects");
    BackCheck = Named<QCheckBox>("BackCheck", "Background");
    for (QCheckBox* box : {HeightsCheck, TerrainCheck, ObjectsCheck, BackCheck}) {
        box->setChecked(true);
        showColumn->addWidget(box);
        // clicked is used, so setting a box from code does not run DisplayCheckClick; code that
        // does so has to refresh the display itself.
        connect(box, &QCheckBox::clicked, this, &TTolvanForm::DisplayCheckClick);
    }
    column->addWidget(show);
    auto* facts = Named<QGroupBox>("MapDefinitionGroup", "Map Definition");
    auto* factGrid = new QGridLayout(facts);
    // The three fact labels start empty; only their captions are fixed text.
    MapSizeLabel = Named<QLabel>("MapSizeLabel");
    GridSpacingLabel = Named<QLabel>("GridSpacingLabel");
    GridSizeLabel = Named<QLabel>("GridSizeLabel");
    factGrid->addWidget(new QLabel("Map Size"), 0, 0);
    factGrid->addWidget(MapSizeLabel, 1, 0);
    factGrid->addWidget(new QLabel("Grid spacing"), 2, 0);
    factGrid->addWidget(GridSpacingLabel, 3, 0);
    factGrid->addWidget(new QLabel("Grid size"), 4, 0);
    factGrid->addWidget(GridSizeLabel, 5, 0);
    column->addWidget(facts);
    auto* trace = Named<QGroupBox>("TraceGroup", "Trace Parameters");
    auto* traceColumn = new QVBoxLayout(trace);
    DensityEdit = Named<QSpinBox>("DensityEdit");
    DensityEdit->setRange(1, 99);
    DensityEdit->setValue(3);
    AutoToleranceBar = Named<QSlider>("AutoToleranceBar", Qt::Horizontal);
    AutoToleranceBar->setRange(0, 100);
    AutoToleranceBar->setTickInterval(5);
    AutoToleranceBar->setTickPosition(QSlider::TicksBelow);
    AutoToleranceBar->setValue(50);
    traceColumn->addWidget(new QLabel("Density"));
    traceColumn->addWidget(DensityEdit);
    traceColumn->addWidget(new QLabel("Colour Tolerance"));
    traceColumn->addWidget(AutoToleranceBar);
    // Both controls are connected after their starting values are set, so building the page does
    // not call DefineNet. The density box keeps keyboard tracking on, unlike the height limits:
    // typing 25 over the old number passes 2 and then 25.
    connect(DensityEdit, &QSpinBox::valueChanged, this, [this](int value) { DefineNet.SetDensity(value); });
    // The slider reports while it is being dragged, not just when it is let go, so DefineNet
    // receives the values on the way as well.
    connect(AutoToleranceBar, &QSlider::valueChanged, this,
            [this](int value) { DefineNet.SetAutoTolerance(value); });
    column->addWidget(trace);
    column->addStretch();
    return page;
}

// Brings the finished controls and DefineNet to a common starting state, creates the first map and
// then loads a map named on the command line, if there is one. It is called once, at the end of
// the constructor.
void TTolvanForm::FormCreate(const std::vector<std::string>& arguments) {
    // Shows the about box at start-up. It is modal, so nothing below runs, and the constructor
    // does not return, until the user closes it.
    AboutTolvanClick();
    UpdateHeightLegend();
    // Colour 0 is black, and width 1 is the thinnest bar of the palette.
    SetPenColour(0);
    SetPenWidth(1);
    UpdatePenSample();
    // This and the next call bring DefineNet in line with the tool and shape buttons that were
    // checked while the panels were built.
    DefineNet.SetTool(etSpotHeight, nullptr);
    DefineNet.SetObjectShape(osSelect);
    DefineNet.SelectedTerrain = 1;
    // The slider was set to 50 before it was connected, so its value has to be passed on here.
    DefineNet.SetAutoTolerance(AutoToleranceBar->value());
    alternateZoom_ = 5;
    // Gives the window a map of 51 by 51 grid points at spacing 10 even when no file was named.
    CreateMap(1, 51, 51, 10.0);
    if (arguments.empty()) return;
    // A file name with spaces may arrive as several arguments, so all of them are joined with
    // single spaces: "north" and "coast" become "north coast". Only one map can therefore be
    // named, and several spaces in a row inside an unquoted name are not restored.
    std::string name = arguments.front();
    for (std::size_t i = 1; i < arguments.size(); ++i) name += " " + arguments[i];
    LoadMap(name);
}

// Serves both the Help menu and the start-up in FormCreate. The box is a local object and is gone
// when the call returns.
void TTolvanForm::AboutTolvanClick() {
    TAboutTolvanBox about(this);
    about.exec();
}

void TTolvanForm::Contents1Click() { Ui().ShowHelp(1); }

// Goes through closeEvent, so leaving by the menu asks the same question as closing the window by
// its frame.
void TTolvanForm::ExitTolvanClick() { close(); }

void TTolvanForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open, so a refused confirmation cancels the exit and
    // leaves the map as it is.
    if (ConfirmLoseChanges()) event->accept();
    else event->ignore();
}

}  // namespace suite
