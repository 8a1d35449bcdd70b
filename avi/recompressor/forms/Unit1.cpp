/*
 * Builds the recompressor's window and acts as the host that RunSaveRoad questions. The file
 * list's current name is the source; a button click takes it to RunRoad, and the road calls back
 * for the sound file, the target, the busy state and the progress. SaveProgress polls for events,
 * so clicks and close requests can arrive in the middle of a save. Two flags deal with that:
 * saving_ bars a second road, a drop and closing, and saveCancelled_ carries the Cancel click to
 * the next progress call.
 */
#include "avi/recompressor/forms/Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>


#include "avi/recompressor/DromletSettings.h"
#include "avi/recompressor/SizeReport.h"
#include "platform/ui/UiServices.h"

namespace suite {

namespace {

// Each filter alternates a description with its mask, parted by bars.
const char* const kAviFilter = "AVI (*.AVI)|*.AVI|All files (*.*)|*.*";
const char* const kSaveFilter = "Video For Windows (*.AVI)|*.AVI|All Files (*.*)|*.*";
const char* const kWaveFilter = "Wave (*.WAV)|*.WAV|Sound From Video (*.AVI)|*.AVI";

// The button belongs to its owner widget, which deletes it, so callers keep a plain pointer. It
// carries no text; the hint is what explains it.
TMRBitBtn* PictureButton(QWidget* owner, const char* name, QStyle::StandardPixmap picture, const char* hint) {
    auto* b = new TMRBitBtn(owner);
    b->setObjectName(name);
    b->setIcon(owner->style()->standardIcon(picture));
    b->setIconSize(QSize(24, 24));
    b->setMinimumHeight(34);
    b->setToolTip(hint);
    QFont bold = b->font();
    bold.setBold(true);
    b->setFont(bold);
    return b;
}

}  // namespace

std::string DromletVersionText() { return "Dromlet Version 2." + std::string(".32.") + WindowsVersionText(); }

// Widgets are made first, then linked and connected; the settings and the first folder come last,
// because showing a folder already uses the lists and the three buttons.
TForm1::TForm1(QWidget* owner) : QWidget(owner) {
    setObjectName("Form1");
    setWindowTitle("Dromlet");
    resize(264, 442);
    setAcceptDrops(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ButtonPanel = new TMRPanel(this);
    ButtonPanel->setObjectName("ButtonPanel");
    ButtonPanel->SetBorderWidth(4);
    ButtonPanel->SetBevelWidth(2);
    ButtonPanel->SetBevelOuter(bvNone);
    ABitbtn1 = PictureButton(ButtonPanel, "ABitbtn1", QStyle::SP_DialogSaveButton, "Compress + Save");
    ABitbtn2 = PictureButton(ButtonPanel, "ABitbtn2", QStyle::SP_MediaVolume, "Merge with wave file + compress + save");
    ABitbtn3 = PictureButton(ButtonPanel, "ABitbtn3", QStyle::SP_DriveHDIcon,
                             "Merge with wave file + Save (Full Frames Uncompressed)");
    // Room for a 34 pixel button plus border 4 and bevel 2 above and below: 34 + 2 * 6 = 46.
    ButtonPanel->setMinimumHeight(34 + 2 * (4 + 2));
    // The three buttons are in no layout, so this callback is what places them.
    ButtonPanel->OnResize = [this](QWidget*) { ButtonPanelResize(); };
    layout->addWidget(ButtonPanel);

    MRPanel1 = new TMRPanel(this);
    MRPanel1->setObjectName("MRPanel1");
    auto* progressLayout = new QHBoxLayout(MRPanel1);
    progressLayout->setContentsMargins(MRPanel1->contentsMargins());
    Gauge1 = new QProgressBar(MRPanel1);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setTextVisible(false);
    Gauge1->setStyleSheet("QProgressBar { background: black; border: none; } QProgressBar::chunk { background: red; }");
    CancelBtn = new TMRBitBtn(MRPanel1);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setText("Cancel");
    CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    progressLayout->addWidget(Gauge1, 1);
    progressLayout->addWidget(CancelBtn);
    // The progress panel takes the button panel's place during a save; an equal minimum height
    // keeps the lists below from being pushed about.
    MRPanel1->setMinimumHeight(ButtonPanel->minimumHeight());
    MRPanel1->hide();
    layout->addWidget(MRPanel1);

    MRPanel2 = new TMRPanel(this);
    MRPanel2->setObjectName("MRPanel2");
    MRPanel2->SetBorderWidth(4);
    MRPanel2->SetBevelOuter(bvNone);
    MRPanel2->SetBevelSides(sdLeft | sdTop | sdRight);
    auto* listLayout = new QVBoxLayout(MRPanel2);
    listLayout->setContentsMargins(MRPanel2->contentsMargins());
    listLayout->setSpacing(2);
    MRDriveCombobox1 = new TMRDriveCombobox(MRPanel2);
    MRDriveCombobox1->setObjectName("MRDriveCombobox1");
    MRDriveCombobox1->setToolTip("The drive where the AVI is located.");
    MRDirectoryListbox1 = new TMRDirectoryListbox(MRPanel2);
    MRDirectoryListbox1->setObjectName("MRDirectoryListbox1");
    MRDirectoryListbox1->setToolTip("The directory where the AVI is located.");
    MRFileListBox1 = new TMRFileListBox(MRPanel2);
    MRFileListBox1->setObjectName("MRFileListBox1");
    MRFileListBox1->setToolTip("Where to select the source AVI.");
    MRFileListBox1->SetMask("*.AVI");
    MRFilterCombobox1 = new TMRFilterCombobox(MRPanel2);
    MRFilterCombobox1->setObjectName("MRFilterCombobox1");
    FileSizeLabel = new QLabel("File Size: ", MRPanel2);
    FileSizeLabel->setObjectName("FileSizeLabel");
    FileSizeLabel->setWordWrap(true);
    listLayout->addWidget(MRDriveCombobox1);
    // Stretch 1 here against 2 for the file list: of 90 spare pixels about 30 go to the folders
    // and 60 to the files.
    listLayout->addWidget(MRDirectoryListbox1, 1);
    listLayout->addWidget(MRFileListBox1, 2);
    listLayout->addWidget(MRFilterCombobox1);
    listLayout->addWidget(FileSizeLabel);
    layout->addWidget(MRPanel2, 1);

    Spawn = new TMRCheckBox(this);
    Spawn->setObjectName("Spawn");
    Spawn->setText("Spawn");
    Spawn->setToolTip("Start the multimedia player with the new AVI after compressing?");
    Spawn->setChecked(true);
    layout->addWidget(Spawn);

    // The drive box drives the folder list, which drives the file list; the
    // filter box sets the file list's mask.
    MRDriveCombobox1->DirList = MRDirectoryListbox1;
    MRDirectoryListbox1->FileList = MRFileListBox1;
    MRFilterCombobox1->FileList = MRFileListBox1;
    // Comes after the FileList link above, so that the first mask has a list to go to.
    MRFilterCombobox1->SetFilter(kAviFilter);

    // The bottom 8 pixels of the folder list and the right 8 of the list
    // panel resize them.
    MRDirectoryListbox1->OnNCHitTest = [](QWidget* sender, QPoint p, int code) {
        return p.y() > sender->height() - 8 ? static_cast<int>(HTBOTTOM) : code;
    };
    MRPanel2->OnNCHitTest = [](QWidget* sender, QPoint p, int code) {
        return p.x() > sender->width() - 8 ? static_cast<int>(HTRIGHT) : code;
    };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    AboutDromlet1 = PopupMenu1->addAction("About Dromlet");
    AboutDromlet1->setObjectName("AboutDromlet1");
    HintsMenu = PopupMenu1->addAction("Hints");
    HintsMenu->setObjectName("HintsMenu");
    HintsMenu->setCheckable(true);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm1::PopupMenu1Popup);
    connect(AboutDromlet1, &QAction::triggered, this, &TForm1::AboutDromlet1Click);
    connect(HintsMenu, &QAction::triggered, this, &TForm1::HintsMenuClick);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonPanel, MRPanel1, MRPanel2, MRDriveCombobox1, MRDirectoryListbox1,
                                                     MRFileListBox1, MRFilterCombobox1, ABitbtn1, ABitbtn2, ABitbtn3}) {
        // Each of these widgets reports the click in its own coordinates, so the menu position is
        // mapped through that widget. The lambda copies w, as the loop variable is gone by the
        // time the signal comes.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { PopupMenu1->popup(w->mapToGlobal(at)); });
    }

    connect(ABitbtn1, &QPushButton::clicked, this, &TForm1::ABitbtn1Click);
    connect(ABitbtn2, &QPushButton::clicked, this, &TForm1::ABitbtn2Click);
    connect(ABitbtn3, &QPushButton::clicked, this, &TForm1::ABitbtn3Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TForm1::CancelBtnClick);
    connect(MRFileListBox1, &QListWidget::currentRowChanged, this, &TForm1::MRFileListBox1Change);
    connect(MRFileListBox1, &QListWidget::itemClicked, this, &TForm1::MRFileListBox1Click);
    connect(MRFileListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::MRFileListBox1DblClick);

    // Installed on the application, not on one widget, so that tooltip events of all the child
    // widgets pass through eventFilter.
    qApp->installEventFilter(this);
    LoadSettings();
    ShowDirectory(QDir::currentPath());
    MRFileListBox1Change();
    // There may be no primary screen. Otherwise the difference of the centres is the top left
    // corner: a 264 by 442 window on a free area of 1920 by 1080 at the origin goes to 959 - 131 =
    // 828 and 539 - 220 = 319.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Taken off while the object is still a whole TForm1, since the filter uses its members.
TForm1::~TForm1() { qApp->removeEventFilter(this); }

// The buttons are brought up to date by hand, so they are right even if the new folder causes no
// row change signal.
void TForm1::ShowDirectory(const QString& folder) {
    MRDirectoryListbox1->SetDirectory(folder);
    MRFileListBox1Change();
}

// Finds only names the list shows at the moment, so the folder must be set first and the mask must
// let the file through. On false the selection is left alone.
bool TForm1::SelectSource(const QString& name) {
    const QList<QListWidgetItem*> found = MRFileListBox1->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    MRFileListBox1->setCurrentItem(found.first());
    // Setting the current item in code sends no itemClicked, so the size label is refreshed by a
    // direct call.
    MRFileListBox1Click();
    return true;
}

void TForm1::LoadSettings() { showHints_ = LoadDromletShowHints(); }

// Runs while the window closes: a failed write is shown to the user and does not keep the window
// open.
void TForm1::SaveSettings() {
    try {
        SaveDromletShowHints(showHints_);
    } catch (const std::exception& e) {
        Ui().ShowError(e.what());
    }
}

// Exactly one of the two panels is switched on, and the gauge starts from 0 at each swap.
void TForm1::ShowProgressPanel(bool showButtons) {
    ButtonPanel->setVisible(showButtons);
    MRPanel1->setVisible(!showButtons);
    Gauge1->setValue(0);
}

// Both ends of a save come through here. Leaving the busy state also rewrites the size label by
// selecting the source again, so the size report has to come after it, as it does in RunRoad.
void TForm1::SetBusy(bool busy) {
    saving_ = busy;
    ShowProgressPanel(!busy);
    for (QWidget* w : std::initializer_list<QWidget*>{MRDriveCombobox1, MRDirectoryListbox1, MRFileListBox1, MRFilterCombobox1})
        w->setEnabled(!busy);
    if (!busy) {
        // The list is read again (a new file in its folder shows); the
        // source stays selected.
        const QListWidgetItem* current = MRFileListBox1->currentItem();
        // The text is copied before the list is read again, because the item pointer need not
        // survive that.
        const QString selected = current ? current->text() : QString();
        MRFileListBox1->Update();
        if (!selected.isEmpty()) SelectSource(selected);
        // Disables the buttons if the source is no longer in the list.
        MRFileListBox1Change();
    }
}

void TForm1::ButtonPanelResize() {
    const QMargins m = ButtonPanel->contentsMargins();
    // With a width of 264, border 4 and bevel 2 each button gets (264 - 8 - 4) / 3 = 84, and they
    // start at 6, 90 and 174. A remainder of the division stays free at the right.
    const int w = (ButtonPanel->width() - 2 * ButtonPanel->BorderWidth() - 2 * ButtonPanel->BevelWidth()) / 3;
    const int h = ButtonPanel->height() - m.top() - m.bottom();
    const int left = ButtonPanel->BorderWidth() + ButtonPanel->BevelWidth();
    ABitbtn1->setGeometry(left, m.top(), w, h);
    ABitbtn2->setGeometry(ABitbtn1->x() + w, m.top(), w, h);
    ABitbtn3->setGeometry(ABitbtn2->x() + w, m.top(), w, h);
}

void TForm1::MRFileListBox1Change() {
    const bool selected = !MRFileListBox1->FileName().isEmpty();
    for (TMRBitBtn* b : {ABitbtn1, ABitbtn2, ABitbtn3}) b->setEnabled(selected);
}

void TForm1::MRFileListBox1Click() {
    const std::string name = MRFileListBox1->FileName().toStdString();
    // For a missing file the label keeps its earlier text.
    if (GetFileSize(name) >= 0) FileSizeLabel->setText(QString::fromStdString("File Size: " + SizeText(GetFileSize(name))));
}

void TForm1::MRFileListBox1DblClick() {
    // A double click does what the first button would. The test fails during a save, when the
    // button's panel is hidden, and while no file is selected.
    if (ABitbtn1->isVisibleTo(this) && ABitbtn1->isEnabled()) ABitbtn1Click();
}

void TForm1::ABitbtn1Click() { RunRoad(SaveRoad::Compress); }
void TForm1::ABitbtn2Click() { RunRoad(SaveRoad::MergeAndCompress); }
void TForm1::ABitbtn3Click() { RunRoad(SaveRoad::MergeFullFrames); }
// Only leaves a note; the save stops when SaveProgress next looks at it.
void TForm1::CancelBtnClick() { saveCancelled_ = true; }

// Returns once the road is over, with its dialogs and messages done; only a file written whole is
// reported.
void TForm1::RunRoad(SaveRoad road) {
    if (saving_) return;
    const std::string source = MRFileListBox1->FileName().toStdString();
    if (source.empty() || GetFileSize(source) < 0) return;
    // Clears a Cancel click left from an earlier save, which would otherwise stop this one at its
    // first progress call.
    saveCancelled_ = false;
    SaveRoadResult r = RunSaveRoad(road, source, *this);
    if (r.saved) ReportSizes(source, r.target);
}

std::optional<std::string> TForm1::ChooseSoundFile() {
    FileDialogOptions o;
    o.title = kChooseWaveTitle;
    o.filter = kWaveFilter;
    o.fileMustExist = true;
    auto r = Ui().OpenFile(o);
    if (!r) return std::nullopt;
    return r->fileName;
}

std::optional<std::string> TForm1::ChooseTarget(const std::string& title) {
    FileDialogOptions o;
    o.title = title;
    o.filter = kSaveFilter;
    o.defaultExt = "AVI";
    // Starts in the source's folder, where a new file shows up once SetBusy reads the list again.
    o.initialDir = MRFileListBox1->Directory().toStdString();
    auto r = Ui().SaveFile(o);
    if (!r) return std::nullopt;
    return r->fileName;
}

// Asking for winId makes Qt create the native window if there is none yet.
std::uintptr_t TForm1::Owner() const { return static_cast<std::uintptr_t>(winId()); }

bool TForm1::SaveProgress(int percent) {
    if (percent <= 100) {
        Gauge1->setValue(percent);
        // Paints at once instead of waiting for the event loop, which the running save holds up.
        Gauge1->repaint();
    }
    // The window stays responsive (Cancel among all), without paying the
    // event loop for every frame.
    pump_.Poll();
    if (saveCancelled_) {
        // Taken back as it is reported, so one click stops one save.
        saveCancelled_ = false;
        return true;
    }
    return false;
}

void TForm1::ReportSizes(const std::string& source, const std::string& target) {
    FileSizeLabel->setText(QString::fromStdString(SizeReportText(source, target)));
    // The player starts only if the box is ticked and the new file can still be found.
    if (Spawn->isChecked() && GetFileSize(target) >= 0) Ui().PlayFilm(target);
}

// The tick is set from showHints_ at each opening, so that field alone holds the state.
void TForm1::PopupMenu1Popup() { HintsMenu->setChecked(showHints_); }

// Takes effect at once through eventFilter, but reaches the settings file only when the window
// closes.
void TForm1::HintsMenuClick() { showHints_ = !showHints_; }

void TForm1::AboutDromlet1Click() {
    Ui().ShowMessage(DromletVersionText() +
                     "\nRe-saves an AVI file with another compressor, or with the sound of a WAV or AVI file."
                     "\nPart of the Harrowfen landscape suite.",
                     "About Dromlet");
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A save in progress owns the files it writes: it is cancelled first.
    if (saving_) {
        Ui().ShowMessage("A save is running. Cancel it before closing Dromlet.");
        event->ignore();
        return;
    }
    SaveSettings();
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the event, so no tooltip appears. Other events must go on to the
    // base class, as this filter sees those of the whole application.
    if (event->type() == QEvent::ToolTip && !showHints_) return true;
    return QWidget::eventFilter(watched, event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Takes in anything with URLs; whether one is an AVI is settled at the drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    // The first dropped AVI becomes the selected source.
    if (saving_) return;
    for (const QUrl& url : event->mimeData()->urls()) {
        QFileInfo file(url.toLocalFile());
        // Passes over remote addresses, folders and other file types, so a mixed drop still finds
        // its AVI; the suffix may be in either case.
        if (!url.isLocalFile() || !file.isFile() || file.suffix().compare("avi", Qt::CaseInsensitive) != 0) continue;
        // The folder goes first, because SelectSource searches only the list on show.
        ShowDirectory(file.absolutePath());
        SelectSource(file.fileName());
        event->acceptProposedAction();
        return;
    }
}

}  // namespace suite
