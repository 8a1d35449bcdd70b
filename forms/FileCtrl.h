#pragma once
// The file controls the AVI programs pick files with, linked the way their
// windows link them: a drive box (the mounted file systems) drives a
// directory list, which drives a file list; a filter box sets the file list's
// mask. Patterns match without regard to letter case.
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include <functional>

namespace suite {

class TDirectoryListBox;
class TFileListBox;

// The roots a user picks from: "/" and the mount points of the file systems
// that hold files (not the kernel's own), from /proc/self/mounts.
QStringList MountedDrives();
// True when the name matches one of the patterns ("*.AVI;*.WAV").
bool MatchesMask(const QString& fileName, const QString& mask);

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* owner = nullptr);
    QString Drive() const { return currentText(); }
    // Selects the drive holding the path (the longest mount point above it).
    void SetDriveOf(const QString& path);
    TDirectoryListBox* DirList = nullptr;
    std::function<void()> OnChange;

private:
    bool setting_ = false;
};

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* owner = nullptr);
    QString Directory() const { return directory_; }
    // Shows the folder: the folders above it, itself, and the folders in it.
    // A double click (or Return) on an entry opens it.
    void SetDirectory(const QString& path);
    TFileListBox* FileList = nullptr;
    TDriveComboBox* DriveCombo = nullptr;
    std::function<void()> OnChange;

private:
    void Open(QListWidgetItem* item);
    QString directory_;
};

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* owner = nullptr);
    QString Directory() const { return directory_; }
    void SetDirectory(const QString& path);
    QString Mask() const { return mask_; }
    void SetMask(const QString& mask);
    // The full path of the selected file; empty when none is selected.
    QString FileName() const;
    // Selects a file of the shown folder by its name.
    bool SelectFile(const QString& name);
    // Reads the folder again, keeping the selection where the file remains.
    void Update();

    std::function<void()> OnChange;    // the selection changed
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

private:
    QString directory_;
    QString mask_ = "*.*";
};

class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget* owner = nullptr);
    // "AVI (*.AVI)|*.AVI|All files (*.*)|*.*"
    void SetFilter(const QString& filter);
    QString Mask() const;
    TFileListBox* FileList = nullptr;

private:
    QStringList masks_;
};

}  // namespace suite
