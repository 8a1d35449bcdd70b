/*
 * Links a drive box, a directory list, a file list and a filter box through plain pointers and
 * optional callbacks, each tested before use. A new drive or an opened entry goes to the directory
 * list, which moves the drive box to match, refills the file list and then reports the change. The
 * file list rereads its folder whenever the folder or the mask is set. Since the drive box and the
 * directory list call each other, the box's setting_ flag ends the circle.
 */
#include "forms/FileCtrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>

#include "platform/ui/UiServices.h"

namespace suite {

namespace {

// File systems that hold no user files.
bool KernelFileSystem(const QString& type, const QString& mountPoint) {
    static const QStringList types = {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs",
                                      "debugfs", "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs", "configfs",
                                      "fusectl", "autofs", "binfmt_misc", "efivarfs", "nsfs", "rpc_pipefs"};
    if (types.contains(type)) return true;
    // Also drops other types mounted in these places, such as a tmpfs on /run/lock. The added
    // slash keeps /device from counting as /dev.
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run"}) {
        if (mountPoint == prefix || mountPoint.startsWith(QString(prefix) + "/")) return true;
    }
    return false;
}

// A mount table field with its octal escapes ("\040" for a blank) undone.
QString Unescaped(const QString& field) {
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash. "/my\040disk" gives 040 octal = 32, a blank;
        // a backslash without an octal number after it is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

}  // namespace

QStringList MountedDrives() {
    // The root is listed first, so there is a drive even when the table cannot be opened.
    QStringList drives{"/"};
    QFile mounts("/proc/self/mounts");
    if (mounts.open(QIODevice::ReadOnly)) {
        // Files under /proc report a size of 0, so the text is read in one go, not until an end
        // position.
        for (const QByteArray& line : mounts.readAll().split('\n')) {
            QStringList f = QString::fromUtf8(line).split(' ');
            if (f.size() < 3) continue;
            QString point = Unescaped(f[1]);
            if (!KernelFileSystem(f[2], point) && !drives.contains(point)) drives << point;
        }
    }
    std::sort(drives.begin(), drives.end());
    return drives;
}

// An empty mask matches nothing, because it holds no patterns.
bool MatchesMask(const QString& fileName, const QString& mask) {
    for (const QString& pattern : mask.split(';', Qt::SkipEmptyParts)) {
        QString p = pattern.trimmed();
        // "*.*" is every file, with or without an extension.
        if (p == "*.*" || p == "*") return true;
        QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p, QRegularExpression::UnanchoredWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
        QRegularExpressionMatch m = re.match(fileName);
        // The expression is unanchored, so the match must cover the whole name: *.AVI finds only
        // "a.avi" in "a.avi.bak", 5 of 9 characters, and is refused.
        if (m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == fileName.size()) return true;
    }
    return false;
}

TDriveComboBox::TDriveComboBox(QWidget* owner) : QComboBox(owner) {
    addItems(MountedDrives());
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& drive) {
        // SetDriveOf() is only following the directory list here; passing the change on would
        // throw the list from /media/disk/a back to /media/disk.
        if (setting_) return;
        if (DirList) DirList->SetDirectory(drive);
        if (OnChange) OnChange();
    });
}

void TDriveComboBox::SetDriveOf(const QString& path) {
    QString best = "/";
    for (int i = 0; i < count(); ++i) {
        QString d = itemText(i);
        // The slash at the end keeps /media/disk2 from counting as a folder of /media/disk.
        bool above = path == d || path.startsWith(d.endsWith('/') ? d : d + "/");
        if (above && d.size() > best.size()) best = d;
    }
    setting_ = true;
    setCurrentText(best);
    setting_ = false;
}

TDirectoryListBox::TDirectoryListBox(QWidget* owner) : QListWidget(owner) {
    connect(this, &QListWidget::itemDoubleClicked, this, &TDirectoryListBox::Open);
    connect(this, &QListWidget::itemActivated, this, &TDirectoryListBox::Open);
}

void TDirectoryListBox::Open(QListWidgetItem* item) {
    if (item) SetDirectory(item->data(Qt::UserRole).toString());
}

void TDirectoryListBox::SetDirectory(const QString& path) {
    QFileInfo info(path);
    if (!info.isDir()) return;
    QString dir = QDir::cleanPath(info.absoluteFilePath());
    // Opening the same folder again refreshes the lists but does not call OnChange.
    bool changed = dir != directory_;
    directory_ = dir;
    clear();
    // The folders above, each indented one step more, then the folder itself.
    QStringList parts = dir.split('/', Qt::SkipEmptyParts);
    QString at = "/";
    int depth = 0;
    auto addEntry = [&](const QString& text, const QString& full, int indent) {
        auto* item = new QListWidgetItem(QString(indent * 2, ' ') + text, this);
        item->setData(Qt::UserRole, full);
        return item;
    };
    addEntry("/", "/", depth++);
    for (const QString& part : parts) {
        // /a/b gives the entries /, /a and /a/b; the test for "/" avoids "//a".
        at = at == "/" ? "/" + part : at + "/" + part;
        addEntry(part, at, depth++);
    }
    // Must come before the subfolders are added, while the last row is still the folder itself.
    setCurrentRow(count() - 1);
    QDir folder(dir);
    for (const QString& sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        addEntry(sub, folder.filePath(sub), depth);
    if (DriveCombo) DriveCombo->SetDriveOf(dir);
    if (FileList) FileList->SetDirectory(dir);
    if (changed && OnChange) OnChange();
}

TFileListBox::TFileListBox(QWidget* owner) : QListWidget(owner) {
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (OnChange) OnChange();
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        if (OnClick) OnClick();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (OnDblClick) OnDblClick();
    });
}

void TFileListBox::SetDirectory(const QString& path) {
    directory_ = path;
    Update();
}

void TFileListBox::SetMask(const QString& mask) {
    mask_ = mask;
    Update();
}

QString TFileListBox::FileName() const {
    const QListWidgetItem* item = currentItem();
    if (!item || !item->isSelected()) return {};
    return QDir(directory_).filePath(item->text());
}

bool TFileListBox::SelectFile(const QString& name) {
    QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    setCurrentItem(found.first());
    found.first()->setSelected(true);
    return true;
}

void TFileListBox::Update() {
    QString selected = currentItem() && currentItem()->isSelected() ? currentItem()->text() : QString();
    // Keeps the clearing from calling OnChange with a half-filled list; the selected name was
    // saved as text because clear() deletes the items.
    blockSignals(true);
    clear();
    if (!directory_.isEmpty()) {
        QDir folder(directory_);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            if (MatchesMask(name, mask_)) addItem(name);
        }
    }
    setCurrentRow(-1);
    blockSignals(false);
    if (!selected.isEmpty()) SelectFile(selected);
    // Runs even when no file is selected again, as the loss of the old selection was not
    // signalled.
    if (OnChange) OnChange();
}

TFilterComboBox::TFilterComboBox(QWidget* owner) : QComboBox(owner) {
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (FileList) FileList->SetMask(Mask());
    });
}

void TFilterComboBox::SetFilter(const QString& filter) {
    // Otherwise the first addItem() would select entry 0 while masks_ is still empty, and the file
    // list would get "*.*"; the right mask is sent once at the end.
    blockSignals(true);
    clear();
    masks_.clear();
    for (const FileFilter& f : ParseFileFilter(filter.toStdString())) {
        addItem(QString::fromStdString(f.description));
        QStringList patterns;
        for (const std::string& p : f.patterns) patterns << QString::fromStdString(p);
        masks_ << patterns.join(';');
    }
    blockSignals(false);
    if (FileList) FileList->SetMask(Mask());
}

QString TFilterComboBox::Mask() const {
    int i = currentIndex();
    return i >= 0 && i < masks_.size() ? masks_[i] : QString("*.*");
}

}  // namespace suite
