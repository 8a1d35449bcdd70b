// The linked file picking controls and their MR members.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "forms/MRFileControls.h"

using namespace suite;

namespace {

// ASSERT_TRUE returns only from this helper, which must therefore be void; after a failed open the
// calling test still goes on.
void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Keeps the order shown in the list, so comparing the result with a literal list checks the
// sorting as well as the contents.
QStringList Texts(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
}

TEST(FileControls, FolderFilterAndFileListWorkTogether) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QDir root(tmp.path());
    ASSERT_TRUE(root.mkpath("films/old"));
    ASSERT_TRUE(root.mkpath("b-sub"));
    // The names cover the edge cases: AVI in two cases for matching and sorting, one file without
    // an extension that only *.* takes, and a hidden file that must not turn up under any mask.
    for (const char* name : {"films/b.AVI", "films/a.avi", "films/c.wav", "films/noext", "films/.hidden.avi"})
        Touch(root.filePath(name));

    TMRDirectoryListbox folders;
    TMRFileListBox files;
    TMRFilterCombobox filter;
    folders.FileList = &files;
    filter.FileList = &files;
    // Descriptions and masks alternate between the bars, so six fields make three entries, and a
    // mask field may hold several patterns split by semicolons.
    filter.SetFilter("AVI (*.AVI)|*.AVI|Sound (*.wav;*.avi)|*.wav;*.avi|All files (*.*)|*.*");
    EXPECT_EQ(filter.count(), 3);
    EXPECT_EQ(filter.itemText(1), "Sound (*.wav;*.avi)");

    EXPECT_TRUE(folders.SetDirectory(root.filePath("films")));
    EXPECT_EQ(files.Directory(), root.filePath("films"));
    EXPECT_EQ(Texts(files), (QStringList{"a.avi", "b.AVI"})) << "the first mask, any case";
    filter.setCurrentIndex(1);
    EXPECT_EQ(Texts(files), (QStringList{"a.avi", "b.AVI", "c.wav"}));
    filter.setCurrentIndex(2);
    EXPECT_EQ(Texts(files), (QStringList{"a.avi", "b.AVI", "c.wav", "noext"})) << "*.* is every file";
    files.setCurrentRow(2);
    EXPECT_EQ(files.FileName(), root.filePath("films/c.wav"));

    // The path from the root, then the subfolders; a double click opens one.
    const QStringList lines = Texts(folders);
    EXPECT_EQ(lines.first(), "/");
    EXPECT_EQ(lines.last().trimmed(), "old");
    EXPECT_EQ(folders.LinePath(folders.count() - 1), root.filePath("films/old"));
    // Counting from the end avoids depending on how deep the temporary folder lies: the last line
    // is "old", the one before it "films", and the third from the end is the temporary folder.
    QListWidgetItem* up = folders.item(folders.count() - 3);  // the folder above "films"
    emit folders.itemDoubleClicked(up);
    EXPECT_EQ(folders.Directory(), QDir::cleanPath(tmp.path()));
    EXPECT_EQ(Texts(folders).last().trimmed(), "films");
    EXPECT_EQ(Texts(folders)[folders.count() - 2].trimmed(), "b-sub");
    // The temporary folder holds only subfolders, so an empty list shows that the files followed
    // the double click.
    EXPECT_EQ(files.count(), 0);
    // A refused folder returns false and leaves the current one in place.
    EXPECT_FALSE(folders.SetDirectory(root.filePath("missing")));
    EXPECT_EQ(folders.Directory(), QDir::cleanPath(tmp.path()));

    TMRDriveCombobox drives;
    drives.DirList = &folders;
    EXPECT_EQ(drives.itemData(0).toString(), "/");
    // The second entry is not there on every machine, so it is checked only when present.
    if (drives.count() > 1) {
        drives.setCurrentIndex(1);
        EXPECT_EQ(folders.Directory(), QDir::homePath());
    }
    drives.setCurrentIndex(0);
    EXPECT_EQ(folders.Directory(), "/");
}

}  // namespace
