/*
 * Fills four linked list and combo boxes that pass a choice down by direct calls: a drive goes to
 * the folder list, a folder to the file list, a mask to the file list. The links are plain
 * pointers that are null until the owner sets them, and setting one sends nothing; the next change
 * does. The folder and file lists start at the process's current folder, and a change of folder or
 * mask reads the disk again.
 */
#include "forms/FileControls.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

#include "platform/ui/UiServices.h"

namespace suite {

namespace {
// Item data: the full path of a folder line.
constexpr int kPathRole = Qt::UserRole + 1;
}  // namespace

TFileListBox::TFileListBox(QWidget* owner) : QListWidget(owner) {
    directory_ = QDir::currentPath();
    Update();
}

void TFileListBox::SetDirectory(const QString& directory) {
    directory_ = directory;
    Update();
}

void TFileListBox::SetMask(const QString& mask) {
    mask_ = mask.isEmpty() ? QStringLiteral("*.*") : mask;
    Update();
}

QString TFileListBox::FileName() const {
    const QListWidgetItem* current = currentItem();
    return current == nullptr ? QString() : QDir(directory_).filePath(current->text());
}

void TFileListBox::Update() {
    clear();
    QStringList patterns;
    for (const QString& p : mask_.split(';', Qt::SkipEmptyParts)) {
        const QString pattern = p.trimmed();
        // "*.*" means every file, also those without a dot.
        patterns << (pattern == "*.*" ? QStringLiteral("*") : pattern);
    }
    QDir dir(directory_);
    dir.setNameFilters(patterns);
    // Name filters ignore case unless QDir::CaseSensitive is given, and hidden files need
    // QDir::Hidden; neither flag is passed here.
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    addItems(dir.entryList());
}

TDirectoryListBox::TDirectoryListBox(QWidget* owner) : QListWidget(owner) {
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { OpenLine(row(item)); });
    SetDirectory(QDir::currentPath());
}

bool TDirectoryListBox::SetDirectory(const QString& directory) {
    const QFileInfo info(directory);
    // A refusal comes before anything is changed, so the old folder stays on show.
    if (!info.isDir()) return false;
    directory_ = QDir::cleanPath(info.absoluteFilePath());
    clear();
    // The path from the root, one level a line.
    QStringList levels;
    // Walks up and puts each parent in front: /a/b gives /, /a, /a/b.
    for (QDir d(directory_);; ) {
        levels.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    auto add = [this](const QString& path, int indent) {
        // The root has an empty file name, so its path is shown instead.
        const QString name = QDir(path).isRoot() ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(QString(indent * 2, ' ') + name, this);
        item->setData(kPathRole, path);
    };
    for (const QString& level : levels) add(level, depth++);
    // Only the path lines exist yet, so the last one is the folder itself.
    setCurrentRow(count() - 1);
    QDir dir(directory_);
    dir.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : dir.entryList()) add(dir.filePath(sub), depth);
    if (FileList != nullptr) FileList->SetDirectory(directory_);
    emit DirectoryChanged(directory_);
    return true;
}

QString TDirectoryListBox::LinePath(int row) const {
    const QListWidgetItem* line = item(row);
    return line == nullptr ? QString() : line->data(kPathRole).toString();
}

void TDirectoryListBox::OpenLine(int row) {
    // LinePath() returns a copy, which outlives the line that SetDirectory() deletes.
    const QString path = LinePath(row);
    if (!path.isEmpty()) SetDirectory(path);
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenLine(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

TDriveComboBox::TDriveComboBox(QWidget* owner) : QComboBox(owner) {
    addItem("/", QStringLiteral("/"));
    const QString home = QDir::homePath();
    if (home != "/") addItem(home, home);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (DirList != nullptr) DirList->SetDirectory(Drive());
    });
}

TFilterComboBox::TFilterComboBox(QWidget* owner) : QComboBox(owner) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (FileList != nullptr) FileList->SetMask(Mask());
    });
}

void TFilterComboBox::SetFilter(const QString& filter) {
    filter_ = filter;
    // Emptying a filled box sets the index to -1, which gives the file list an empty mask, read as
    // "*.*"; the first entry added then becomes current and sends its own mask.
    clear();
    for (const FileFilter& f : ParseFileFilter(filter.toStdString())) {
        QStringList patterns;
        for (const std::string& p : f.patterns) patterns << QString::fromStdString(p);
        addItem(QString::fromStdString(f.description), patterns.isEmpty() ? QStringLiteral("*.*") : patterns.join(';'));
    }
}

}  // namespace suite
