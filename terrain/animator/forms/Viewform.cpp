/*
 * Runs the main window around one renderer, one open map and one animation path. OpenMap loads a
 * map into the renderer, passes its header through EditParameters and calls Render; from then on
 * ParamCopy is the header that later dialogs, renders and script runs start from. Longer work
 * holds a BusyScope, and many handlers test busy_ first, because window messages are still handled
 * meanwhile. FormCreate comes after the constructor, since it needs the menus and the renderer,
 * and it creates Path for the scripts. FormDestroy writes the map back once, on closing or
 * destruction.
 */
#include "terrain/animator/forms/Viewform.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMenuBar>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "forms/Statdlg.h"
#include "platform/base/Errors.h"
#include "platform/base/Stream.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/ScriptRun.h"
#include "terrain/animator/ViewerRules.h"
#include "terrain/animator/forms/Animparm.h"
#include "terrain/animator/forms/DialogHelp.h"
#include "terrain/animator/forms/HintSwitch.h"
#include "terrain/animator/forms/Projparm.h"
#include "terrain/animator/forms/Makepath.h"
#include "terrain/animator/forms/PrintBMP.h"
#include "terrain/animator/forms/Reg.h"
#include "terrain/animator/forms/ViewHost.h"
#include "terrain/animator/forms/panoparms.h"
#include "terrain/core/Camera.h"
#include "terrain/core/MapErrors.h"
#include "terrain/core/WinRegistry.h"

namespace suite {

namespace {

inline const std::string kMsgRendererFailed = "E0002 Error loading bmp file";
inline const std::string kMsgNoPathMemory = "E0031 Unable to allocate memory for animation";
// Milliseconds: while a render runs, the picture so far is repainted about once a second.
constexpr int kDrawInterval = 1000;
constexpr int kHelpContents = 1;

// Marks the window busy while a render runs: the menus are off (the
// renderer lets window messages through after each cell) and the window
// does not close, so nothing can change or free the map under the render.
class BusyScope {
public:
    // Keeps a reference to the flag, which must outlive the scope. The destructor sets the flag to
    // false instead of restoring an older value, so scopes must not be nested: the inner one would
    // end the busy state early.
    BusyScope(bool& flag, QMenuBar* menus) : flag_(flag), menus_(menus) {
        flag_ = true;
        menus_->setEnabled(false);
    }
    ~BusyScope() {
        flag_ = false;
        menus_->setEnabled(true);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
    QMenuBar* menus_;
};

// A file that exists but that nobody may write.
bool IsReadOnly(const std::string& fileName) {
    // Tests the write bits of owner, group and others together: mode 0444 gives 0 and counts as
    // read-only, 0644 leaves 0200 and does not. A file that stat cannot reach gives false.
    struct stat st {};
    return ::stat(fileName.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

}  // namespace

TViewer::TViewer(QWidget* owner) : QMainWindow(owner) {
    setObjectName("Viewer");
    setWindowTitle("Kestrune - International Edition");
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    DrawTimer = new QTimer(this);
    DrawTimer->setObjectName("DrawTimer");
    DrawTimer->setInterval(kDrawInterval);
    connect(DrawTimer, &QTimer::timeout, this, &TViewer::DrawTimerTimer);

    BuildMenus();
    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);

    // A renderer that cannot be built leaves renderer_ null and the window is still completed;
    // FormCreate then reports it and quits. That is why several methods test renderer_ first.
    try {
        renderer_ = std::make_unique<TViewNet>();
    } catch (const std::exception&) {
        renderer_.reset();
    }
    if (renderer_) {
        renderer_->ProgressFactory = [this]() -> std::unique_ptr<Progress> {
            auto status = std::make_unique<TStatus>(this);
            status->show();
            return status;
        };
        // The control takes the image's size before the host is made and the client area is set:
        // the host copies the control's size, and SetClientSize is capped by it.
        renderer_->SetBounds(0, 0, renderer_->Image.Width(), renderer_->Image.Height());
        host_ = new TViewHost(*renderer_, client_);
        host_->move(0, 0);
        SetClientSize(renderer_->Width(), renderer_->Height());
    }

    PrintBitmapDlg = new TPrintBitmapDlg(this);
    PanoParmsDlg = new TPanoParmsDlg(this);
}

// Members such as renderer_ are destroyed before the QWidget base deletes the remaining child
// widgets, so the host has to be deleted by hand here. Deleting it also takes it out of its
// parent's child list, so Qt does not delete it again.
TViewer::~TViewer() {
    FormDestroy();
    // The view host refers to the renderer: it goes first.
    delete host_;
    host_ = nullptr;
}

QAction* TViewer::AddItem(QMenu* menu, const char* name, const char* caption, void (TViewer::*handler)()) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, handler);
    return item;
}

void TViewer::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); };

    File1 = bar->addMenu("&File");
    File1->setObjectName("File1");
    Load = AddItem(File1, "Load", "Load Map", &TViewer::LoadClick);
    separator(File1, "N3");
    SavePicture = AddItem(File1, "SavePicture", "&Save Picture", &TViewer::SavePictureClick);
    SavePictureAs = AddItem(File1, "SavePictureAs", "Save Picture &As...", &TViewer::SavePictureAsClick);
    separator(File1, "N2");
    ExitApp = AddItem(File1, "ExitApp", "&Exit", &TViewer::ExitAppClick);

    Edit1 = bar->addMenu("&Edit");
    Edit1->setObjectName("Edit1");
    CopyAsBitmap = AddItem(Edit1, "CopyAsBitmap", "&Copy Picture", &TViewer::CopyAsBitmapClick);
    CopyAsBitmap->setShortcut(QKeySequence("Ctrl+C"));

    View1 = bar->addMenu("&View");
    View1->setObjectName("View1");
    ViewParameters = AddItem(View1, "ViewParameters", "&Parameters...", &TViewer::ViewParametersClick);
    ViewParameters->setShortcut(QKeySequence("Ctrl+F1"));
    separator(View1, "N5");
    CreatePrintBitmap = AddItem(View1, "CreatePrintBitmap", "Create print bitmap", &TViewer::CreatePrintBitmapClick);

    Image1 = bar->addMenu("&Image");
    Image1->setObjectName("Image1");
    W320 = AddItem(Image1, "W320", "320 x 240", &TViewer::W320Click);
    W640 = AddItem(Image1, "W640", "640 x 480", &TViewer::W640Click);
    W800 = AddItem(Image1, "W800", "800 x 600", &TViewer::W800Click);
    W1024 = AddItem(Image1, "W1024", "1024 x 768", &TViewer::W1024Click);
    W1280 = AddItem(Image1, "W1280", "1280 x 1024", &TViewer::W1280Click);
    sizeItems_ = {W320, W640, W800, W1024, W1280};
    for (QAction* item : sizeItems_) item->setCheckable(true);

    Animation1 = bar->addMenu("&Animation");
    Animation1->setObjectName("Animation1");
    MakePath = AddItem(Animation1, "MakePath", "Make Path...", &TViewer::MakePathClick);
    separator(Animation1, "N4");
    LoadScript = AddItem(Animation1, "LoadScript", "&Load Script", &TViewer::LoadScriptClick);
    RunScript = AddItem(Animation1, "RunScript", "&Run Script", &TViewer::RunScriptClick);

    Help = bar->addMenu("Help");
    Help->setObjectName("Help");
    HelpContents = AddItem(Help, "HelpContents", "Contents", &TViewer::HelpContentsClick);
    separator(Help, "N1");
    About = AddItem(Help, "About", "About...", &TViewer::AboutClick);

    // These need a map. OpenMap enables them after a confirmed parameter dialog, except RunScript,
    // which waits for ReadScript to succeed.
    for (QAction* item : {SavePicture, SavePictureAs, CopyAsBitmap, ViewParameters, CreatePrintBitmap, MakePath,
                          LoadScript, RunScript}) {
        item->setEnabled(false);
    }
}

int TViewer::ShowModal(QDialog& dialog) { return ModalRunner ? ModalRunner(dialog) : dialog.exec(); }

QSize TViewer::ClientSize() const { return client_->size(); }

// With a 640 x 480 renderer a request for 800 x 600 gives 640 x 480, so the script runs read
// ClientSize() afterwards to learn the real area. Sizes below 1 are raised to 1, and adjustSize
// fits the window around the result.
void TViewer::SetClientSize(int width, int height) {
    // The window area never grows beyond the renderer's control.
    const int w = renderer_ ? std::min(width, renderer_->Width()) : width;
    const int h = renderer_ ? std::min(height, renderer_->Height()) : height;
    client_->setFixedSize(std::max(w, 1), std::max(h, 1));
    adjustSize();
}

// ---------------------------------------------------------------- start and end

void TViewer::ShowAbout() {
    TRegAboutBox about(this);
    ShowModal(about);
}

void TViewer::FormCreate(const std::vector<std::string>& arguments) {
    ShowAbout();
    if (!renderer_) {
        Ui().MessageBox(kMsgRendererFailed, "", MsgKind::Warning, mbOK);
        // Quitting is put off until the event loop runs, since quit() called before exec() would
        // have no effect.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    NewlyLoaded = false;
    MapOpen = false;
    try {
        const TWinRegistry registry(kAnimatorKey);
        HintSwitch::Instance().show = registry.ReadBool("General", "ShowHints", true);
        renderer_->ShowProgress = registry.ReadBool("General", "ShowProgress", true);
    } catch (const ESuiteError&) {
        renderer_->ShowProgress = true;
    }
    // Sizes pass along a chain: the control takes the image's size, then the host and the client
    // area take the control's. SetClientSize has to follow SetSize because it is capped by the
    // control.
    renderer_->LoadViewSize();
    renderer_->SetSize(renderer_->Image.Width(), renderer_->Image.Height());
    host_->FollowViewSize();
    for (QAction* item : sizeItems_) {
        // The captions begin with their width, so 640 looks for "640 " and finds "640 x 480". The
        // blank keeps 64 from matching 640; a width without an entry leaves all the items
        // unchecked.
        item->setChecked(item->text().startsWith(QString::number(renderer_->Width()) + " "));
    }
    SetClientSize(renderer_->Width(), renderer_->Height());
    PictureFileName.clear();
    try {
        Path = std::make_unique<TAnimationPath>();
    } catch (const std::bad_alloc&) {
        Ui().MessageBox(kMsgNoPathMemory, "", MsgKind::Warning, mbOK);
    }
    if (!arguments.empty()) {
        std::string name;
        // A file name with blanks that arrived in pieces is put together again: "My" and "map.lem"
        // become "My map.lem".
        for (const std::string& a : arguments) name += (name.empty() ? "" : " ") + a;
        OpenMap(name);
    }
}

void TViewer::FormDestroy() {
    if (destroyed_) return;
    // Set before the work, so that the call from the destructor after closeEvent does not write
    // the map a second time.
    destroyed_ = true;
    SaveMap();
    Path.reset();
}

void TViewer::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
    FormDestroy();
    event->accept();
}

// ---------------------------------------------------------------- map file

void TViewer::OpenMap(const std::string& fileName) {
    if (!renderer_ || busy_) return;
    if (MapOpen) {
        // Has to come before Clear and before MapFileName changes: it writes the renderer's
        // present data to the old map's file.
        SaveMap();
        renderer_->Clear();
        MapOpen = false;
    }
    bool loaded = false;
    try {
        TFileStream in(fileName, FileMode::OpenRead);
        TStatus status(this);
        status.show();
        loaded = renderer_->LoadFromStream(in, &status);
        if (!loaded && !renderer_->LoadMessage().empty()) {
            Ui().ShowError(MapLoadFailure(*renderer_, fileName), renderer_->LoadMessageCaption());
        }
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
    }
    if (!loaded) {
        MapOpen = false;
        return;
    }
    MapOpen = true;
    NewlyLoaded = true;
    MapFileName = fileName;
    ParamCopy = renderer_->Header;
    // Cancelling leaves the map open, so it is still written back later, but nothing is drawn.
    if (!EditParameters()) return;
    NewlyLoaded = false;
    Render();
    for (QAction* item : {ViewParameters, MakePath, LoadScript, CopyAsBitmap, SavePicture, SavePictureAs,
                          CreatePrintBitmap}) {
        item->setEnabled(true);
    }
}

void TViewer::SaveMap() {
    // Only the map that is open goes back to its file: after a failed load
    // the renderer holds a cleared map that must not replace the old file.
    if (!renderer_ || !MapOpen || MapFileName.empty()) return;
    // With an error code exists() does not throw; a path that cannot be checked counts as missing.
    std::error_code ec;
    if (!std::filesystem::exists(MapFileName, ec)) return;  // deleted meanwhile: nothing to write back to
    if (IsReadOnly(MapFileName)) return;
    // Errors are shown and not passed on, since this also runs from the destructor, where an
    // escaping exception would end the program. EMapSave's own message is shown as it is; other
    // standard exceptions get the general save text in front.
    try {
        SaveMapFile(*renderer_, MapFileName);
    } catch (const EMapSave& e) {
        Ui().ShowError(e.what());
    } catch (const std::exception& e) {
        Ui().ShowError(kMsgSaveError + ": " + e.what());
    }
}

bool TViewer::EditParameters() {
    // The dialog works on a copy, so cancelling leaves ParamCopy as it was and skips the header
    // assignment below.
    TMapHeader params = ParamCopy;
    bool confirmed;
    if (ParametersDialog) {
        confirmed = ParametersDialog(params, *renderer_, NewlyLoaded);
    } else {
        TProjParms dialog(this);
        dialog.Fill(params, *renderer_, NewlyLoaded);
        confirmed = ShowModal(dialog) == QDialog::Accepted;
        if (confirmed) dialog.WriteBack(params, *renderer_);
    }
    if (!confirmed) return false;
    ParamCopy = params;
    renderer_->OverlayPending = true;
    // A map just opened gets its internal overlay made afresh.
    if (NewlyLoaded) ParamCopy.RegenerateOverlay = 1;
    // Comes after RegenerateOverlay is set, so that the renderer's header carries the flag too.
    renderer_->Header = ParamCopy;
    return true;
}

// ---------------------------------------------------------------- renders

void TViewer::Render() {
    const BusyScope busy(busy_, menuBar());
    // The timer can fire because the renderer lets window messages through while it draws; each
    // tick shows the picture as far as it has got.
    DrawTimer->start();
    double azimuth = 0, elevation = 0, distance = 0;
    CameraAngles(ParamCopy.Camera, ParamCopy.Target, azimuth, elevation, distance);
    try {
        renderer_->RenderView(0, 0, false, kModeSingle, azimuth, elevation, distance);
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
    }
    // The renderer may change this flag in its own header. Copying it back matters because
    // EditParameters later overwrites that header with ParamCopy and would restore the old value.
    ParamCopy.RegenerateShading = renderer_->Header.RegenerateShading;
    DrawTimer->stop();
    RepaintView();
}

void TViewer::RepaintView() {
    // repaint() paints at once, where update() would only queue the work for the event loop.
    if (host_) host_->repaint();
}

void TViewer::DrawTimerTimer() { RepaintView(); }

void TViewer::ViewParametersClick() {
    if (!MapOpen || busy_ || !EditParameters()) return;
    Render();
}

// ---------------------------------------------------------------- pictures

void TViewer::SaveAsFormat(const std::string& fileName, bool metafile) {
    const BusyScope busy(busy_, menuBar());
    try {
        if (metafile) {
            renderer_->SaveAsMetafile(fileName);
        } else {
            renderer_->SaveAsBitmap(fileName);
        }
    } catch (const std::exception& e) {
        Ui().ShowError(e.what());
    }
    RepaintView();
}

void TViewer::SavePictureClick() {
    if (busy_) return;
    if (PictureFileName.empty()) {
        SavePictureAsClick();
        return;
    }
    SaveAsFormat(PictureFileName, PictureIsMetafile);
}

void TViewer::SavePictureAsClick() {
    if (busy_) return;
    const bool bitmapOnly = PictureNeedsBitmap(ParamCopy);
    FileDialogOptions options;
    options.defaultExt = "bmp";
    options.filter = bitmapOnly ? kPictureFilterBmp : kPictureFilterAll;
    options.filterIndex = !bitmapOnly && PictureIsMetafile ? kPictureFilterIndexWmf : kPictureFilterIndexBmp;
    options.fileName = PictureFileName;
    options.overwritePrompt = true;
    options.pathMustExist = true;
    const auto chosen = Ui().SaveFile(options);
    if (!chosen) return;
    // The filter index alone does not decide: with the bitmap-only filter the result is a bitmap
    // whatever index comes back. The name gets its extension before it is stored, so
    // SavePictureClick later writes to the same file.
    const bool metafile = !bitmapOnly && chosen->filterIndex == kPictureFilterIndexWmf;
    PictureFileName = WithPictureExtension(chosen->fileName, metafile);
    PictureIsMetafile = metafile;
    SaveAsFormat(PictureFileName, metafile);
}

void TViewer::CopyAsBitmapClick() {
    if (renderer_) renderer_->CopyToClipboard();
}

void TViewer::CreatePrintBitmapClick() {
    if (busy_ || ShowModal(*PrintBitmapDlg) != QDialog::Accepted) return;
    int width = 0, height = 0;
    ParsePrintBitmapSize(PrintBitmapDlg->SizeText(), width, height);
    const BusyScope busy(busy_, menuBar());
    try {
        renderer_->RenderToFile(width, height, PrintBitmapDlg->PrintFileName());
    } catch (const std::exception& e) {
        Ui().ShowError(e.what());
    }
    RepaintView();
}

// ---------------------------------------------------------------- view size

void TViewer::SetViewSize(int width, int height) {
    if (!renderer_ || busy_) return;
    // The new size is not handed to the renderer: it is stored in the registry, and what follows
    // uses the size the image has after LoadViewSize. If writing fails, the control, host and
    // client area still follow the image's real size.
    try {
        TWinRegistry registry(kAnimatorKey);
        registry.WriteInteger("General", "ViewWidth", width);
        registry.WriteInteger("General", "ViewHeight", height);
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
    }
    renderer_->LoadViewSize();
    renderer_->SetSize(renderer_->Image.Width(), renderer_->Image.Height());
    host_->FollowViewSize();
    SetClientSize(renderer_->Width(), renderer_->Height());
    for (QAction* item : sizeItems_) item->setChecked(false);
    // No render starts here, so the image is made white and stays so until something is drawn
    // again.
    renderer_->Image.Fill(RGB(255, 255, 255));
    renderer_->Invalidate();
}

void TViewer::CheckViewSizeItem(QAction* item) {
    // Triggering a checkable item toggles it, so choosing the current size would uncheck it.
    // SetViewSize has cleared all the marks, and this sets the right one.
    if (!busy_) item->setChecked(true);
}

void TViewer::W320Click() {
    SetViewSize(320, 240);
    CheckViewSizeItem(W320);
}
void TViewer::W640Click() {
    SetViewSize(640, 480);
    CheckViewSizeItem(W640);
}
void TViewer::W800Click() {
    SetViewSize(800, 600);
    CheckViewSizeItem(W800);
}
void TViewer::W1024Click() {
    SetViewSize(1024, 768);
    CheckViewSizeItem(W1024);
}
void TViewer::W1280Click() {
    SetViewSize(1280, 1024);
    CheckViewSizeItem(W1280);
}

// ---------------------------------------------------------------- scripts

void TViewer::MakePathClick() {
    if (!renderer_ || !MapOpen || busy_) return;
    TCreatePath dialog(this);
    dialog.SetRenderer(*renderer_);
    ShowModal(dialog);
}

bool TViewer::ReadScript(const std::string& fileName) {
    if (!Path) {
        Ui().ShowError(kMsgNoPathMemory);
        return false;
    }
    try {
        ReadAnimationScript(fileName, *Path);
    } catch (const ESuiteError& e) {
        Ui().ShowError(e.what());
        return false;
    }
    // Changed only after a successful read, since RunFlight takes the folder for its frames from
    // this name.
    ScriptFileName = fileName;
    RunScript->setEnabled(true);
    return true;
}

void TViewer::LoadScriptClick() {
    FileDialogOptions options;
    options.filter = "Animation Script (*srp)|*.srp";
    options.fileMustExist = true;
    if (const auto chosen = Ui().OpenFile(options)) ReadScript(chosen->fileName);
}

void TViewer::RunScriptClick() {
    if (busy_) return;
    if (!Path || Path->PathCount == 0) {
        Ui().ShowError(kMsgNoScript);
        return;
    }
    if (Path->PathType == kPathFlight) {
        RunFlight();
    } else {
        RunPanorama();
    }
    // Both runs also come back here after a cancelled dialog or a shown error, so the view size is
    // loaded again in those cases too.
    renderer_->LoadViewSize();
    RepaintView();
}

void TViewer::RunFlight() {
    FlightSettings settings;
    {
        TAnimParams dialog(this);
        if (ShowModal(dialog) != QDialog::Accepted) return;
        settings.Prefix = dialog.Prefix();
        settings.FrameSize = dialog.FrameSize();
        settings.ViewAngle = dialog.ViewAngle->value();
        settings.AntiAlias = dialog.AntiAlias->isChecked();
    }
    SetClientSize(settings.FrameSize.X, settings.FrameSize.Y);
    // Read back instead of copied from FrameSize, because the renderer's control may have capped
    // it: frames of 800 x 600 on a 640 x 480 control give 640 x 480.
    settings.ClientSize = {ClientSize().width(), ClientSize().height()};
    settings.Folder = std::filesystem::path(ScriptFileName).parent_path();
    // This callback paints the window and handles pending events. Those events could start other
    // menu actions, so the BusyScope below must be in place before the run.
    settings.FrameDone = [this](int) {
        RepaintView();
        QCoreApplication::processEvents();
    };
    const BusyScope busy(busy_, menuBar());
    try {
        // A run that draws nothing, or stops before the path's end, says why.
        std::string stopped;
        // The prefix suite:: is needed: inside the class the plain name means this member
        // function.
        suite::RunFlight(*renderer_, ParamCopy, *Path, settings, &stopped);
        if (!stopped.empty()) Ui().ShowError(stopped);
    } catch (const std::exception& e) {
        Ui().ShowError(e.what());
    }
}

void TViewer::RunPanorama() {
    // The dialog object is kept between runs, so the last file name is put in before each showing;
    // PanoramaFileName changes only when the dialog is accepted.
    PanoParmsDlg->SetPanoramaFileName(PanoramaFileName);
    if (ShowModal(*PanoParmsDlg) != QDialog::Accepted) return;
    PanoramaFileName = PanoParmsDlg->PanoramaFileName();
    if (PanoramaFileName.empty()) {
        Ui().ShowError(kMsgNoPanoramaFile);
        return;
    }
    SetClientSize(kPanoramaViewSize.X, kPanoramaViewSize.Y);
    PanoramaSettings settings;
    settings.FileName = PanoramaFileName;
    settings.ClientHeight = ClientSize().height();
    settings.BandDone = [this](int) {
        RepaintView();
        QCoreApplication::processEvents();
    };
    const BusyScope busy(busy_, menuBar());
    try {
        std::string stopped;
        const bool made = suite::RunPanorama(*renderer_, ParamCopy, *Path, settings, nullptr, &stopped);
        // A reason in stopped comes first; the general bitmap message is for a run that made
        // nothing and gave none.
        if (!stopped.empty()) {
            Ui().ShowError(stopped);
        } else if (!made) {
            Ui().ShowError(kMsgPanoramaBitmap);
        }
    } catch (const std::exception& e) {
        Ui().ShowError(e.what());
    }
}

// ---------------------------------------------------------------- the rest

void TViewer::LoadClick() {
    FileDialogOptions options;
    options.defaultExt = "lem";
    options.filter = "Landscape Map (*.lem)|*.lem";
    options.fileMustExist = true;
    options.pathMustExist = true;
    if (const auto chosen = Ui().OpenFile(options)) OpenMap(chosen->fileName);
}

// Goes through closeEvent, so the map is written back, and a running render keeps the window open.
void TViewer::ExitAppClick() { close(); }

void TViewer::HelpContentsClick() { ShowHelpContext(kHelpContents); }

void TViewer::AboutClick() { ShowAbout(); }

}  // namespace suite
