/*
 * Browses folders for image files and adds the selected ones to the main window's frame list. The
 * drive box, folder list, filter and file list are linked to one another, while clicks and the
 * arrow buttons end in a preview in the main window. Settings are read at the end of construction
 * and written on closing. Open is set for as long as the window is up, and Qt deletes the object
 * after the close.
 */
#include "avi/builder/forms/Wndadd.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "avi/builder/PlivexSettings.h"
#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Lbedit.h"
#include "avi/builder/forms/SpinButton.h"
#include "forms/MRFileControls.h"
#include "platform/ui/UiServices.h"

namespace suite {

TAddWnd* TAddWnd::Open = nullptr;

TAddWnd::TAddWnd(TAVIListWnd* main) : QWidget(main, Qt::Window), main_(main) {
    setObjectName("AddWnd");
    setWindowTitle("Add Images ...");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    DriveCombobox = new TMRDriveCombobox(this);
    DriveCombobox->setObjectName("DriveCombobox");
    DirectoryListbox = new TMRDirectoryListbox(this);
    DirectoryListbox->setObjectName("DirectoryListbox");
    SelAllBtn = new QPushButton("Select All", this);
    SelAllBtn->setObjectName("SelAllBtn");
    FileListBox = new TMRFileListBox(this);
    FileListBox->setObjectName("FileListBox");
    FileListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SpinButton1 = new TSpinButton(this);
    SpinButton1->setObjectName("SpinButton1");
    SpinButton1->setFixedWidth(24);
    SpinButton1->OnUpClick = [this] { SpinButton1UpClick(); };
    SpinButton1->OnDownClick = [this] { SpinButton1DownClick(); };
    FilterCombobox = new TMRFilterCombobox(this);
    FilterCombobox->setObjectName("FilterCombobox");
    Preview = new QCheckBox("Autoview", this);
    Preview->setObjectName("Preview");
    Preview->setChecked(true);
    ABitbtn1 = new QPushButton("Add", this);
    ABitbtn1->setObjectName("ABitbtn1");
    // The links run from drive to folder list to file list, and from filter to file list; they are
    // in place before SetFilter and LoadSettings put values into these controls.
    DriveCombobox->DirList = DirectoryListbox;
    DirectoryListbox->FileList = FileListBox;
    FilterCombobox->FileList = FileListBox;
    layout->addWidget(DriveCombobox);
    layout->addWidget(DirectoryListbox, 1);
    layout->addWidget(SelAllBtn);
    layout->addWidget(FileListBox, 2);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(FilterCombobox, 1);
    filterRow->addWidget(SpinButton1);
    layout->addLayout(filterRow);
    auto* row = new QHBoxLayout;
    row->addWidget(Preview);
    row->addWidget(ABitbtn1);
    layout->addLayout(row);
    FilterCombobox->SetFilter(
        "Bitmap files (*.BMP)|*.BMP|JPEG files (*.JPG)|*.JPG|Targa Files (*.TGA)|*.TGA|All files (*.*)|*.*");
    connect(SelAllBtn, &QPushButton::clicked, FileListBox, &QListWidget::selectAll);
    // itemClicked reports mouse clicks, not selections made by code, which is why the arrow button
    // handlers call FileListBoxClick themselves.
    connect(FileListBox, &QListWidget::itemClicked, this, [this] { FileListBoxClick(); });
    connect(ABitbtn1, &QPushButton::clicked, this, [this] { ABitbtn1Click(); });
    LoadSettings();
    Open = this;
}

void TAddWnd::LoadSettings() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen != nullptr ? screen->size().height() : 768;
    TAddWndSettings defaults;
    // The default height leaves 80 pixels of the screen free: 688 on the fallback height of 768.
    defaults.Bounds.Height = screenHeight - 80;
    defaults.Directory = QDir::currentPath().toStdString();
    defaults.Mask = "*.BMP";
    const TAddWndSettings s = ReadAddWndSettings(TIniFile(PlivexIniFileName().string()), defaults);
    move(s.Bounds.Left, s.Bounds.Top);
    resize(s.Bounds.Width, s.Bounds.Height);
    if (s.Minimized) setWindowState(Qt::WindowMinimized);
    Preview->setChecked(s.Preview);
    DirectoryListbox->SetDirectory(QString::fromStdString(s.Directory));
    const QString mask = QString::fromStdString(s.Mask).toUpper();
    // The numbers are positions in the filter string given to SetFilter, so the two must change
    // together. A stored "*.jpg" is upper-cased and gives 1; an unknown mask gives 0, the bitmaps.
    const int entry = mask == "*.JPG" ? 1 : mask == "*.TGA" ? 2 : mask == "*.*" ? 3 : 0;
    FilterCombobox->setCurrentIndex(entry);
    // Set explicitly, because a combo box signals no change when the chosen entry is already the
    // current one.
    FileListBox->SetMask(FilterCombobox->Mask());
}

void TAddWnd::SaveSettings() {
    TAddWndSettings s;
    s.Bounds = {x(), y(), width(), height()};
    s.Minimized = isMinimized();
    s.DirPHeight = DirectoryListbox->height();
    s.Preview = Preview->isChecked();
    s.Drive = DriveCombobox->Drive().toStdString();
    s.Directory = DirectoryListbox->Directory().toStdString();
    s.Mask = FilterCombobox->Mask().toStdString();
    // An error while writing is shown and swallowed, so the window still closes.
    try {
        TIniFile ini(PlivexIniFileName().string());
        WriteAddWndSettings(ini, s);
        ini.UpdateFile();
    } catch (const std::exception& e) {
        Ui().ShowError(std::string("The settings could not be saved.\n") + e.what(), "Plivex");
    }
}

void TAddWnd::FileListBoxClick() {
    if (!Preview->isChecked() || FileListBox->currentItem() == nullptr) return;
    main_->PreviewFile(QDir(FileListBox->Directory()).filePath(FileListBox->currentItem()->text()));
}

// Takes the selection off row current, where -1 means there is none to clear, and puts it on row,
// which must exist because its item is used unchecked.
void TAddWnd::SelectOnly(int current, int row) {
    if (current >= 0) FileListBox->item(current)->setSelected(false);
    // NoUpdate moves the current row without touching the selection, which is set by hand on the
    // lines around it.
    FileListBox->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    FileListBox->item(row)->setSelected(true);
}

void TAddWnd::SpinButton1DownClick() {
    const int n = FileListBox->count();
    if (n >= 2) {
        const int current = FileListBox->currentRow();
        // With nothing selected the stepping starts at the first file, wherever the current row
        // is. Otherwise, of 5 files, row 4 goes to 0 and row 1 to 2.
        if (FileListBox->selectedItems().isEmpty()) SelectOnly(-1, 0);
        else SelectOnly(current, current < 0 || current + 1 == n ? 0 : current + 1);
    }
    FileListBoxClick();
}

void TAddWnd::SpinButton1UpClick() {
    const int n = FileListBox->count();
    // With fewer than two files there is nowhere to step: the first row becomes current and no
    // preview is asked for.
    if (n < 2) {
        FileListBox->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        return;
    }
    const int current = FileListBox->currentRow();
    // Of 5 files, row 0 goes to 4 and row 3 to 2; with no current row it starts at 0.
    SelectOnly(current, current < 0 ? 0 : current == 0 ? n - 1 : current - 1);
    FileListBoxClick();
}

void TAddWnd::ABitbtn1Click() {
    const QDir folder(FileListBox->Directory());
    // Walks the rows instead of asking for the selected items, so frames are added in list order
    // and not in the order they were picked.
    for (int i = 0; i < FileListBox->count(); ++i) {
        if (!FileListBox->item(i)->isSelected()) continue;
        main_->AddFrame(folder.filePath(FileListBox->item(i)->text()));
        // Selects the last line of the main list, where the frame just added stands; the list must
        // not be empty here.
        main_->LBEdit1->item(main_->LBEdit1->count() - 1)->setSelected(true);
    }
}

void TAddWnd::closeEvent(QCloseEvent* event) {
    // Cleared before the settings are written, so Open no longer points here while an error
    // message may be showing.
    Open = nullptr;
    SaveSettings();
    event->accept();
}

}  // namespace suite
