#pragma once
// Controls that pick a file the way the programs' own windows do, linked to
// each other: a "drive" box (the file system roots the user keeps files
// under: "/" and the home folder) drives a folder list, which drives a file
// list; a filter box sets the file list's mask.
//
// The folder list shows the path of its folder from the root, one level a
// line, then the folder's subfolders; a double click (or Enter) on a line
// opens that folder. The file list shows the files of its folder that match
// its mask (patterns separated by ";", matched without regard to case), in
// name order; hidden files and folders are not shown.
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace suite {

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* owner = nullptr);

    QString Directory() const { return directory_; }
    void SetDirectory(const QString& directory);
    QString Mask() const { return mask_; }
    void SetMask(const QString& mask);
    // The full path of the current file; empty when there is none.
    QString FileName() const;
    // Reads the folder again.
    void Update();

private:
    QString directory_;
    QString mask_ = "*.*";
};

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* owner = nullptr);

    QString Directory() const { return directory_; }
    // Shows a folder; one that does not exist is refused (false).
    bool SetDirectory(const QString& directory);
    // The file list that shows this list's folder.
    TFileListBox* FileList = nullptr;
    // The folder of a line of the list.
    QString LinePath(int row) const;

signals:
    void DirectoryChanged(const QString& directory);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenLine(int row);

    QString directory_;
};

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* owner = nullptr);

    // The root chosen.
    QString Drive() const { return currentData().toString(); }
    // The folder list that shows the chosen root.
    TDirectoryListBox* DirList = nullptr;
};

class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget* owner = nullptr);

    // "AVI (*.AVI)|*.AVI|All files (*.*)|*.*": descriptions and masks.
    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter);
    // The mask of the chosen entry.
    QString Mask() const { return currentData().toString(); }
    // The file list whose mask this box sets.
    TFileListBox* FileList = nullptr;

private:
    QString filter_;
};

}  // namespace suite
