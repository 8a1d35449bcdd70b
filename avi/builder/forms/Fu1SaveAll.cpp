// The main window's save-all and copy-all loops (every frame written into a
// folder), the Display sub-menu of the Options menu and full-screen mode.
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSpinBox>

#include "avi/builder/Dibobj.h"
#include "avi/builder/Tempimg.h"
#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Jopt.h"
#include "avi/builder/forms/Lbedit.h"
#include "avi/builder/forms/SaveWnd.h"
#include "avi/builder/forms/Uextract.h"
#include "avi/builder/forms/Wndadd.h"
#include "forms/MRPanel.h"
#include "platform/base/Arith.h"
#include "platform/ui/UiServices.h"

namespace suite {

namespace {

constexpr const char* kTitle = "Plivex";

// folder + the number padded with zeros to 8 digits + extension.
QString NumberedName(const QString& folder, int number, const QString& extension) {
    // Number 7 with ".bmp" in "out/" gives "out/00000007.bmp". The padding never cuts, so a number
    // longer than 8 digits is kept whole. The folder must already end in a slash and the extension
    // must bring its own dot.
    return folder + QString::number(number).rightJustified(8, '0') + extension;
}

// The name without its extension (from its last dot on).
QString StripExtension(const QString& name) {
    // Only the last dot counts: "a.b.jpg" becomes "a.b". The caller passes a bare file name,
    // because a dot in a folder name would count as well.
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

// The tick is only a display here: the handlers work from the real state of the widgets or
// settings, and the tick is set again each time the sub-menu opens.
QAction* DisplayItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(true);
    return action;
}

// The answer to a Yes, No, Abort, All question.
MsgButton AskYesNoAbortAll(const QString& text) {
    return Ui().MessageBox(text.toStdString(), kTitle, MsgKind::Confirmation, mbYes | mbNo | mbAbort | mbAll);
}

}  // namespace

// Needs the Project and Options menus with OpenFileList1, Exit1 and DefaultImageFormat1 already in
// them, since the new entries are placed relative to these.
void TAVIListWnd::CreateDisplayMenus() {
    AddImages1 = new QAction("Add Images ...", ProjectMenu);
    AddImages1->setObjectName("AddImages1");
    ProjectMenu->insertAction(OpenFileList1, AddImages1);
    connect(AddImages1, &QAction::triggered, this, [this] {
        // An open window is brought back to the front instead of a second one being made.
        TAddWnd* window = TAddWnd::Open != nullptr ? TAddWnd::Open : new TAddWnd(this);
        window->showNormal();
        window->raise();
    });
    ExtractImagesFromAVI1 = new QAction("&Get images from an AVI ...", ProjectMenu);
    ExtractImagesFromAVI1->setObjectName("ExtractImagesFromAVI1");
    ProjectMenu->insertAction(OpenFileList1, ExtractImagesFromAVI1);
    connect(ExtractImagesFromAVI1, &QAction::triggered, this, [this] { ExtractImagesFromAVI1Click(); });

    SaveAllImagesMenu = new QAction("&Save or Save a Copy all images ...", ProjectMenu);
    SaveAllImagesMenu->setObjectName("SaveAllImagesMenu");
    ProjectMenu->insertAction(Exit1, SaveAllImagesMenu);
    connect(SaveAllImagesMenu, &QAction::triggered, this, [this] {
        // With an empty list the entry does nothing, so the window never opens without a frame to
        // save.
        if (LBEdit1->count() == 0) return;
        TSaveAllWnd* window = TSaveAllWnd::Open != nullptr ? TSaveAllWnd::Open : new TSaveAllWnd(this);
        window->showNormal();
        window->raise();
    });

    // Fetched before anything is inserted. Both new entries go in front of this same action, which
    // gives the order Display, Full Screen Mode, then the former first entry. On an empty menu it
    // is null, and Qt then appends.
    QAction* first = OptionsMenu->actions().value(0);
    View1 = new QMenu("Display", OptionsMenu);
    View1->setObjectName("View1");
    ShowFilesMenu = DisplayItem(View1, "ShowFilesMenu", "File names in image list");
    ShowFramesMenu = DisplayItem(View1, "ShowFramesMenu", "Frame numbers");
    ShowColorDisplayMenu = DisplayItem(View1, "ShowColorDisplayMenu", "# of colors in display image  ");
    FrameListLeftMenu = DisplayItem(View1, "FrameListLeftMenu", "Put frame list to the left");
    ShowAVIOptionsMenu = DisplayItem(View1, "ShowAVIOptionsMenu", "AVI Options ");
    OptionsMenu->insertMenu(first, View1);
    PresentationModeMenu = new QAction("Full Screen Mode", OptionsMenu);
    PresentationModeMenu->setObjectName("PresentationModeMenu");
    OptionsMenu->insertAction(first, PresentationModeMenu);
    JPEGEncoding1 = new QAction("JPEG Encoding ...", OptionsMenu);
    JPEGEncoding1->setObjectName("JPEGEncoding1");
    JpegDecoding1 = new QAction("JPEG Decoding ...", OptionsMenu);
    JpegDecoding1->setObjectName("JpegDecoding1");
    // A sub-menu sits in its parent menu as an action, so menuAction() is the position to insert
    // before. Encoding ends up above Decoding.
    OptionsMenu->insertAction(DefaultImageFormat1->menuAction(), JPEGEncoding1);
    OptionsMenu->insertAction(DefaultImageFormat1->menuAction(), JpegDecoding1);
    connect(JPEGEncoding1, &QAction::triggered, this, [this] {
        QWidget* window = TJCOptWnd::Open != nullptr ? static_cast<QWidget*>(TJCOptWnd::Open) : new TJCOptWnd(this);
        window->showNormal();
        window->raise();
    });
    connect(JpegDecoding1, &QAction::triggered, this, [this] {
        QWidget* window = TJoptWnd::Open != nullptr ? static_cast<QWidget*>(TJoptWnd::Open) : new TJoptWnd(this);
        window->showNormal();
        window->raise();
    });
    connect(PresentationModeMenu, &QAction::triggered, this, [this] { ToggleFullScreen(); });
    // The caption is worked out at each opening because Escape switches the mode too, without
    // going through this menu.
    connect(OptionsMenu, &QMenu::aboutToShow, this,
            [this] { PresentationModeMenu->setText(FullScreen ? "Normal Viewing Mode" : "Full Screen Mode"); });
    // Ticks are read from the live state on opening. isHidden() is used because it tells whether
    // the widget itself was hidden, whatever the state of its parents.
    connect(View1, &QMenu::aboutToShow, this, [this] {
        ShowFilesMenu->setChecked(LBEdit1->ShowItems());
        ShowFramesMenu->setChecked(LBEdit1->ShowIndex());
        ShowColorDisplayMenu->setChecked(!ColorLabel->isHidden());
        FrameListLeftMenu->setChecked(Settings.FramesLeft);
        ShowAVIOptionsMenu->setChecked(!MRPanel1->isHidden());
    });
    connect(ShowFilesMenu, &QAction::triggered, this, [this] {
        LBEdit1->SetShowItems(!LBEdit1->ShowItems());
        LBEdit1->viewport()->update();
    });
    connect(ShowFramesMenu, &QAction::triggered, this, [this] {
        LBEdit1->SetShowIndex(!LBEdit1->ShowIndex());
        LBEdit1->viewport()->update();
    });
    connect(ShowColorDisplayMenu, &QAction::triggered, this, [this] {
        // Must be read before setVisible: a hidden label gives true, which is both the new setting
        // and the new visibility.
        Settings.ShowColorDisplay = ColorLabel->isHidden();
        ColorLabel->setVisible(Settings.ShowColorDisplay);
        LayoutPanels();
    });
    connect(FrameListLeftMenu, &QAction::triggered, this, [this] { ShowFramesLeft(!Settings.FramesLeft); });
    connect(ShowAVIOptionsMenu, &QAction::triggered, this, [this] {
        // MRPanel1 alone decides the new state, and the labels and the spin box follow it, so the
        // four are always switched to the same state here.
        Settings.ShowAVIOptions = MRPanel1->isHidden();
        for (QWidget* w : {static_cast<QWidget*>(FrameLabel), static_cast<QWidget*>(NumberLabel),
                           static_cast<QWidget*>(FlipSpin), static_cast<QWidget*>(MRPanel1)})
            w->setVisible(Settings.ShowAVIOptions);
        LayoutPanels();
    });
}

// Switches between the two modes and carries the FPS and flip values across the change.
// UpdatingSpin is true from before the window changes until both values are back, so a value
// change in between can be told from one made by the user.
void TAVIListWnd::ToggleFullScreen() {
    const int fps = FPSSpin->value(), flips = FlipSpin->value();
    UpdatingSpin = true;
    if (!FullScreen) {
        FullScreen = true;
        menuBar()->hide();
        showFullScreen();
    } else {
        // FullScreen is cleared only after showNormal, just as it is set before showFullScreen.
        // Code that runs inside either call therefore sees it true.
        showNormal();
        FullScreen = false;
        menuBar()->show();
    }
    FPSSpin->setValue(fps);
    FlipSpin->setValue(flips);
    UpdatingSpin = false;
}

// Escape works in both directions, so it enters full-screen mode as well as leaving it. Other keys
// go on to the base class.
void TAVIListWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ToggleFullScreen();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TAVIListWnd::ExtractImagesFromAVI1Click() {
    if (Building || FillingList) return;
    NoPaint = true;
    FileDialogOptions dialog = CreateOpenDlg();
    dialog.title = " Import Images ...";
    dialog.filter = "AVI (*.AVI)|*.AVI|All Files (*.*)|*.*";
    const auto chosen = Ui().OpenFile(dialog);
    // Called with or without a choice, to match CreateOpenDlg above.
    FreeOpenDlg(chosen);
    if (chosen) {
        TExtractWnd extract(this);
        extract.show();
        // The import runs before control returns to the event loop, so the window is painted at
        // once instead of waiting for a paint event.
        extract.repaint();
        try {
            // An error ends the import but not the method: the names already in extract.Names are
            // still added to the list below.
            extract.ImportFrames(QString::fromStdString(chosen->fileName));
        } catch (const std::exception& e) {
            Ui().ShowError(e.what(), kTitle);
        }
        // What was imported is appended in frame order, not selected.
        for (const QString& name : extract.Names) AddFrame(name);
    }
    NoPaint = false;
}

void TAVIListWnd::SaveAllAs(const QString& folder, const QString& extension, bool numbered, bool updateLinks) {
    SaveAllLoop(folder, extension, numbered, updateLinks, false);
}

// The order of the two flags differs from SaveAllLoop, which takes numbered first. Both are bool,
// so the compiler would not notice a swap. The empty extension is not used, as a copy keeps the
// suffix of its source.
void TAVIListWnd::CopyAllTo(const QString& folder, bool updateLinks, bool numbered) {
    SaveAllLoop(folder, QString(), numbered, updateLinks, true);
}

// Handles the list one item at a time: find the source, build the target name, ask if it exists,
// write it, then point the item at the new file if wanted. A conversion that fails can fall back
// to a plain copy.
void TAVIListWnd::SaveAllLoop(const QString& folderName, const QString& extension, bool numbered, bool updateLinks,
                              bool copy) {
    // The loop lets messages through between frames, so a second start could arrive during a run;
    // this check turns it away.
    if (Building) return;
    const int count = LBEdit1->count();
    if (count == 0) {
        Ui().ShowMessage("Nothing to Convert.", kTitle);
        return;
    }
    // Cleared before the loop so that a cancel from an earlier run does not stop this one.
    SaveAllCancelled = false;
    SetBuilding(true);
    FileNameLabel->setText(copy ? "Copying All Images" : "Saving All Images");
    const QString folder = folderName.endsWith('/') ? folderName : folderName + '/';
    int missing = 0;
    // Two separate "All" answers, each lasting for this run: one for replacing existing files, one
    // for copying what could not be converted.
    bool overwriteAll = false, copyAll = false;
    try {
        for (int i = 0; i < count; ++i) {
            LBEdit1->clearSelection();
            LBEdit1->item(i)->setSelected(true);
            LBEdit1->SetItemIndex(i);
            // The division is done in double, as whole numbers would give 0 for each item. With 4
            // items the gauge gets 25, 50 and 75; the first item gives 0 and leaves it alone.
            const int percent = Trunc32(static_cast<double>(i) / count * 100);
            if (percent > 0) BuildGauge->setValue(percent);
            const QString source = LBEdit1->item(i)->text();
            // A missing source is counted and passed over, but its number is not reused: if item 2
            // is missing, numbered output has 1 and 3.
            if (!QFileInfo(source).isFile()) {
                ++missing;
                continue;
            }
            BuildNumberLabel->setText("Working on " + QString::number(i + 1) + " out of " + QString::number(count));
            const QString file = QFileInfo(source).fileName();
            const QString suffix = copy ? "." + QFileInfo(source).suffix() : extension;
            // For item 3, "shot.jpg", with folder "out/" and extension ".bmp": a numbered save
            // gives out/00000003.bmp, a numbered copy out/00000003.jpg, a plain copy out/shot.jpg
            // and a plain save out/shot.bmp.
            const QString target = numbered ? NumberedName(folder, i + 1, suffix)
                                   : copy   ? folder + file
                                            : folder + StripExtension(file) + extension;
            // Asks before overwriting; false to skip this item, and stop set to end the loop.
            bool stop = false;
            // With Settings.Warnings off nothing is asked and existing files are replaced. "No"
            // skips just this item; "All" also answers for the items that follow.
            auto mayWrite = [&](const QString& name, const QString& question) {
                if (!Settings.Warnings || overwriteAll || !QFileInfo::exists(name)) return true;
                const MsgButton answer = AskYesNoAbortAll(question);
                if (answer == mbAbort) stop = true;
                if (answer == mbAll) overwriteAll = true;
                return answer == mbYes || answer == mbAll;
            };
            const QString overwrite = copy ? " Overwrite " + target
                                           : "The file " + target + " already exists.\n\nShould I overwrite that file?";
            // The lambda cannot leave the loop itself, so stop tells an abort from a simple skip.
            if (!mayWrite(target, overwrite)) {
                if (stop) break;
                continue;
            }
            FileSizeLabel->setText("Writing " + target);
            // A JPEG frame saved as a bitmap keeps its own colours: the
            // decoding options' palette is for 8-bit films and for showing.
            const bool written = copy ? CopyImageFile(source.toStdString(), target.toStdString())
                                      : ConvertImageFile(source.toStdString(), target.toStdString(), true);
            if (written) {
                // The item text is the path the frame is read from, so changing it makes the list
                // use the new file. It changes only after a successful write.
                if (updateLinks) LBEdit1->item(i)->setText(target);
            } else if (!copy) {
                // The fallback keeps the source's own name and extension even in a numbered save,
                // because the data stays in its old format.
                const QString fallback = folder + file;
                // Starts as yes so that, once "All" was answered, the copy goes ahead without a
                // question.
                MsgButton answer = mbYes;
                if (!copyAll) {
                    answer = AskYesNoAbortAll("I was unable to convert:\n\n      " + source + "\n      to\n      " +
                                              target + "\n\nDo you wish to copy:\n\n      " + source +
                                              "\n      to\n      " + fallback + "\n\ninstead?");
                    if (answer == mbAbort) break;
                    if (answer == mbAll) copyAll = true;
                }
                if (answer == mbYes || copyAll) {
                    // An "All" given for an earlier target covers the fallback file too, since
                    // both questions share overwriteAll.
                    if (!mayWrite(fallback, fallback + " already exists.\n\nShould I overwrite this file?")) {
                        if (stop) break;
                        continue;
                    }
                    if (CopyImageFile(source.toStdString(), fallback.toStdString()) && updateLinks)
                        LBEdit1->item(i)->setText(fallback);
                }
            }
            // The hook is optional. Up to 16 rounds per frame let the window react, and let a
            // cancel arrive before the check below.
            if (Build.ProcessMessages)
                for (int k = 0; k < 16; ++k) Build.ProcessMessages();
            // A cancel takes effect between frames: the current one is finished, and files already
            // written stay.
            if (SaveAllCancelled) break;
        }
    } catch (const std::exception& e) {
        // The try block surrounds the whole loop, so an exception ends the run and not just one
        // item.
        Ui().ShowError(e.what(), kTitle);
    }
    // Reached after a normal end, an abort, a cancel or a reported exception, so the building
    // state set above is taken back.
    SetBuilding(false);
    if (missing > 0)
        NumberLabel->setText("FYI, Couldn't find " + QString::number(missing) + " files while converting.");
}

}  // namespace suite
