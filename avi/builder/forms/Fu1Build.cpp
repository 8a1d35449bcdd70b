// The main window's build commands: the Make AVI menu with its depths and
// colour effects, the builds from the selection and from a frame list file,
// the strip's build buttons, the video, audio and AVI name options, the
// progress panel with Cancel, and the player started on a finished AVI.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "avi/builder/JpegOptions.h"
#include "avi/builder/Tempimg.h"
#include "avi/builder/forms/DibPrint.h"
#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/LabelStatus.h"
#include "avi/builder/forms/Lbedit.h"
#include "forms/MRPanel.h"
#include "platform/ui/UiServices.h"

namespace suite {

namespace {

// Turns a click on a build item into a finished AVI. The items carry their settings as Qt
// properties, so two methods, MakeMovie and MakeMovieFromFileList, serve them all, and the strip's
// buttons simply pass on the matching menu item. Both methods settle the AVI's name, show the
// panel through SetBuilding, fill AVIOptions, ask for sound if wanted, build, report, start the
// player and hide the panel again. They share Build, whose flags are cleared before a build and
// read after it, and Settings, which decides the dialogs. CreateBuildControls and CreateBuildMenus
// must have run before the first build.
constexpr const char* kTitle = "Plivex";
constexpr const char* kAviFilter = "Video For Windows (AVI)|*.AVI|All Files (*.*)|*.*";
constexpr const char* kAudioFilter = "Wave Audio (*.WAV)|*.WAV|Audio from AVI (*.AVI)|*.AVI|All Files (*.*)|*.*";

// What a build item makes: its depth, its colour effect, and whether it
// takes the selected frames only. Kept on the item itself.
constexpr const char* kDepth = "buildDepth";
constexpr const char* kEffect = "buildEffect";
// Set on the items of SelectionMakeMenu and nowhere else; on other items the property is missing,
// and a missing property reads as false through toBool().
constexpr const char* kSelection = "buildSelection";
// Set, to false, on the two "similar images" items alone. Elsewhere it is missing, which must
// count as true, so readers have to test isValid() before they take the value.
constexpr const char* kConform = "buildConform";

// Adds an item and stores its depth and effect on it, where BuildAVI later reads them back through
// the sender. The menu owns the action. The caller still has to connect it, and to set kSelection
// or kConform where the item needs them.
QAction* BuildItem(QMenu* menu, const char* name, const QString& caption, int depth, int effect,
                   const QKeySequence& key = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    action->setProperty(kDepth, depth);
    action->setProperty(kEffect, effect);
    return action;
}

// Makes an item that shows a tick. Qt flips the tick by itself on a click, so the tick is no proof
// of the option's state; the menus set it afresh from the options each time they open.
QAction* Toggle(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(true);
    return action;
}

QString WithoutFolder(const std::string& name) { return QFileInfo(QString::fromStdString(name)).fileName(); }

// The frames' progress gauge of the panel.
class TBarGauge : public TBuildGauge {
public:
    // The bar is borrowed, not owned: it belongs to BuildPanel and has to outlive the gauge.
    explicit TBarGauge(QProgressBar* bar) : bar_(bar) {}
    void SetProgress(int percent) override {
        // The bar's range is 0 to 100, and Qt ignores a value outside it, so such a percent leaves
        // the bar where it was.
        bar_->setValue(percent);
        // Draws at once. A build keeps the main thread busy, and an ordinary update would wait
        // until the event loop runs again.
        bar_->repaint();
    }

private:
    QProgressBar* bar_;
};

// The build's effect lives for one build only.
class EffectScope {
public:
    // Keeps a reference, so the image must outlive the scope. Nothing is switched on here;
    // BuildAVI does that once the colours are chosen.
    explicit EffectScope(TDIBObject& image) : image_(image) {}
    // Runs on every way out of BuildAVI, be it a cancelled colour, an empty selection or an
    // exception thrown by the build, so the next build starts without an effect. The chosen
    // colours stay in the image, but are overwritten before an effect that needs them is switched
    // on.
    ~EffectScope() {
        image_.EffectOn = false;
        image_.EffectMode = 0;
    }
    // A copy would switch the effect off when it went out of scope, while the build was still
    // using it.
    EffectScope(const EffectScope&) = delete;
    EffectScope& operator=(const EffectScope&) = delete;

private:
    TDIBObject& image_;
};

// A colour of the colour dialog (0x00BBGGRR) as red, green and blue.
void SplitColour(std::uint32_t colour, int& red, int& green, int& blue) {
    // Red is in the lowest byte. For 0x00FF8040 this gives red 0x40 = 64, green 0x80 = 128 and
    // blue 0xFF = 255.
    red = static_cast<int>(colour & 0xFF);
    green = static_cast<int>((colour >> 8) & 0xFF);
    blue = static_cast<int>((colour >> 16) & 0xFF);
}

}  // namespace

// Adds the strip's five build buttons and makes the progress panel, which stays hidden until
// SetBuilding shows it. MRPanel1 must already have its layout, and that layout must be a
// QHBoxLayout, since it is cast without a check.
void TAVIListWnd::CreateBuildControls() {
    auto addButton = [this](const char* name, const QString& caption, const QString& hint) {
        auto* button = new QPushButton(caption, MRPanel1);
        button->setObjectName(name);
        button->setToolTip(hint);
        // A click on the strip does not take the keyboard focus away from the widget that has it.
        button->setFocusPolicy(Qt::NoFocus);
        // The equal stretch of 1 shares the spare width evenly, and the buttons stand in the order
        // in which they are added.
        static_cast<QHBoxLayout*>(MRPanel1->layout())->addWidget(button, 1);
        return button;
    };
    BtnUnknown = addButton("BtnUnknown", "?", "Make an AVI by the format of the first image.");
    BtnMono = addButton("BtnMono", "2", "Make Monochrome AVI");
    btn16 = addButton("btn16", "16", "Make 16 Color AVI");
    btn256 = addButton("btn256", "256", "Make 256 Color AVI");
    btntc = addButton("btntc", "TC", "Make True Color AVI");

    BuildPanel = new QFrame(centralWidget());
    BuildPanel->setObjectName("BuildPanel");
    BuildPanel->setFrameShape(QFrame::Panel);
    BuildPanel->setFrameShadow(QFrame::Raised);
    BuildPanel->setAutoFillBackground(true);
    // The program's own colours, set role by role: a palette taken as it is
    // would give way to the black of the window behind the panel, and the
    // panel's captions would be black on black.
    QPalette panelColours = QApplication::palette();
    // Giving a role the colour it already has is not idle: it marks the role as set on this
    // palette, and a set role is not replaced by the parent's colour.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text})
        panelColours.setColor(role, panelColours.color(role));
    BuildPanel->setPalette(panelColours);
    auto* layout = new QVBoxLayout(BuildPanel);
    layout->setContentsMargins(12, 12, 12, 12);
    // Makes a bold, centred caption, adds it to the layout and appends its status wrapper to
    // buildLabels_. The order of the calls therefore fixes both the place on the panel and the
    // index used for BuildStatus below.
    auto label = [this, layout](const char* name) {
        auto* l = new QLabel(BuildPanel);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        layout->addWidget(l);
        buildLabels_.push_back(std::make_unique<TLabelStatus>(l));
        return l;
    };
    layout->addStretch(1);
    FileNameLabel = label("FileNameLabel");
    BuildGauge = new QProgressBar(BuildPanel);
    BuildGauge->setObjectName("BuildGauge");
    BuildGauge->setRange(0, 100);
    layout->addWidget(BuildGauge);
    FileSizeLabel = label("FileSizeLabel");
    CancelBtn = new QPushButton("Cancel", BuildPanel);
    CancelBtn->setObjectName("CancelBtn");
    layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    DecodeLabel = label("DecodeLabel");
    BuildNumberLabel = label("BuildNumberLabel");
    CommentLabel = label("CommentLabel");
    PaletteLabel = label("PaletteLabel");
    layout->addStretch(1);
    BuildPanel->hide();
    buildGauge_ = std::make_unique<TBarGauge>(BuildGauge);
    // The indexes follow the label() calls above: 0 file name, 1 file size, 2 decode, 3 build
    // number, 4 comment, 5 palette. A label put in between shifts all the later ones. BuildStatus
    // holds bare pointers, while buildLabels_ and buildGauge_ own the objects and must be kept as
    // long as it is used.
    BuildStatus.FileNameLabel = buildLabels_[0].get();
    BuildStatus.FileSizeLabel = buildLabels_[1].get();
    BuildStatus.DecodeLabel = buildLabels_[2].get();
    BuildStatus.BuildNumberLabel = buildLabels_[3].get();
    BuildStatus.CommentLabel = buildLabels_[4].get();
    BuildStatus.PaletteLabel = buildLabels_[5].get();
    BuildStatus.BuildGauge = buildGauge_.get();
    auto* about = new QAction("&About", BuildPanel);
    BuildPanel->setContextMenuPolicy(Qt::ActionsContextMenu);
    BuildPanel->addAction(about);
    // About2 is looked up at the click, not now, so it may be created after this method has run.
    connect(about, &QAction::triggered, this, [this] { About2->trigger(); });

    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    // The buttons hand over the menu item itself, so depth, effect and dialog title come from one
    // place. The members are read at the click, which lets CreateBuildMenus run after this method.
    connect(BtnUnknown, &QPushButton::clicked, this, [this] { MakeMovie(MakeDefaultMenu); });
    connect(BtnMono, &QPushButton::clicked, this, [this] { MakeMovie(Make2ColorMenu); });
    connect(btn16, &QPushButton::clicked, this, [this] { MakeMovie(Make16ColorMenu); });
    connect(btn256, &QPushButton::clicked, this, [this] { MakeMovie(Make256ColorMenu); });
    connect(btntc, &QPushButton::clicked, this, [this] { MakeMovie(MakeTrueColorMenu); });
}

// Builds the menus and connects their items. ListMenu and OptionsMenu must exist already, and
// OptionsMenu must be on the menu bar, because MakeMenu is inserted before it.
void TAVIListWnd::CreateBuildMenus() {
    // Edit List > Make AVI from selection.
    ListMenu->addSeparator();
    SelectionMakeMenu = ListMenu->addMenu("Make AVI from selection");
    SelectionMakeMenu->setObjectName("SelectionMakeMenu");
    Selection2ColorMenu = BuildItem(SelectionMakeMenu, "Selection2ColorMenu", "2 Color", 1, 0);
    Selection16ColorMenu = BuildItem(SelectionMakeMenu, "Selection16ColorMenu", "16 Color", 4, 0);
    Selection256ColorMenu = BuildItem(SelectionMakeMenu, "Selection256ColorMenu", "256 Color", 8, 0);
    SelectionHighColorMenu = BuildItem(SelectionMakeMenu, "SelectionHighColorMenu", "High Color ( 16 bit )", 16, 0);
    SelectionTrueColorMenu = BuildItem(SelectionMakeMenu, "SelectionTrueColorMenu", "True Color ( 24 bit )", 24, 0);
    Selection32bitTrueColorMenu =
        BuildItem(SelectionMakeMenu, "Selection32bitTrueColorMenu", "True Color ( 32 bit )", 32, 0);
    // Runs after the last item is added, as it marks whatever the submenu holds by then. The
    // effect is 0 on all of them, so a 2 colour build from the selection opens no colour dialog,
    // unlike Make2ColorMenu.
    for (QAction* a : SelectionMakeMenu->actions()) {
        a->setProperty(kSelection, true);
        connect(a, &QAction::triggered, this, [this, a] { MakeMovie(a); });
    }

    // Make AVI, before the Options menu.
    MakeMenu = new QMenu("&Make AVI", this);
    MakeMenu->setObjectName("MakeMenu");
    menuBar()->insertMenu(OptionsMenu->menuAction(), MakeMenu);
    MakeDefaultMenu = BuildItem(MakeMenu, "MakeDefaultMenu", "Assume all images are similar", 16, 0, Qt::Key_F4);
    // MakeMovie sets Conform to true for a build unless the item says otherwise; this is where the
    // item says otherwise.
    MakeDefaultMenu->setProperty(kConform, false);
    MakeMenu->addSeparator();
    Make2ColorMenu = BuildItem(MakeMenu, "Make2ColorMenu", "2 Color", 1, kEffectTwoColours, Qt::Key_F5);
    Make16ColorMenu = BuildItem(MakeMenu, "Make16ColorMenu", "16 color", 4, 0, Qt::Key_F6);
    Make256ColorMenu = BuildItem(MakeMenu, "Make256ColorMenu", "256 color", 8, 0, Qt::Key_F7);
    MakeHighColorMenu = BuildItem(MakeMenu, "MakeHighColorMenu", "High color", 16, 0, Qt::Key_F8);
    MakeTrueColorMenu = BuildItem(MakeMenu, "MakeTrueColorMenu", "True color ", 24, 0, Qt::Key_F9);
    Make32bitTrueColorMenu = BuildItem(MakeMenu, "Make32bitTrueColorMenu", "32 bit true color", 32, 0, Qt::Key_F10);
    MakeMenu->addSeparator();
    struct EffectMenu {
        // Address of the window's member that receives the new submenu, so the loop below can fill
        // five members from one table.
        QMenu** menu;
        const char* name;
        const char* caption;
        const char* prefix;
        int effect;
        const char* dots;
        const char* trueColour;
    };
    const EffectMenu effects[] = {
        {&NegativeColorMenu, "NegativeColorMenu", "Negative Color", "Inverse", kEffectNegative, "", "True Color"},
        {&AdjustToColorMenu, "AdjustToColorMenu", "Adjust To Color ", "Adjust", kEffectAdjustToColour, " ...",
         "True Color ..."},
        {&ColorScaleMenu, "ColorScaleMenu", "Color Scale ", "Scale", kEffectColourScale, " ...", "True Color ..."},
        {&MaximumColorMenu, "MaximumColorMenu", "Maximum Color", "Maximum", kEffectMaximumColour, " ...",
         "True Color ..."},
        {&RandomColorMenu, "RandomColorMenu", "Random Color", "Random", kEffectRandom, " ...", "TrueColor ..."},
    };
    // Each row gives a submenu of four depths, 1, 4, 8 and 24 bits. The prefix makes the object
    // names: "Inverse" gives Inverse2ColorMenu up to InverseTrueColorMenu. The captions differ by
    // row: the negative effect has "2 Colors", the others "2 Color ...".
    for (const EffectMenu& e : effects) {
        QMenu* sub = MakeMenu->addMenu(e.caption);
        sub->setObjectName(e.name);
        *e.menu = sub;
        const bool plural = e.effect == kEffectNegative;
        const QString s = plural ? "s" : "";
        const std::string prefix = e.prefix;
        BuildItem(sub, (prefix + "2ColorMenu").c_str(), "2 Color" + s + e.dots, 1, e.effect);
        BuildItem(sub, (prefix + "16ColorMenu").c_str(), "16 Color" + s + e.dots, 4, e.effect);
        BuildItem(sub, (prefix + "256ColorMenu").c_str(), "256 Color" + s + e.dots, 8, e.effect);
        BuildItem(sub, (prefix + "TrueColorMenu").c_str(), e.trueColour, 24, e.effect);
        for (QAction* a : sub->actions()) connect(a, &QAction::triggered, this, [this, a] { MakeMovie(a); });
    }
    // Listed by hand because MakeMenu->actions() would also bring in the separators and the effect
    // submenus, whose own items are connected in the loop above.
    for (QAction* a : {MakeDefaultMenu, Make2ColorMenu, Make16ColorMenu, Make256ColorMenu, MakeHighColorMenu,
                       MakeTrueColorMenu, Make32bitTrueColorMenu})
        connect(a, &QAction::triggered, this, [this, a] { MakeMovie(a); });
    MakeMenu->addSeparator();
    Makefromfilelist1 = MakeMenu->addMenu("Make AVI from a file list (text file)");
    Makefromfilelist1->setObjectName("Makefromfilelist1");
    MakeDefaultAVIFromFileList =
        BuildItem(Makefromfilelist1, "MakeDefaultAVIFromFileList", "Assume All Images are similar", 24, 0);
    MakeDefaultAVIFromFileList->setProperty(kConform, false);
    Make2ColorAVIFromFileList = BuildItem(Makefromfilelist1, "Make2ColorAVIFromFileList", "2 Color AVI", 1, 0);
    Make16ColorAVIFromFileList = BuildItem(Makefromfilelist1, "Make16ColorAVIFromFileList", "16 color AVI", 4, 0);
    Make256ColorAVIFromFileList = BuildItem(Makefromfilelist1, "Make256ColorAVIFromFileList", "256 color AVI", 8, 0);
    MakeHighColorAVIFromFileList =
        BuildItem(Makefromfilelist1, "MakeHighColorAVIFromFileList", "High Color AVI  ( 16 bit )", 16, 0);
    MakeTrueColorAVIFromFileList =
        BuildItem(Makefromfilelist1, "MakeTrueColorAVIFromFileList", "True Color AVI  ( 24 bit )", 24, 0);
    Make32bitTrueColorAVIFromFileList =
        BuildItem(Makefromfilelist1, "Make32bitTrueColorAVIFromFileList", "True Color AVI (  32 bit )", 32, 0);
    // These go to MakeMovieFromFileList, which takes its frames from a text file and so does not
    // need any in the window's list.
    for (QAction* a : Makefromfilelist1->actions())
        connect(a, &QAction::triggered, this, [this, a] { MakeMovieFromFileList(a); });
    connect(MakeMenu, &QMenu::aboutToShow, this, [this] {
        const bool frames = LBEdit1->count() > 0;
        // With an empty list there is nothing to build from, so all is greyed except the file list
        // submenu. A submenu is greyed through its menuAction().
        for (QAction* a : MakeMenu->actions())
            if (a != Makefromfilelist1->menuAction() && !a->isSeparator()) a->setEnabled(frames);
        Makefromfilelist1->menuAction()->setEnabled(true);
    });

    // Options: video, audio and the AVI's name.
    QAction* first = OptionsMenu->actions().value(0);
    AVIOptions1 = new QMenu("Video Options", OptionsMenu);
    AVIOptions1->setObjectName("AVIOptions1");
    AskForCompressionMenu =
        Toggle(AVIOptions1, "AskForCompressionMenu", "Always Ask For Compression ( 256 Colors and above only )");
    WriteColorPalettesMenu = Toggle(AVIOptions1, "WriteColorPalettesMenu", "Write Palette Changes ");
    KeyframeMenu = Toggle(AVIOptions1, "KeyframeMenu", "Keyframes ");
    // The ticks are taken from AVIOptions at each opening, so a change made elsewhere shows up
    // too. The handlers below flip the option itself and pay no heed to the tick.
    connect(AVIOptions1, &QMenu::aboutToShow, this, [this] {
        AskForCompressionMenu->setChecked(AVIOptions.AskCompression);
        WriteColorPalettesMenu->setChecked(AVIOptions.WritePalettes);
        KeyframeMenu->setChecked(AVIOptions.KeyFrames);
    });
    connect(AskForCompressionMenu, &QAction::triggered, this,
            [this] { AVIOptions.AskCompression = !AVIOptions.AskCompression; });
    connect(WriteColorPalettesMenu, &QAction::triggered, this,
            [this] { AVIOptions.WritePalettes = !AVIOptions.WritePalettes; });
    connect(KeyframeMenu, &QAction::triggered, this, [this] { AVIOptions.KeyFrames = !AVIOptions.KeyFrames; });

    AVIAudioOptions1 = new QMenu("Audio Options", OptionsMenu);
    AVIAudioOptions1->setObjectName("AVIAudioOptions1");
    NoAudioMenu = Toggle(AVIAudioOptions1, "NoAudioMenu", "No Audio");
    AskforAudioFileMenu = Toggle(AVIAudioOptions1, "AskforAudioFileMenu", "Ask for Audio File");
    AlwaysInsertAudioMenu = Toggle(AVIAudioOptions1, "AlwaysInsertAudioMenu", "Always insert audio file ...");
    connect(AVIAudioOptions1, &QMenu::aboutToShow, this, [this] {
        // Exactly one of the three is ticked. The fixed audio file wins: with both settings on,
        // only "Always insert" shows a tick; with both off, "No Audio" does.
        AskforAudioFileMenu->setChecked(Settings.AskForAudioFile && !Settings.AutoInsertAudioFile);
        AlwaysInsertAudioMenu->setChecked(Settings.AutoInsertAudioFile);
        AlwaysInsertAudioMenu->setText(Settings.AutoInsertAudioFile
                                           ? "Always insert audio from " + WithoutFolder(AVIOptions.AudioFile)
                                           : QString("Always insert audio file ..."));
        NoAudioMenu->setChecked(!Settings.AskForAudioFile && !Settings.AutoInsertAudioFile);
    });
    connect(NoAudioMenu, &QAction::triggered, this, [this] {
        Settings.AskForAudioFile = false;
        Settings.AutoInsertAudioFile = false;
        Settings.AutoSaveAVIFile = false;
        AVIOptions.InsertAudio = false;
    });
    connect(AskforAudioFileMenu, &QAction::triggered, this, [this] {
        Settings.AskForAudioFile = !Settings.AskForAudioFile;
        Settings.AutoInsertAudioFile = false;
    });
    connect(AlwaysInsertAudioMenu, &QAction::triggered, this, [this] { AlwaysInsertAudioMenuClick(); });

    File1 = new QMenu("AVI file name ", OptionsMenu);
    File1->setObjectName("File1");
    AskforAVIFileMenu = Toggle(File1, "AskforAVIFileMenu", "Ask for AVI file name.");
    AlwaysSaveAVIAsMenu = Toggle(File1, "AlwaysSaveAVIAsMenu", "Always save AVI file as ...");
    connect(File1, &QMenu::aboutToShow, this, [this] {
        // The two items are opposite views of one setting, so one tick is always on and the other
        // off. A cancelled save dialog changes no setting, and the tick Qt flipped is put right
        // here at the next opening.
        AskforAVIFileMenu->setChecked(!Settings.AutoSaveAVIFile);
        AlwaysSaveAVIAsMenu->setChecked(Settings.AutoSaveAVIFile);
        AlwaysSaveAVIAsMenu->setText(Settings.AutoSaveAVIFile ? "Save AVI as " + WithoutFolder(Settings.AutoSaveAVIName)
                                                              : QString("Always save AVI file as ..."));
    });
    connect(AskforAVIFileMenu, &QAction::triggered, this, [this] { Settings.AutoSaveAVIFile = false; });
    connect(AlwaysSaveAVIAsMenu, &QAction::triggered, this, [this] { AlwaysSaveAVIAsMenuClick(); });

    // Each is inserted before the same old first entry, so they end up in the order of the calls:
    // video, audio, file name, a separator, then what was there before.
    OptionsMenu->insertMenu(first, AVIOptions1);
    OptionsMenu->insertMenu(first, AVIAudioOptions1);
    OptionsMenu->insertMenu(first, File1);
    OptionsMenu->insertSeparator(first);
}

// Building -------------------------------------------------------------------

void TAVIListWnd::BuildPanelResize() {
    if (BuildPanel == nullptr || BuildPanel->isHidden()) return;
    const QRect area = centralWidget()->rect();
    const int list = ListPanel->isHidden() ? 0 : ListPanel->width();
    const int x = (!ListPanel->isHidden() && Settings.FramesLeft) ? list : 0;
    // The limit at 0 keeps the width from going negative when the list is wider than the window's
    // area.
    BuildPanel->setGeometry(x, 0, std::max(area.width() - list, 0), area.height());
}

// Switches the window between normal work and a long job. Every call with true needs a later call
// with false, on failure too, or the menus stay grey and the panel stays up. PrintAll uses it for
// printing as well.
void TAVIListWnd::SetBuilding(bool value) {
    Building = value;
    // Only the menu bar is greyed. The strip's buttons stay live, so MakeMovie has to test
    // Building itself.
    for (QAction* menu : menuBar()->actions()) menu->setEnabled(!value);
    if (value) {
        // Clears what the last job left, before the panel comes into view.
        for (QLabel* l : {FileNameLabel, FileSizeLabel, DecodeLabel, BuildNumberLabel, CommentLabel, PaletteLabel})
            l->clear();
        BuildGauge->setValue(0);
        BuildPanel->show();
        BuildPanel->raise();
        // Must follow show(), because BuildPanelResize does nothing for a hidden panel.
        BuildPanelResize();
    } else {
        BuildPanel->hide();
    }
    NoPaint = value;
}

// Only raises flags; the running job ends when it next looks at its own. All three are raised
// because the button does not know which job the panel is showing.
void TAVIListWnd::CancelBtnClick() {
    Build.BuildCancelled = true;
    PrintCancelled = true;
    SaveAllCancelled = true;
}

// Puts the per-build options back to their defaults, so it has to run before the sender's depth
// and Conform are applied. The sound, palette, key frame and compression choices are left alone,
// as they last from build to build.
void TAVIListWnd::ResetAVIOptions() {
    AVIOptions.FPS = FPSSpin->value();
    AVIOptions.Conform = true;
    AVIOptions.BitDepth = 24;
    AVIOptions.ParentWnd = static_cast<std::uintptr_t>(winId());
    AVIOptions.Width = 0;
    AVIOptions.Height = 0;
}

// Gives the fixed AVI name, or an empty string when none is set or the file cannot be created.
// Callers take an empty string as a sign to ask for a name.
QString TAVIListWnd::FixedAVIName() const {
    if (!Settings.AutoSaveAVIFile || Settings.AutoSaveAVIName.empty()) return {};
    const QString name = QString::fromStdString(Settings.AutoSaveAVIName);
    if (QFileInfo(name).isFile()) return name;
    // A file that can be created: the test file goes again at once, so a
    // build that does not happen leaves nothing behind.
    QFile probe(name);
    // NewOnly makes the open fail if something of that name has appeared meanwhile, so the test
    // can never empty an existing file.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
    probe.close();
    probe.remove();
    return name;
}

// Puts up to two reports into one message, with a blank line between them when both have text.
// When neither has any, no message appears. The JPEG report is asked for only if the build ended
// in EJpegAbort.
void TAVIListWnd::ReportBuildEnd(const QString& aviName, bool jpegAbort) {
    std::string text = jpegAbort ? JpegAbortReport(Build) : std::string();
    const std::string notWritten = NotWrittenReport(Build, aviName.toStdString());
    if (!text.empty() && !notWritten.empty()) text += "\n\n";
    text += notWritten;
    if (!text.empty()) Ui().ShowMessage(text);
}

// Plays the AVI only if the build was not cancelled, an AVI was made, the setting asks for it and
// the file is there. It is called before SetBuilding(false), while the panel can still show the
// line about the player.
void TAVIListWnd::StartPlayer(const QString& aviName) {
    if (Build.BuildCancelled || !Build.AviMade || !Settings.Spawn || !QFileInfo(aviName).isFile()) return;
    CommentLabel->setText("Starting MultiMedia Player ...");
    CommentLabel->repaint();
    Ui().PlayFilm(aviName.toStdString());
}

// Sets up the dialog for both sound commands, starting from the last sound file and its folder. A
// folder that is gone is not used, and initialDir is left empty.
FileDialogOptions TAVIListWnd::AudioDialog(const std::string& title) const {
    FileDialogOptions dialog = CreateOpenDlg();
    dialog.filter = kAudioFilter;
    dialog.defaultExt.clear();
    dialog.title = title;
    dialog.fileName = AVIOptions.AudioFile;
    dialog.initialDir.clear();
    const QFileInfo audio(QString::fromStdString(AVIOptions.AudioFile));
    // The test for an empty name is needed because an empty path stands for the current folder,
    // which exists and would pass.
    if (!AVIOptions.AudioFile.empty() && audio.dir().exists()) dialog.initialDir = audio.absolutePath().toStdString();
    return dialog;
}

// Settles the sound for a build. False means the user cancelled the dialog, and the callers then
// give up the whole build rather than make a silent AVI. A fixed sound file that is still there is
// taken without asking; one that has gone leads to the dialog.
bool TAVIListWnd::AskForAudio() {
    if (Settings.AutoInsertAudioFile && !AVIOptions.AudioFile.empty() &&
        QFileInfo(QString::fromStdString(AVIOptions.AudioFile)).isFile()) {
        AVIOptions.InsertAudio = true;
        return true;
    }
    FileDialogOptions dialog = AudioDialog("Insert Audio File ...");
    // The sound's name does not become the open dialog's last name.
    const auto chosen = Ui().OpenFile(dialog);
    if (!chosen) {
        AVIOptions.InsertAudio = false;
        return false;
    }
    AVIOptions.InsertAudio = true;
    AVIOptions.AudioFile = chosen->fileName;
    return true;
}

// Nothing changes unless an existing file is chosen. Asking is switched off together with this, so
// the builds skip AskForAudio and rely on InsertAudio and AudioFile as set here.
void TAVIListWnd::AlwaysInsertAudioMenuClick() {
    FileDialogOptions dialog = AudioDialog("Always Insert Audio File ...");
    const auto chosen = Ui().OpenFile(dialog);
    if (!chosen || !QFileInfo(QString::fromStdString(chosen->fileName)).isFile()) return;
    Settings.AutoInsertAudioFile = true;
    Settings.AskForAudioFile = false;
    AVIOptions.InsertAudio = true;
    AVIOptions.AudioFile = chosen->fileName;
}

void TAVIListWnd::AlwaysSaveAVIAsMenuClick() {
    FileDialogOptions dialog = CreateSaveDlg();
    dialog.title = "Always save the avi as ...";
    dialog.filter = kAviFilter;
    dialog.defaultExt = "AVI";
    const auto chosen = Ui().SaveFile(dialog);
    // Called before the test, so a cancelled dialog is passed on too, as an empty optional.
    FreeSaveDlg(chosen);
    if (!chosen) return;
    Settings.AutoSaveAVIFile = true;
    Settings.AutoSaveAVIName = chosen->fileName;
}

QString TAVIListWnd::AskForFileList() { return ChooseFileList(" Make from which File List?"); }

// Returns an empty string when the dialog is cancelled; the caller then builds nothing.
QString TAVIListWnd::ChooseFileList(const std::string& title) {
    FileDialogOptions dialog = CreateOpenDlg();
    dialog.title = title;
    dialog.filter = "File List (*.LST)|*.LST|Text File (*.TXT)|*.TXT|All Files (*.*)|*.*";
    dialog.fileName.clear();
    const auto chosen = Ui().OpenFile(dialog);
    FreeOpenDlg(chosen);
    return chosen ? QString::fromStdString(chosen->fileName) : QString();
}

// Runs one build from the window's list as the sender's properties tell it. A cancelled colour or
// an empty selection returns early with AviMade still false, so no player starts. MakeMovie must
// have called ResetAVIOptions first, as the depth set here would otherwise be overwritten.
void TAVIListWnd::BuildAVI(QAction* sender, const QString& aviName) {
    EffectScope effect(Build.WorkDIB);
    TDIBObject& work = Build.WorkDIB;
    AVIOptions.BitDepth = static_cast<std::int8_t>(sender->property(kDepth).toInt());
    const int mode = sender->property(kEffect).toInt();
    // A colour dialog; a cancelled one cancels the build.
    int r = 0, g = 0, b = 0;
    auto chooseColour = [&] {
        const auto colour = Ui().ChooseColour(0, true);
        if (!colour) Build.BuildCancelled = true;
        else SplitColour(*colour, r, g, b);
        return colour.has_value();
    };
    if (mode == kEffectTwoColours) {
        // Asks twice, once for each of the two colours, and a cancel at either ends the build.
        for (std::size_t entry = 0; entry < 2; ++entry) {
            if (!chooseColour()) return;
            // Stored blue first, while EffectColor below is red first. The colour 0x00FF8040
            // becomes {255, 128, 64} here and 64, 128, 255 there.
            work.TwoColors[entry] = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(r)};
        }
    } else if (mode == kEffectAdjustToColour || mode == kEffectColourScale || mode == kEffectMaximumColour) {
        if (!chooseColour()) return;
        work.EffectColor[0] = r;
        work.EffectColor[1] = g;
        work.EffectColor[2] = b;
    }
    // Switched on only after the dialogs, so a cancelled one leaves the image untouched by the
    // effect. Negative and random effects come straight here, as they need no colour.
    if (mode != 0) {
        work.EffectOn = true;
        work.EffectMode = static_cast<std::uint8_t>(mode);
    }
    const std::string target = aviName.toStdString();
    if (sender->property(kSelection).toBool()) {
        if (LBEdit1->SelCount() < 1) return;
        TFrameSelection selection;
        // All frames go in, not just the selected ones; Items and Selected run in step, so entry i
        // of both speaks of the same row.
        for (int i = 0; i < LBEdit1->count(); ++i) {
            selection.Items.push_back(LBEdit1->item(i)->text().toStdString());
            selection.Selected.push_back(LBEdit1->IsSelected(i));
        }
        BuildFromSelection(Build, target, selection, BuildStatus, Flips, AVIOptions);
    } else if (LBEdit1->count() > 0) {
        std::vector<std::string> items;
        for (const QString& s : Items()) items.push_back(s.toStdString());
        BuildFromList(Build, target, items, BuildStatus, Flips, AVIOptions);
    }
}

// Builds from the window's list. The name is asked before the panel is shown, so a cancelled
// dialog can simply return. After SetBuilding(true) there is no early return, and both handlers
// fall through to the clean-up at the end.
void TAVIListWnd::MakeMovie(QAction* sender) {
    if (sender == nullptr || Building || FillingList || LBEdit1->count() == 0) return;
    FileDialogOptions dialog = CreateSaveDlg();
    dialog.title = sender == MakeTrueColorMenu ? "Make True Color AVI ..." : "Make AVI ...";
    dialog.filter = kAviFilter;
    dialog.defaultExt = "AVI";
    QString aviName = FixedAVIName();
    std::optional<FileDialogResult> chosen;
    if (aviName.isEmpty()) {
        chosen = Ui().SaveFile(dialog);
        if (!chosen) return;
        aviName = QString::fromStdString(chosen->fileName);
    }
    SetBuilding(true);
    Build.BuildCancelled = false;
    Build.AviMade = false;
    try {
        ResetAVIOptions();
        // Must follow ResetAVIOptions, which sets Conform to true. Items without the property keep
        // that.
        if (sender->property(kConform).isValid()) AVIOptions.Conform = sender->property(kConform).toBool();
        // The AVI is written beside its target and put in its place when it
        // is complete, so an old file of the name stays until then.
        if (!Settings.AskForAudioFile || AskForAudio()) {
            BuildAVI(sender, aviName);
            ReportBuildEnd(aviName, false);
            StartPlayer(aviName);
        }
    } catch (const EJpegAbort&) {
        ReportBuildEnd(aviName, true);
    } catch (const std::exception& e) {
        Ui().ShowError(e.what(), kTitle);
    }
    SetBuilding(false);
    // Passes on the name that was used, even a fixed one that no dialog returned.
    FileDialogResult last;
    last.fileName = aviName.toStdString();
    FreeSaveDlg(last);
}

// Builds from a text file of frames, so an empty window list is no obstacle. The panel is shown
// before the dialogs, which is why a cancelled one skips the nested steps instead of returning:
// the clean-up below must still run. Effects play no part here; only depth and Conform are read
// from the sender.
void TAVIListWnd::MakeMovieFromFileList(QAction* sender) {
    if (sender == nullptr || Building || FillingList) return;
    // The gauge is hidden for this kind of build and brought back at the end, since MakeMovie
    // expects to find it visible.
    BuildGauge->hide();
    SetBuilding(true);
    Build.BuildCancelled = false;
    Build.AviMade = false;
    std::optional<FileDialogResult> chosen;
    QString aviName;
    try {
        FileDialogOptions dialog = CreateSaveDlg();
        dialog.filter = kAviFilter;
        dialog.defaultExt = "AVI";
        aviName = FixedAVIName();
        const QString listFile = AskForFileList();
        if (!listFile.isEmpty()) {
            if (aviName.isEmpty()) {
                chosen = Ui().SaveFile(dialog);
                if (chosen) aviName = QString::fromStdString(chosen->fileName);
            }
            if (!aviName.isEmpty() && (!Settings.AskForAudioFile || AskForAudio())) {
                // Comes after the sound is settled, which does no harm, as the reset does not
                // touch the sound options.
                ResetAVIOptions();
                AVIOptions.Conform = !sender->property(kConform).isValid() || sender->property(kConform).toBool();
                AVIOptions.BitDepth = static_cast<std::int8_t>(sender->property(kDepth).toInt());
                BuildFromFileList(Build, aviName.toStdString(), listFile.toStdString(), BuildStatus, AVIOptions);
                ReportBuildEnd(aviName, false);
                StartPlayer(aviName);
            }
        }
    } catch (const EJpegAbort&) {
        ReportBuildEnd(aviName, true);
    } catch (const std::exception& e) {
        Ui().ShowError(e.what(), kTitle);
    }
    SetBuilding(false);
    BuildGauge->show();
    FreeSaveDlg(chosen);
}

}  // namespace suite
