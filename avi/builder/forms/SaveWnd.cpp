/*
 * Lets the user choose how and where the frames are written, then hands the work to the main
 * window. The constructor builds the controls and restores the stored choices, the save button
 * passes them to the main window, and closing by either button stores them again. Open points to
 * the window from the end of construction until its close event, and Qt deletes the object after
 * that.
 */
#include "avi/builder/forms/SaveWnd.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "avi/builder/PlivexSettings.h"
#include "avi/builder/forms/Fu1.h"
#include "forms/MRFileControls.h"
#include "platform/ui/UiServices.h"

namespace suite {

TSaveAllWnd* TSaveAllWnd::Open = nullptr;

TSaveAllWnd::TSaveAllWnd(TAVIListWnd* main) : QWidget(main, Qt::Window), main_(main) {
    setObjectName("SaveAllWnd");
    setWindowTitle("SaveAllWnd");
    // Closing also destroys the window, so a pointer to it must not be kept past close();
    // closeEvent clears Open for that reason.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto option = [this, layout](const char* name, const QString& caption) {
        auto* button = new QRadioButton(caption, this);
        button->setObjectName(name);
        layout->addWidget(button);
        return button;
    };
    SaveAllCopyAll = option("SaveAllCopyAll", "Copy All Files");
    SaveAllUseJpegs = option("SaveAllUseJpegs", "Save all as JPEG files (*.JPG)");
    SaveAllUseBitmaps = option("SaveAllUseBitmaps", "Save all as bitmap files (*.BMP)");
    // Radio buttons with the same parent exclude one another, so checking one clears the other
    // two.
    SaveAllCopyAll->setChecked(true);
    SaveAllUseNumbers = new QCheckBox("Save All as numbers (0000001.bmp, etc)", this);
    SaveAllUseNumbers->setObjectName("SaveAllUseNumbers");
    layout->addWidget(SaveAllUseNumbers);
    SaveAllUpdateLinks = new QCheckBox("Replace file names in the frame-file list", this);
    SaveAllUpdateLinks->setObjectName("SaveAllUpdateLinks");
    layout->addWidget(SaveAllUpdateLinks);
    layout->addWidget(new QLabel(" Folder (to place Image files in) ", this));
    SaveAllDrive = new TMRDriveCombobox(this);
    SaveAllDrive->setObjectName("SaveAllDrive");
    layout->addWidget(SaveAllDrive);
    SaveAllDirBox = new TMRDirectoryListbox(this);
    SaveAllDirBox->setObjectName("SaveAllDirBox");
    // Ties the drive box to the folder list it works on.
    SaveAllDrive->DirList = SaveAllDirBox;
    layout->addWidget(SaveAllDirBox, 1);
    auto* buttons = new QHBoxLayout;
    SaveAllBtn = new QPushButton("Save ", this);
    SaveAllBtn->setObjectName("SaveAllBtn");
    SaveAllBtn->setDefault(true);
    SaveAllCancel = new QPushButton("Cancel", this);
    SaveAllCancel->setObjectName("SaveAllCancel");
    buttons->addWidget(SaveAllBtn);
    buttons->addWidget(SaveAllCancel);
    layout->addLayout(buttons);
    connect(SaveAllBtn, &QPushButton::clicked, this, [this] { SaveAllBtnClick(); });
    connect(SaveAllCancel, &QPushButton::clicked, this, &QWidget::close);
    // Runs after the widgets are built, because it writes straight into them.
    LoadSettings();
    Open = this;
}

void TSaveAllWnd::LoadSettings() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, 1024 by 768 stands in as the screen size handed to the settings
    // reader.
    const QSize size = screen != nullptr ? screen->size() : QSize(1024, 768);
    TSaveAllSettings defaults;
    defaults.Dir = QDir::currentPath().toStdString();
    const TSaveAllSettings s =
        ReadSaveAllSettings(TIniFile(PlivexIniFileName().string()), defaults, size.width(), size.height());
    move(s.Bounds.Left, s.Bounds.Top);
    resize(s.Bounds.Width, s.Bounds.Height);
    SaveAllDirBox->SetDirectory(QString::fromStdString(s.Dir));
    // Meathod 2 means bitmaps and 3 means JPEG; any other stored value falls back to copying, so
    // one button is checked whatever the file holds.
    SaveAllUseBitmaps->setChecked(s.Meathod == 2);
    SaveAllUseJpegs->setChecked(s.Meathod == 3);
    SaveAllCopyAll->setChecked(s.Meathod != 2 && s.Meathod != 3);
    SaveAllUpdateLinks->setChecked(s.UpdateLinks);
    SaveAllUseNumbers->setChecked(s.Numbers);
}

void TSaveAllWnd::SaveSettings() {
    TSaveAllSettings s;
    s.Bounds = {x(), y(), width(), height()};
    s.Drive = SaveAllDrive->Drive().toStdString();
    s.Dir = SaveAllDirBox->Directory().toStdString();
    s.Meathod = SaveAllUseJpegs->isChecked() ? 3 : SaveAllUseBitmaps->isChecked() ? 2 : 1;
    s.UpdateLinks = SaveAllUpdateLinks->isChecked();
    s.Numbers = SaveAllUseNumbers->isChecked();
    // A failed write is reported and goes no further, so closeEvent still completes and the window
    // can close.
    try {
        TIniFile ini(PlivexIniFileName().string());
        WriteSaveAllSettings(ini, s);
        ini.UpdateFile();
    } catch (const std::exception& e) {
        Ui().ShowError(std::string("The settings could not be saved.\n") + e.what(), "Plivex");
    }
}

void TSaveAllWnd::SaveAllBtnClick() {
    hide();
    const QString folder = SaveAllDirBox->Directory();
    const bool numbered = SaveAllUseNumbers->isChecked(), links = SaveAllUpdateLinks->isChecked();
    // The two calls take their switches in opposite order: SaveAllAs wants numbered before links,
    // CopyAllTo links before numbered.
    if (SaveAllUseJpegs->isChecked()) main_->SaveAllAs(folder, ".JPG", numbered, links);
    else if (SaveAllUseBitmaps->isChecked()) main_->SaveAllAs(folder, ".BMP", numbered, links);
    else main_->CopyAllTo(folder, links, numbered);
    // Comes last because it triggers closeEvent, which reads the controls once more to store the
    // choices, and then the deletion of this window.
    close();
}

void TSaveAllWnd::closeEvent(QCloseEvent* event) {
    SaveSettings();
    Open = nullptr;
    event->accept();
}

}  // namespace suite
