/*
 * Runs the frame builder's main window, where a list of image files and the parallel Flips counts
 * describe the AVI. Menu commands change the list through ListCommand, which holds back selection
 * events and then shows at most one preview; Listbox1Click and ShowPreview load the picture, and
 * eventFilter paints it. Flags guard re-entry: inCommand_, UpdatingSpin, layingOut_ and NoPaint
 * for the controls, FillingList and Building for long work that lets events run. Settings are
 * loaded last in the constructor, once the controls exist, and saved in closeEvent.
 */
#include "avi/builder/forms/Fu1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "avi/builder/FrameListFile.h"
#include "avi/builder/ListLinesReport.h"
#include "avi/builder/JpegOptions.h"
#include "avi/builder/Tempimg.h"
#include "avi/builder/forms/LabelStatus.h"
#include "avi/builder/forms/Lbedit.h"
#include "avi/builder/forms/SpinButton.h"
#include "forms/HintPause.h"
#include "forms/MRPanel.h"
#include "platform/base/Arith.h"
#include "platform/ui/UiServices.h"

namespace suite {

namespace {

constexpr const char* kTitle = "Plivex";

QAction* Item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
}

// Qt flips the check mark itself on a click. The menus built here set the marks again from the
// real state each time they open, so the mark is only a display and not the stored value.
QAction* Switch(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = Item(menu, name, caption);
    action->setCheckable(true);
    return action;
}

QString DepthText(int bits) {
    switch (bits) {
        case 1: return "2 Colors";
        case 4: return "16 Colors";
        case 8: return "256 Colors";
        case 16: return "High Color 16 Bit";
        case 24: return "True Color 24 bit";
        case 32: return "True Color 32 bit";
        default: return "Custom " + QString::number(bits) + " bit";
    }
}

QLabel* PreviewLabel(QWidget* owner, const char* name) {
    auto* label = new QLabel(owner);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    // On the panel's black, so a picture larger than the panel does not run
    // under the text.
    pal.setColor(QPalette::Window, Qt::black);
    label->setPalette(pal);
    label->setAutoFillBackground(true);
    // Mouse events pass through to the panel beneath, so a right click on the text still reaches
    // the panel's context menu.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Sets a flag for one scope and clears it on every way out.
class FlagScope {
public:
    // The earlier value is not kept. A second scope on the same flag inside the first would clear
    // it when the inner one ends, so scopes on one flag must not be nested.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

// Converts each name to UTF-8, as toStdString does, keeping the order of the list.
std::vector<std::string> ToStd(const QStringList& list) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
}

}  // namespace

// Builds the window in a fixed order: controls before the menus whose handlers use them, temporary
// names and default options before LoadSettings, which replaces TempExt and the JPEG options with
// the stored ones.
TAVIListWnd::TAVIListWnd(QWidget* owner) : QMainWindow(owner) {
    setObjectName("AVIListWnd");
    setWindowTitle(kTitle);
    // The build loops and the AVI layer, for the life of the window.
    InitAVIFile();
    ViewDIB = std::make_unique<TDIBObject>();
    LimitFlips(Flips);
    CreateControls();
    CreateMenus();
    CreateBuildControls();
    CreateImageMenus();
    CreateDisplayMenus();
    CreateBuildMenus();
    numberStatus_ = std::make_unique<TLabelStatus>(NumberLabel);
    // ViewDIB holds a plain pointer, while numberStatus_ owns the object and has to stay alive as
    // long as ViewDIB may report through it.
    ViewDIB->StatusLabel = numberStatus_.get();
    setAcceptDrops(true);
    InitTempFiles();
    JpegEncodeOpts.Quality = 100;
    SetHintPause(500);
    LBEdit1->setToolTip(
        "To add an image go to the \"Project\" menu\n\nButtons will represent the images files used to create the "
        "AVI\nThe top button will represent the first frame\nTo mult-select: Hold down the shift or ctrl key \nTo "
        "move your selection: press the right mouse button");
    DPanel->setToolTip(
        "This displays the images used to create the AVI.\nTo copy the image use the \"Image\" menu.\nor press the "
        "right mouse button");
    FlipSpin->setToolTip("This sets the number of flips for the selected image(s).");
    AVIOptions = DefaultAVIOptions();
    // Asking for winId makes Qt create the native window now if there is none yet, so the options
    // get a usable handle.
    AVIOptions.ParentWnd = static_cast<std::uintptr_t>(winId());
    // Lets the build run pending events. Dropping files, reading a list and closing test Building
    // for this reason, since such events can arrive in the middle of a build.
    Build.ProcessMessages = [this] { pump_.Poll(); };
    // Installed on the application, the filter sees the events of other widgets too, which is how
    // one test in eventFilter can silence tool tips everywhere.
    qApp->installEventFilter(this);
    LoadSettings();
}

TAVIListWnd::~TAVIListWnd() {
    // The application object may already be gone when the window is destroyed, so it is tested
    // before use.
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

// Creates the list side and the preview side as children of a black central widget. The two panels
// have no common layout; LayoutPanels places them by hand, while the list panel and the option
// strip arrange their own contents with Qt layouts.
void TAVIListWnd::CreateControls() {
    auto* central = new QWidget(this);
    central->setObjectName("ClientArea");
    QPalette black = central->palette();
    black.setColor(QPalette::Window, Qt::black);
    central->setPalette(black);
    central->setAutoFillBackground(true);
    central->installEventFilter(this);
    setCentralWidget(central);

    ListPanel = new TMRPanel(central);
    ListPanel->setObjectName("ListPanel");
    ListPanel->SetBevelSides(sdTop | sdRight);
    ListPanel->OnNCHitTest = [this](QWidget*, QPoint p, int code) { return ListPanelNCHitTest(p, code); };
    ListPanel->OnResize = [this](QWidget*) { ListPanelResize(); };
    auto* listLayout = new QVBoxLayout(ListPanel);
    // The panel's edges stay free for widening and narrowing it.
    listLayout->setContentsMargins(4, 1, 4, 4);
    listLayout->setSpacing(2);
    LBEdit1 = new TLBEdit(ListPanel);
    LBEdit1->setObjectName("LBEdit1");
    LBEdit1->BTNBorderWidth = 0;
    LBEdit1->ExtraHeight = 10;
    LBEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    listLayout->addWidget(LBEdit1, 1);
    Bevel1 = new QFrame(ListPanel);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    listLayout->addWidget(Bevel1);
    SpinButton1 = new TSpinButton(ListPanel);
    SpinButton1->setObjectName("SpinButton1");
    SpinButton1->setToolTip("This Cycles Though the Images ( in the list above)");
    SpinButton1->OnUpClick = [this] { SpinButton1UpClick(); };
    SpinButton1->OnDownClick = [this] { SpinButton1DownClick(); };
    listLayout->addWidget(SpinButton1);
    FrameLabel = new QLabel("Frame Duration:", ListPanel);
    FrameLabel->setObjectName("FrameLabel");
    listLayout->addWidget(FrameLabel);
    FlipSpin = new QSpinBox(ListPanel);
    FlipSpin->setObjectName("FlipSpin");
    // The lower limit of 1 means a frame cannot be given a count of zero from this control.
    FlipSpin->setRange(1, 1000000);
    FlipSpin->setValue(1);
    listLayout->addWidget(FlipSpin);

    DPanel = new TMRPanel(central);
    DPanel->setObjectName("DPanel");
    DPanel->SetColor(Qt::black);
    DPanel->SetBevelOuter(bvNone);
    DPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    PaintBox = new QWidget(DPanel);
    PaintBox->setObjectName("PaintBox");
    // PaintBox is a plain widget with no paint code of its own; its paint events are caught in
    // eventFilter and drawn by PaintPreview.
    PaintBox->installEventFilter(this);
    NumberLabel = PreviewLabel(DPanel, "NumberLabel");
    ColorLabel = PreviewLabel(DPanel, "ColorLabel");
    ColorLabel->hide();
    MRPanel1 = new TMRPanel(DPanel);
    MRPanel1->setObjectName("MRPanel1");
    auto* strip = new QHBoxLayout(MRPanel1);
    strip->setContentsMargins(4, 3, 4, 3);
    FPSLabel = new QLabel("AVI FPS", MRPanel1);
    FPSLabel->setObjectName("FPSLabel");
    strip->addWidget(FPSLabel);
    FPSSpin = new QSpinBox(MRPanel1);
    FPSSpin->setObjectName("FPSSpin");
    FPSSpin->setRange(1, 10000);
    FPSSpin->setValue(15);
    FPSSpin->setToolTip("Flips Per Second for the AVI");
    strip->addWidget(FPSSpin);
    DPanel->OnResize = [this](QWidget*) { LayoutPanels(); };

    // Two signals are needed. currentRowChanged covers moving by keyboard or code, and itemClicked
    // covers a click on the row that is already current, which changes no row. Both keep quiet
    // during a list command.
    connect(LBEdit1, &QListWidget::currentRowChanged, this, [this] {
        if (!inCommand_) Listbox1Click();
    });
    connect(LBEdit1, &QListWidget::itemClicked, this, [this] {
        if (!inCommand_) Listbox1Click();
    });
    connect(FlipSpin, &QSpinBox::valueChanged, this, [this] { FlipSpinChange(); });
    connect(FPSSpin, &QSpinBox::valueChanged, this, [this] { FPSSpinChange(); });
    resize(524, 378);
}

void TAVIListWnd::CreateMenus() {
    ProjectMenu = menuBar()->addMenu("&Project");
    ProjectMenu->setObjectName("ProjectMenu");
    NewProjectMenu = Item(ProjectMenu, "NewProjectMenu", "Start New Project");
    OpenFileList1 = Item(ProjectMenu, "OpenFileList1", "&Open file list ...");
    SaveFileListMenu = Item(ProjectMenu, "SaveFileListMenu", "&Save file list ...");
    ProjectMenu->addSeparator();
    Exit1 = Item(ProjectMenu, "Exit1", "E&xit Plivex");
    connect(NewProjectMenu, &QAction::triggered, this, [this] { NewProjectMenuClick(); });
    connect(OpenFileList1, &QAction::triggered, this, [this] { OpenFileList1Click(); });
    connect(SaveFileListMenu, &QAction::triggered, this, [this] { SaveFileListMenuClick(); });
    connect(Exit1, &QAction::triggered, this, &QWidget::close);

    ListMenu = menuBar()->addMenu("&Edit List");
    ListMenu->setObjectName("ListMenu");
    CutSelected = Item(ListMenu, "CutSelected", "Cut ", QKeySequence("Ctrl+X"));
    CopySelected = Item(ListMenu, "CopySelected", "Copy ", QKeySequence("Ctrl+C"));
    PasteAtSelected = Item(ListMenu, "PasteAtSelected", "Paste ", QKeySequence("Ctrl+V"));
    Pasteat1 = Item(ListMenu, "Pasteat1", "Paste at beginning", QKeySequence("Ctrl+B"));
    PasteAfterLastItem = Item(ListMenu, "PasteAfterLastItem", "Paste at end ", QKeySequence("Ctrl+E"));
    RemoveSelected = Item(ListMenu, "RemoveSelected", "Delete", QKeySequence("Ctrl+Del"));
    ListMenu->addSeparator();
    SelectAll1 = Item(ListMenu, "SelectAll1", "Select all");
    SelectNone1 = Item(ListMenu, "SelectNone1", "Select none");
    ReverseSelection1 = Item(ListMenu, "ReverseSelection1", "Reverse selection");
    ListMenu->addSeparator();
    ReverseList1 = Item(ListMenu, "ReverseList1", "Reverse list");
    SortList1 = Item(ListMenu, "SortList1", "Sort list", QKeySequence("Ctrl+S"));
    SetAllFrameRatesto11 = Item(ListMenu, "SetAllFrameRatesto11", "Set All Frame Rates to 1");
    // Reversing needs at least two selected rows, so the entry is enabled or greyed each time the
    // menu opens.
    connect(ListMenu, &QMenu::aboutToShow, this,
            [this] { ReverseSelection1->setEnabled(LBEdit1->SelCount() >= 2); });

    // The edit commands of the menu and of the list's pop-up menu.
    auto cut = [this] {
        ListCommand([this] { LBEdit1->CutSelected(); }, false);
        ClearPreview();
    };
    // Copying changes no rows and moves no selection, so it needs no ListCommand around it.
    auto copy = [this] { LBEdit1->CopySelected(); };
    // SyncFlips runs inside the command, so the pasted rows have their counts before the preview
    // that follows reads one into the spin box.
    auto paste = [this] { ListCommand([this] { LBEdit1->PasteAtSelection(); SyncFlips(); }, true); };
    auto pasteFirst = [this] {
        // The old selection is dropped first, so it does not stay selected beside what is pasted.
        ListCommand([this] { LBEdit1->DeselectAll(); LBEdit1->PasteAt(0); SyncFlips(); }, true);
    };
    auto pasteLast = [this] {
        ListCommand([this] { LBEdit1->DeselectAll(); LBEdit1->PasteAt(LBEdit1->count()); SyncFlips(); }, true);
    };
    auto remove = [this] {
        ListCommand([this] { LBEdit1->DeleteSelected(); }, false);
        ClearPreview();
    };
    auto reverseSelection = [this] { ListCommand([this] { LBEdit1->ReverseSelected(); }, true); };
    connect(CutSelected, &QAction::triggered, this, cut);
    connect(CopySelected, &QAction::triggered, this, copy);
    connect(PasteAtSelected, &QAction::triggered, this, paste);
    connect(Pasteat1, &QAction::triggered, this, pasteFirst);
    connect(PasteAfterLastItem, &QAction::triggered, this, pasteLast);
    connect(RemoveSelected, &QAction::triggered, this, remove);
    connect(SelectAll1, &QAction::triggered, this, [this] { ListCommand([this] { LBEdit1->SelectAll(); }, false); });
    connect(SelectNone1, &QAction::triggered, this, [this] { ListCommand([this] { LBEdit1->SelectNone(); }, false); });
    connect(ReverseSelection1, &QAction::triggered, this, reverseSelection);
    connect(ReverseList1, &QAction::triggered, this, [this] { ReverseList1Click(); });
    connect(SortList1, &QAction::triggered, this, [this] { SortList1Click(); });
    connect(SetAllFrameRatesto11, &QAction::triggered, this, [this] { SetAllFrameRatesto11Click(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Cut1 = Item(PopupMenu1, "Cut1", "Cut");
    copy1 = Item(PopupMenu1, "copy1", "Copy");
    Paste2 = Item(PopupMenu1, "Paste2", "Paste");
    PasteatBeginning1 = Item(PopupMenu1, "PasteatBeginning1", "Paste at Beginning");
    PasteatEnd1 = Item(PopupMenu1, "PasteatEnd1", "Paste at End");
    Delete1 = Item(PopupMenu1, "Delete1", "Delete");
    PopupMenu1->addSeparator();
    ReverseSelection2 = Item(PopupMenu1, "ReverseSelection2", "Reverse selection");
    connect(Cut1, &QAction::triggered, this, cut);
    connect(copy1, &QAction::triggered, this, copy);
    connect(Paste2, &QAction::triggered, this, paste);
    connect(PasteatBeginning1, &QAction::triggered, this, pasteFirst);
    connect(PasteatEnd1, &QAction::triggered, this, pasteLast);
    connect(Delete1, &QAction::triggered, this, remove);
    connect(ReverseSelection2, &QAction::triggered, this, reverseSelection);
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            [this] { ReverseSelection2->setEnabled(LBEdit1->SelCount() > 1); });
    // For a scrolling widget Qt reports the position relative to the viewport, so it is mapped
    // from there and not from the list's frame.
    connect(LBEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(LBEdit1->viewport()->mapToGlobal(p)); });

    OptionsMenu = menuBar()->addMenu("&Options");
    OptionsMenu->setObjectName("OptionsMenu");
    DefaultImageFormat1 = OptionsMenu->addMenu("Default Image Format");
    DefaultImageFormat1->setObjectName("DefaultImageFormat1");
    BMPDefault = Switch(DefaultImageFormat1, "BMPDefault", "Bitmap");
    JpegDefault = Switch(DefaultImageFormat1, "JpegDefault", "JPEG");
    // The two entries are separate switches with no exclusive group, so both marks are set from
    // TempExt whenever the submenu opens. Every extension other than ".BMP" shows as JPEG.
    connect(DefaultImageFormat1, &QMenu::aboutToShow, this, [this] {
        BMPDefault->setChecked(TempExt == ".BMP");
        JpegDefault->setChecked(TempExt != ".BMP");
    });
    connect(BMPDefault, &QAction::triggered, this, [] { TempExt = ".BMP"; });
    connect(JpegDefault, &QAction::triggered, this, [] { TempExt = ".JPG"; });
    OptionsMenu->addSeparator();
    ShowHintsMenu = Switch(OptionsMenu, "ShowHintsMenu", "Show Hints");
    AutoPlayMenu = Switch(OptionsMenu, "AutoPlayMenu", "Spawn to default player after building AVI");
    WarningsMenu = Switch(OptionsMenu, "WarningsMenu", "Overwrite file warnings");
    SoundMenu = Switch(OptionsMenu, "SoundMenu", "Sounds");
    connect(OptionsMenu, &QMenu::aboutToShow, this, [this] {
        ShowHintsMenu->setChecked(Settings.ShowHints);
        AutoPlayMenu->setChecked(Settings.Spawn);
        WarningsMenu->setChecked(Settings.Warnings);
        SoundMenu->setChecked(Settings.Sounds);
    });
    connect(ShowHintsMenu, &QAction::triggered, this, [this] { Settings.ShowHints = !Settings.ShowHints; });
    connect(AutoPlayMenu, &QAction::triggered, this, [this] { Settings.Spawn = !Settings.Spawn; });
    connect(WarningsMenu, &QAction::triggered, this, [this] {
        Settings.Warnings = !Settings.Warnings;
        // The shared save dialogs read this global and not the settings, so both have to change
        // together.
        SaveDlgOverwritePrompt = Settings.Warnings;
    });
    connect(SoundMenu, &QAction::triggered, this, [this] { Settings.Sounds = !Settings.Sounds; });

    ToolsMenu = menuBar()->addMenu("&Tools");
    ToolsMenu->setObjectName("ToolsMenu");
    Zentrac1 = Item(ToolsMenu, "Zentrac1", "Capture an image from another window");

    AboutMenu = menuBar()->addMenu("About");
    AboutMenu->setObjectName("AboutMenu");
    About2 = Item(AboutMenu, "About2", "About ...");
    WherecanIsendaquestioncommentorsuggestion1 =
        Item(AboutMenu, "WherecanIsendaquestioncommentorsuggestion1", "Product support ...");
    HowdoIcompressanAVI1 = Item(AboutMenu, "HowdoIcompressanAVI1", "How do I compress an AVI?");
    HowdoIaddaudiotoanAVI1 = Item(AboutMenu, "HowdoIaddaudiotoanAVI1", "How do I add sound to an AVI?");
    connect(About2, &QAction::triggered, this, [] {
        Ui().ShowMessage("Plivex Version 2.0\nThe AVI frame builder of the Harrowfen landscape suite.", kTitle);
    });
    connect(WherecanIsendaquestioncommentorsuggestion1, &QAction::triggered, this, [] {
        Ui().ShowMessage(
            "Questions, comments or suggestions about Plivex can be sent by e-mail to\n\nsupport@harrowfen.example",
            kTitle);
    });
    connect(HowdoIcompressanAVI1, &QAction::triggered, this, [] {
        Ui().ShowMessage(
            "To build a compressed an AVI\n\n   1) Select the \"Options\" menu\n   2) Then select \"Video Options\" "
            "\n   3) Click on  \"Always ask for compression\"\n\nWhen checked, Plivex will ask for compression\neach "
            "time you create an AVI.",
            kTitle);
    });
    connect(HowdoIaddaudiotoanAVI1, &QAction::triggered, this, [] {
        Ui().ShowMessage(
            "To build a AVI with sound:\n\n   1) Select the \"Options\" menu\n   2) Then select \"Audio Options\" "
            "\n   3) Click on  \"Ask for Audio File\"\n\nWhen checked, Plivex will ask\nfor a wave audio file ( or "
            "an AVI file that has audio )\neach time you create an AVI.",
            kTitle);
    });
}

// Runs a list change with inCommand_ set, so the many row signals of one edit do not each load a
// picture. The inner block ends the flag, even when the action throws, before the single preview
// that the caller may ask for.
void TAVIListWnd::ListCommand(const std::function<void()>& action, bool preview) {
    {
        FlagScope command(inCommand_);
        action();
    }
    if (preview) Listbox1Click();
}

QStringList TAVIListWnd::Items() const { return LBEdit1->Items(); }

// Settings ------------------------------------------------------------------

void TAVIListWnd::LoadSettings() {
    // Copies the stored settings into the window, the controls and the shared globals. It needs
    // the controls to exist, and SaveSettings is its counterpart: a value added to one belongs in
    // the other.
    Settings = LoadMainWindowSettings();
    move(Settings.Left, Settings.Top);
    resize(Settings.Width, Settings.Height);
    LBEdit1->SetShowItems(Settings.ShowFiles);
    LBEdit1->SetShowIndex(Settings.ShowFrames);
    ColorLabel->setVisible(Settings.ShowColorDisplay);
    for (QWidget* w : {static_cast<QWidget*>(FrameLabel), static_cast<QWidget*>(NumberLabel),
                       static_cast<QWidget*>(FlipSpin), static_cast<QWidget*>(MRPanel1)})
        w->setVisible(Settings.ShowAVIOptions);
    SaveDlgOverwritePrompt = Settings.Warnings;
    // The spin box limits the value to 1 to 10000, and its change handler writes the result back.
    // A stored 20000 therefore becomes 10000 in Settings as well.
    FPSSpin->setValue(Settings.FPS);
    ApplyAVISettings(Settings, AVIOptions);
    LastSaveName = Settings.LastSaveName;
    LastOpenName = Settings.LastOpenName;
    JpegDecodeOpts = Settings.JpegDecode;
    JpegEncodeOpts = Settings.JpegEncode;
    TempExt = Settings.TempFileExt;
    // Comes after the controls are shown or hidden, because the layout it starts gives no room to
    // a hidden strip or colour line.
    ShowFramesLeft(Settings.FramesLeft);
}

void TAVIListWnd::SaveSettings() {
    // Qt's x and y include the window frame while width and height leave it out. The same holds
    // for move and resize in LoadSettings, so the window returns to the same place and size.
    Settings.Left = x();
    Settings.Top = y();
    Settings.Width = width();
    Settings.Height = height();
    Settings.ShowFiles = LBEdit1->ShowItems();
    Settings.ShowFrames = LBEdit1->ShowIndex();
    Settings.FPS = FPSSpin->value();
    CollectAVISettings(AVIOptions, Settings);
    Settings.LastOpenName = LastOpenName;
    Settings.LastSaveName = LastSaveName;
    Settings.JpegDecode = JpegDecodeOpts;
    Settings.JpegEncode = JpegEncodeOpts;
    Settings.TempFileExt = TempExt;
    // This runs while the window closes, so a failure to save is reported and the closing goes on.
    try {
        SaveMainWindowSettings(Settings);
    } catch (const std::exception& e) {
        Ui().ShowError(std::string("The settings could not be saved.\n") + e.what(), kTitle);
    }
}

// Layout ---------------------------------------------------------------------

void TAVIListWnd::ShowFramesLeft(bool left) {
    Settings.FramesLeft = left;
    // The side bevel belongs on the edge that faces the preview, so it changes sides with the
    // list.
    ListPanel->SetBevelSides(left ? (sdTop | sdRight) : (sdTop | sdLeft));
    LayoutPanels();
}

void TAVIListWnd::LayoutPanels() {
    QWidget* area = centralWidget();
    // Setting a panel's geometry calls its resize handler, which leads back here. The flag stops
    // that loop and also tells ListPanelResize that the change did not come from the user.
    if (area == nullptr || layingOut_) return;
    layingOut_ = true;
    const int w = area->width(), h = area->height();
    // Only the local width is limited, so the width the user chose comes back when a narrow window
    // is widened. With a 524 pixel area and a list of 150, the preview gets 374; on the right the
    // list starts at 374.
    const int listWidth = std::clamp(listWidth_, 1, std::max(w, 1));
    const QRect list(Settings.FramesLeft ? 0 : w - listWidth, 0, listWidth, h);
    const QRect rest(Settings.FramesLeft ? listWidth : 0, 0, std::max(w - listWidth, 0), h);
    if (ListPanel->geometry() != list) ListPanel->setGeometry(list);
    if (DPanel->geometry() != rest) DPanel->setGeometry(rest);
    // The preview fills the panel above the strip; its labels sit at its foot.
    const QRect client = DPanel->ClientRect();
    // isHidden asks only whether the strip was hidden on purpose. isVisible would be false before
    // the window is first shown, and LoadSettings already lays out then.
    const int strip = MRPanel1->isHidden() ? 0 : MRPanel1->sizeHint().height();
    // QRect's bottom is the last row inside, hence the 1. A client area of 378 rows ends at 377,
    // so a strip of 30 starts at 348 and the preview above it gets 348 rows.
    MRPanel1->setGeometry(client.left(), client.bottom() + 1 - strip, client.width(), strip);
    PaintBox->setGeometry(client.left(), client.top(), client.width(), client.height() - strip);
    const int line = NumberLabel->sizeHint().height();
    // Works upwards from the foot of the preview. With the foot at 348 and lines of 16, the colour
    // line sits at 332 and the number line at 316; with the colour line hidden the number line
    // takes 332.
    int foot = PaintBox->geometry().bottom() + 1;
    if (!ColorLabel->isHidden()) {
        foot -= line;
        ColorLabel->setGeometry(client.left(), foot, client.width(), line);
    }
    NumberLabel->setGeometry(client.left(), foot - line, client.width(), line);
    layingOut_ = false;
}

// Reports a band along either side as a sizing border, so the list can be dragged wider or
// narrower. In a panel 150 wide, x from 0 to 7 is the left edge and 143 to 149 the right;
// elsewhere the given code is returned.
int TAVIListWnd::ListPanelNCHitTest(QPoint position, int hitCode) const {
    if (position.x() <= 7) return HTLEFT;
    if (position.x() > ListPanel->width() - 8) return HTRIGHT;
    return hitCode;
}

void TAVIListWnd::ListPanelResize() {
    // The user widened or narrowed the list by one of its edges.
    if (layingOut_) return;
    listWidth_ = ListPanel->width();
    // Painting and previews are held back while the panels move, and one update afterwards draws
    // the picture in its new place.
    NoPaint = true;
    LayoutPanels();
    NoPaint = false;
    PaintBox->update();
}

// Preview --------------------------------------------------------------------

void TAVIListWnd::ClearPreview() {
    // A bitmap of 0 by 0 is what PaintPreview takes as nothing to draw, so the updates below leave
    // the area black.
    ViewDIB->Bitmap.SetSize(0, 0);
    NumberLabel->clear();
    ColorLabel->clear();
    // The labels are painted at once, without waiting for the event loop, while the two update
    // calls below are only queued.
    NumberLabel->repaint();
    ColorLabel->repaint();
    DPanel->update();
    PaintBox->update();
}

// Shows the current row's picture and its count. It returns early, leaving the labels to
// ShowPreview, when the file cannot be shown, and does nothing for an empty list or no current
// row.
void TAVIListWnd::Listbox1Click() {
    if (NoPaint) return;
    const int index = LBEdit1->ItemIndex();
    if (LBEdit1->count() == 0 || index < 0) return;
    if (!ShowPreview(LBEdit1->item(index)->text())) return;
    // Rows count from 0 and frames from 1, so row 0 of 12 reads "Frame #1 of 12".
    const QString k = QString::number(index + 1);
    FrameLabel->setText("#" + k + " Flips: ");
    NumberLabel->setText("Frame #" + k + " of " + QString::number(LBEdit1->count()));
    if (index < Flips.Count()) {
        // Setting the value fires FlipSpinChange. Without the flag, merely showing a row would
        // write its count to every selected row.
        UpdatingSpin = true;
        FlipSpin->setValue(Flips[index]);
        UpdatingSpin = false;
    }
}

// Previews a file that need not be in the list, so there is no frame number or count to show and
// the spin box is left alone.
void TAVIListWnd::PreviewFile(const QString& fileName) {
    if (NoPaint) return;
    if (!ShowPreview(fileName)) return;
    FrameLabel->setText("N/A");
    NumberLabel->setText("FILE: " + fileName);
}

// Loads the file into ViewDIB and returns true only when a picture is ready. A missing or
// unreadable file leaves an empty preview with a message in the number label; callers write their
// own text there only on success.
bool TAVIListWnd::ShowPreview(const QString& file) {
    CurrentImageName = file;
    const std::string name = file.toStdString();
    if (!ImageFileExists(name)) {
        ClearPreview();
        NumberLabel->setText(file + " does not exist.");
        ColorLabel->clear();
        return false;
    }
    // The old size is taken before loading replaces the bitmap, for the comparison further down.
    const QSize before(ViewDIB->Bitmap.Width(), ViewDIB->Bitmap.Height());
    bool loaded = false;
    try {
        loaded = ViewDIB->LoadAndDraw(name);
    } catch (const EJpegAbort&) {
        // The JPEG library's silent abort ends the preview without a message.
        ClearPreview();
        return false;
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        ClearPreview();
        NumberLabel->setText("Unable to load " + file);
        ColorLabel->clear();
        return false;
    }
    // A picture of the same size covers the old one exactly, so it is painted straight away.
    // Another size changes the margins too, so the panel behind is redrawn.
    if (QSize(ViewDIB->Bitmap.Width(), ViewDIB->Bitmap.Height()) == before) PaintBox->repaint();
    else DPanel->update();
    PaintBox->update();
    // The depth is read from the DIB, because the bitmap that is painted holds 24-bit pixels
    // whatever the file had.
    ColorLabel->setText(DepthText(ViewDIB->DIB.Header().biBitCount));
    return true;
}

void TAVIListWnd::PaintPreview() {
    if (NoPaint) return;
    const BgrImage& image = ViewDIB->Bitmap.Image;
    if (image.width <= 0 || image.height <= 0) return;
    try {
        const int strip = MRPanel1->isHidden() ? 0 : MRPanel1->height();
        // Centres the picture and never goes below 0. In a panel 374 wide, a picture of 320 starts
        // at 27, while one of 640 would start at -133 and is drawn from 0, so its left part shows.
        const int x = std::max(Div(DPanel->width() - image.width, 2), 0);
        const int y = std::max(Div((DPanel->height() - strip) - image.height, 2), 0);
        // The view uses the bitmap's own bytes without copying them. The explicit row length of
        // three bytes a pixel is needed because the rows carry no padding.
        const QImage view(image.bgr.data(), image.width, image.height, image.width * 3, QImage::Format_BGR888);
        QPainter painter(PaintBox);
        painter.drawImage(x, y, view);
    } catch (...) {
        // A failure here would repeat with each paint event, so painting and previews are switched
        // off; ListPanelResize clears the flag again.
        NoPaint = true;
    }
}

bool TAVIListWnd::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the event, so no tool tip appears while hints are off.
    if (event->type() == QEvent::ToolTip && !Settings.ShowHints) return true;
    if (watched == PaintBox && event->type() == QEvent::Paint) {
        // Qt allows a QPainter on a widget only during its paint event, so the drawing happens
        // here. The event ends here as well, as PaintBox has nothing to add.
        PaintPreview();
        return true;
    }
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        LayoutPanels();
        BuildPanelResize();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Frames ---------------------------------------------------------------------

void TAVIListWnd::SyncFlips() {
    while (Flips.Count() < LBEdit1->count()) Flips.Add(1);
    // Reached whether or not the loop above added counts, so with sounds on a call also beeps when
    // the list was already in step.
    if (Settings.Sounds) Ui().Beep(0);
}

// Adds the row and its count together, keeping row i of the list and count i of Flips in step.
void TAVIListWnd::AddFrame(const QString& fileName) {
    LBEdit1->AddItem(fileName);
    Flips.Add(1);
}

// Appends the dropped images and selects them, passing over names that are not frame images. The
// counts are added once at the end, and no preview is started.
void TAVIListWnd::WMDropFiles(const QStringList& names) {
    if (FillingList || Building) return;
    try {
        FlagScope command(inCommand_);
        for (const QString& name : names) {
            if (!IsFrameImageName(name.toStdString())) continue;
            LBEdit1->AddItem(name);
            LBEdit1->item(LBEdit1->count() - 1)->setSelected(true);
        }
    } catch (const std::exception&) {
        // An error ends the loop; what was added gets its flips.
    }
    SyncFlips();
}

void TAVIListWnd::dragEnterEvent(QDragEnterEvent* event) {
    // An unaccepted drag cannot be dropped, so files are refused while a build or a list reading
    // runs.
    if (event->mimeData()->hasUrls() && !FillingList && !Building) event->acceptProposedAction();
}

void TAVIListWnd::dropEvent(QDropEvent* event) {
    QStringList names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) names << url.toLocalFile();
    event->acceptProposedAction();
    WMDropFiles(names);
}

// Long work lets events run, so the controls that could change the list or its options are
// disabled meanwhile. The window itself stays alive, and closeEvent refuses to close it.
void TAVIListWnd::SetBusy(bool busy) {
    menuBar()->setEnabled(!busy);
    PopupMenu1->setEnabled(!busy);
    ListPanel->setEnabled(!busy);
    MRPanel1->setEnabled(!busy);
}

// Adds the names in a list file that lead to existing images. Events run between lines, so
// FillingList is held until the method returns, to keep out a second reading, a drop or a close.
void TAVIListWnd::ReadFileList(const QString& fileName) {
    if (FillingList || Building) return;
    FlagScope filling(FillingList);
    SetBusy(true);
    // The lines not added are said at the end, each with its number and why;
    // blank lines are no entries.
    std::vector<TListLineNotTaken> notTaken;
    std::size_t added = 0;
    try {
        FlagScope command(inCommand_);
        std::int64_t number = 0;
        for (const std::string& line : ReadFrameListFile(fileName.toStdString())) {
            // Blank lines are counted too, so the numbers in the report match the lines read. With
            // a found name, a blank and a missing name, one image is added and the report gets
            // number 3.
            ++number;
            pump_.Poll();
            const QString path = QString::fromStdString(line);
            if (ImageFileExists(line)) {
                setWindowTitle("Adding " + path);
                LBEdit1->AddItem(path);
                ++added;
            } else {
                setWindowTitle("File Not Found: " + path);
                if (line.find_first_not_of(" \t") != std::string::npos) notTaken.push_back({number, line});
            }
        }
    } catch (const std::exception& e) {
        Ui().ShowError(e.what(), kTitle);
    }
    // Also runs after a reading error, so rows added before it still get their counts.
    SyncFlips();
    setWindowTitle(kTitle);
    SetBusy(false);
    const std::string report = LinesNotTakenReport(fileName.toStdString(), notTaken, added);
    if (!report.empty()) Ui().ShowWarning(report, kTitle);
}

// Writes the file names only; the flip counts are not part of what is passed on. The result tells
// the caller whether the file was written, after any error has been shown.
bool TAVIListWnd::WriteFileList(const QString& fileName) {
    try {
        WriteFrameListFile(fileName.toStdString(), ToStd(Items()));
        return true;
    } catch (const std::exception& e) {
        Ui().ShowError(e.what(), kTitle);
        return false;
    }
}

void TAVIListWnd::OpenFileList1Click() {
    const QString chosen = ChooseFileList(" Open File List ...");
    if (!chosen.isEmpty()) ReadFileList(chosen);
}

void TAVIListWnd::SaveFileListMenuClick() {
    FileDialogOptions options;
    options.title = "Save File Names ...";
    options.filter = "Text File (*.LST)|*.LST|Text File (*.TXT)|*.TXT|All Files (*.*)|*.*";
    // The overwrite question is turned off for this dialog, whatever the warnings setting says.
    options.overwritePrompt = false;
    const auto chosen = Ui().SaveFile(options);
    if (chosen) WriteFileList(QString::fromStdString(chosen->fileName));
}

void TAVIListWnd::NewProjectMenuClick() {
    Flips.Clear();
    ListCommand([this] { LBEdit1->clear(); }, false);
    ClearPreview();
    // Comes after the list is emptied, so no row names a temporary image that has just been
    // deleted.
    DeleteTempFiles();
}

void TAVIListWnd::ReverseList1Click() {
    if (LBEdit1->count() < 2) return;
    // The names are copied out first, because clearing the list destroys its rows.
    QStringList items = Items();
    std::reverse(items.begin(), items.end());
    ListCommand([&] {
        LBEdit1->clear();
        LBEdit1->addItems(items);
    }, false);
}

void TAVIListWnd::SortList1Click() {
    QStringList items = Items();
    // Names that differ only in case count as equal and keep their order. The comparison is by
    // text, not by number, so "img10.bmp" comes before "img2.bmp".
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ListCommand([&] {
        LBEdit1->clear();
        LBEdit1->addItems(items);
    }, false);
}

void TAVIListWnd::SetAllFrameRatesto11Click() {
    for (int i = 0; i < Flips.Count(); ++i) Flips.Put(i, 1);
    // The counts are already set, so the flag keeps this change of the spin box from being taken
    // as the user's input.
    UpdatingSpin = true;
    FlipSpin->setValue(1);
    UpdatingSpin = false;
}

// Writes the typed count to the selected frames: with rows 2 and 4 selected and a value of 3, both
// get 3. With no selection nothing is stored, and changes made by code are ignored through
// UpdatingSpin.
void TAVIListWnd::FlipSpinChange() {
    if (UpdatingSpin || LBEdit1->ItemIndex() < 0) return;
    try {
        const int value = FlipSpin->value();
        if (LBEdit1->SelCount() == 1) {
            Flips.Put(LBEdit1->ItemIndex(), value);
        } else if (LBEdit1->SelCount() > 1) {
            for (int i = 0; i < LBEdit1->count(); ++i)
                if (LBEdit1->IsSelected(i)) Flips.Put(i, value);
        }
    } catch (const std::exception&) {
        // Falls back to the lowest count. If the value was not 1 already, this fires the handler
        // once more, which then tries to store 1.
        FlipSpin->setValue(1);
    }
}

void TAVIListWnd::FPSSpinChange() { Settings.FPS = FPSSpin->value(); }

void TAVIListWnd::SpinButton1DownClick() {
    const int n = LBEdit1->count();
    if (n < 2) return;
    ListCommand([&] {
        int next = 0;
        if (LBEdit1->SelCount() > 0) {
            const int current = std::max(LBEdit1->ItemIndex(), 0);
            LBEdit1->item(current)->setSelected(false);
            // Steps down and wraps: among 5 rows, 4 is followed by 0. With nothing selected it
            // starts at row 0.
            next = current + 1 == n ? 0 : current + 1;
        }
        LBEdit1->item(next)->setSelected(true);
        LBEdit1->SetItemIndex(next);
    }, true);
}

void TAVIListWnd::SpinButton1UpClick() {
    const int n = LBEdit1->count();
    if (n < 2) return;
    ListCommand([&] {
        int previous = n - 1;
        if (LBEdit1->SelCount() > 0) {
            const int current = std::max(LBEdit1->ItemIndex(), 0);
            LBEdit1->item(current)->setSelected(false);
            // The mirror of the step down: row 0 is followed by the last row, which is also where
            // it starts when nothing is selected.
            previous = current == 0 ? n - 1 : current - 1;
        }
        LBEdit1->item(previous)->setSelected(true);
        LBEdit1->SetItemIndex(previous);
    }, true);
}

// Closing ----------------------------------------------------------------------

void EndProgramWithWindow(TAVIListWnd& window) {
    QObject::connect(&window, &TAVIListWnd::Closed, qApp, [] {
        // Asking the application to quit can be refused by another window
        // that stays open (a tool window that only hides); the program ends
        // with this window all the same.
        for (QWidget* other : QApplication::topLevelWidgets()) other->hide();
        QCoreApplication::exit(0);
    });
}

void TAVIListWnd::closeEvent(QCloseEvent* event) {
    // Closing waits while a long operation runs.
    if (Building || FillingList) {
        event->ignore();
        return;
    }
    // Ends what InitAVIFile began in the constructor. It comes after the test above, so a refused
    // close leaves the AVI layer and the temporary images untouched.
    DoneAVIFile();
    NoPaint = true;
    DeleteTempFiles();
    SaveSettings();
    setAcceptDrops(false);
    event->accept();
    // Sent last, because a listener may end the program, as EndProgramWithWindow does, and the
    // settings must be saved by then.
    emit Closed();
}

}  // namespace suite
