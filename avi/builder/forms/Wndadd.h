#pragma once
// TAddWnd: the add-images browser. A folder part (drive box and folder list)
// above a multi-select file list with its filter; "Add" appends the chosen
// files to the main window's frame list, "Autoview" previews a clicked file
// in the main window. At most one exists; its settings are the "AddWnd"
// section of "Plivex.ini".
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace suite {

class TAVIListWnd;
class TMRDirectoryListbox;
class TMRDriveCombobox;
class TMRFileListBox;
class TMRFilterCombobox;
class TSpinButton;

class TAddWnd : public QWidget {
    Q_OBJECT
public:
    explicit TAddWnd(TAVIListWnd* main);

    TMRDriveCombobox* DriveCombobox;
    TMRDirectoryListbox* DirectoryListbox;
    QPushButton* SelAllBtn;
    TMRFileListBox* FileListBox;
    TSpinButton* SpinButton1;
    TMRFilterCombobox* FilterCombobox;
    QCheckBox* Preview;
    QPushButton* ABitbtn1;

    void LoadSettings();
    void SaveSettings();
    void FileListBoxClick();
    void ABitbtn1Click();
    // Steps to the next or previous file, round the ends, and shows it.
    void SpinButton1DownClick();
    void SpinButton1UpClick();

    static TAddWnd* Open;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Only this file selected and current.
    void SelectOnly(int current, int row);

    TAVIListWnd* main_;
};

}  // namespace suite
