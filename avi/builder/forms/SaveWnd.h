#pragma once
// TSaveAllWnd: saves every frame of the main window's list into a folder as
// JPEG or bitmap files, or copies the files as they are; numbered names and
// updating the list's links are switches. At most one exists; its settings
// are the "SaveAll" section of "Plivex.ini".
#include <QWidget>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace suite {

class TAVIListWnd;
class TMRDirectoryListbox;
class TMRDriveCombobox;

class TSaveAllWnd : public QWidget {
    Q_OBJECT
public:
    explicit TSaveAllWnd(TAVIListWnd* main);

    QRadioButton* SaveAllCopyAll;
    QRadioButton* SaveAllUseJpegs;
    QRadioButton* SaveAllUseBitmaps;
    QCheckBox* SaveAllUseNumbers;
    QCheckBox* SaveAllUpdateLinks;
    TMRDriveCombobox* SaveAllDrive;
    TMRDirectoryListbox* SaveAllDirBox;
    QPushButton* SaveAllBtn;
    QPushButton* SaveAllCancel;

    void LoadSettings();
    void SaveSettings();
    void SaveAllBtnClick();

    // The window that is open, or nil.
    static TSaveAllWnd* Open;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TAVIListWnd* main_;
};

}  // namespace suite
