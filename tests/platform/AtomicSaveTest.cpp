// Saving through a temporary file beside the target: the old file stays whole
// when a save fails or is abandoned, and no temporary file is left behind.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"

namespace fs = std::filesystem;
using suite::TAtomicSave;

namespace {

class AtomicSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "suite-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::string FileText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::size_t EntriesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

TEST_F(AtomicSaveTest, CommitReplacesTheFileAndKeepsItsMode) {
    fs::path file = folder_ / "map.lem";
    std::ofstream(file) << "old contents";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        TAtomicSave save(file.string());
        save.WriteU32(0x64636261);
        EXPECT_EQ(FileText(file), "old contents");  // nothing visible before the commit
        save.Commit();
    }
    EXPECT_EQ(FileText(file), "abcd");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicSaveTest, AnAbandonedSaveLeavesTheOldFileWhole) {
    fs::path file = folder_ / "settings.ini";
    std::ofstream(file) << "[A]\nk=v\n";
    try {
        TAtomicSave save(file.string());
        save.WriteBuffer("[A]\nk=", 6);
        throw std::runtime_error("failure in the middle of a save");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(FileText(file), "[A]\nk=v\n");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicSaveTest, AFailedRenameReportsAndCleansUp) {
    fs::path target = folder_ / "is-a-folder";
    fs::create_directory(target);
    std::ofstream(target / "inside") << "x";
    TAtomicSave save(target.string());
    save.WriteBuffer("data", 4);
    EXPECT_THROW(save.Commit(), suite::EWriteError);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicSaveTest, AMissingFolderCannotBeSavedInto) {
    EXPECT_THROW(TAtomicSave((folder_ / "no" / "such.txt").string()), suite::EFCreateError);
}

TEST_F(AtomicSaveTest, ASymbolicLinkIsSavedThrough) {
    fs::path real = folder_ / "real.txt";
    fs::path link = folder_ / "link.txt";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    suite::AtomicSaveText(link.string(), "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(FileText(real), "new");
}

TEST_F(AtomicSaveTest, ANewFileGetsTheUsualMode) {
    fs::path file = folder_ / "new.bmp";
    mode_t mask = ::umask(022);
    suite::AtomicSaveText(file.string(), "BM");
    ::umask(mask);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace
