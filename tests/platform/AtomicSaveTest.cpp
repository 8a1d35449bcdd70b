// Saving through a temporary file beside the target: the old file stays whole
// when a save fails or is abandoned, and no temporary file is left behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"

namespace fs = std::filesystem;
using suite::TAtomicSave;

namespace {

// Every test gets an empty folder of its own, so counting its entries afterwards shows a temporary
// file left behind.
class AtomicSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so it needs the string's own writable
        // buffer, and pattern is the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "suite-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A file that cannot be opened gives an empty string, not an error. On a FIFO the read lasts
    // until the writing end is closed.
    static std::string FileText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // A memory device of our own (1,3 null; 1,7 full): the system's /dev
    // entries are never a test's target. Making one needs root.
    static fs::path Device(const fs::path& path, unsigned minor) {
        EXPECT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, minor)), 0) << "mknod needs root";
        return path;
    }
    std::size_t EntriesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

// Writes are gathered before they reach the file: small and large writes,
// a seek back to mend a header and the size asked on the way all see the
// bytes in order, with a flush per save or left to the caller.
TEST_F(AtomicSaveTest, GatheredWritesKeepTheirOrder) {
    for (const auto flush : {suite::SaveFlush::BeforeRename, suite::SaveFlush::ByCaller}) {
        const fs::path file = folder_ / "frame.bmp";
        std::string expected;
        {
            TAtomicSave save(file.string(), flush);
            save.WriteU32(0);  // mended below
            expected.append(4, '\0');
            for (int i = 0; i < 70000; ++i) {
                const char c = static_cast<char>('a' + i % 26);
                save.WriteBuffer(&c, 1);
                expected += c;
            }
            const std::string big((std::size_t{1} << 19) + 3, 'Z');
            save.WriteBuffer(big.data(), big.size());
            expected += big;
            EXPECT_EQ(save.Size(), static_cast<std::int64_t>(expected.size()));
            save.Seek(0, suite::SeekOrigin::Begin);
            // Stored low byte first, 0x34333231 is the text 1234 and overwrites the four zeros.
            save.WriteU32(0x34333231);
            expected.replace(0, 4, "1234");
            // The position is 4 after the header is mended; without this seek the next write would
            // land on the letters.
            save.Seek(0, suite::SeekOrigin::End);
            save.WriteBuffer("end", 3);
            expected += "end";
            save.Commit();
        }
        // Meant for the ByCaller pass, where the save leaves flushing to its caller; the call
        // takes the folder and not the file.
        suite::FlushFileSystemOf(folder_.string());
        EXPECT_EQ(FileText(file), expected);
        EXPECT_EQ(EntriesInFolder(), 1u);
    }
}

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
    // 0640 and not the 0644 a new file gets under a mask of 022, so the mode was taken over from
    // the replaced file.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicSaveTest, AnAbandonedSaveLeavesTheOldFileWhole) {
    fs::path file = folder_ / "settings.ini";
    std::ofstream(file) << "[A]\nk=v\n";
    // The throw unwinds past save without a Commit, so its destructor has to drop what was
    // gathered and any temporary file.
    try {
        TAtomicSave save(file.string());
        save.WriteBuffer("[A]\nk=", 6);
        throw std::runtime_error("failure in the middle of a save");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(FileText(file), "[A]\nk=v\n");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// What the target is decides how it is saved; no kind is ever replaced by a
// file of another kind, and nothing is left beside it.
TEST_F(AtomicSaveTest, EveryKindOfTargetIsSavedTheWayItsKindNeeds) {
    // typeAfter is the kind of the name itself, links not followed; refused marks a target that
    // has to throw EFCreateError and keep its kind.
    struct Case {
        const char* kind;
        std::function<fs::path(const fs::path&)> make;  // makes the target in the folder
        fs::file_type typeAfter;
        bool refused;
    };
    const auto fifo = [](const fs::path& f) {
        EXPECT_EQ(::mkfifo((f / "pipe").c_str(), 0600), 0);
        return f / "pipe";
    };
    const Case cases[] = {
        {"new name", [](const fs::path& f) { return f / "new.lem"; }, fs::file_type::regular, false},
        {"regular file", [](const fs::path& f) { std::ofstream(f / "old.lem") << "old"; return f / "old.lem"; },
         fs::file_type::regular, false},
        {"link to a file", [](const fs::path& f) {
             std::ofstream(f / "real.lem") << "old";
             fs::create_symlink("real.lem", f / "link.lem");
             return f / "link.lem"; }, fs::file_type::symlink, false},
        {"dangling link", [](const fs::path& f) {
             fs::create_symlink("made.lem", f / "link.lem");
             return f / "link.lem"; }, fs::file_type::symlink, false},
        {"FIFO", fifo, fs::file_type::fifo, false},
        {"character device", [](const fs::path& f) { return Device(f / "null", 3); }, fs::file_type::character, false},
        {"folder", [](const fs::path& f) { fs::create_directory(f / "dir.lem"); return f / "dir.lem"; },
         fs::file_type::directory, true},
    };
    // More than the 65536 bytes a Linux pipe holds by default, so a save into the FIFO cannot
    // finish unless the reader drains it meanwhile.
    const std::string contents(100000, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        const fs::path target = c.make(folder_);
        std::string received;
        std::thread reader;
        // The reader has to be started before the save, because opening a FIFO for writing
        // normally waits for one. received is read after the join, so the two threads do not race.
        if (fs::is_fifo(target)) reader = std::thread([&] { received = FileText(target); });
        if (c.refused) {
            EXPECT_THROW(suite::AtomicSaveText(target.string(), contents), suite::EFCreateError);
        } else {
            EXPECT_NO_THROW(suite::AtomicSaveText(target.string(), contents));
        }
        if (reader.joinable()) {
            // Lets the reader go should the save not have opened the FIFO.
            if (int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
            reader.join();
            EXPECT_EQ(received, contents);
        }
        EXPECT_EQ(fs::symlink_status(target).type(), c.typeAfter);
        // The other kinds are not read back: opening the FIFO again would wait for a writer that
        // never comes.
        if (c.typeAfter == fs::file_type::regular || c.typeAfter == fs::file_type::symlink) {
            EXPECT_EQ(FileText(target), contents);
        }
        // Temporary names start with a dot. Counting entries would not do here, since the link
        // cases end with two names in the folder.
        for (const auto& entry : fs::directory_iterator(folder_))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

TEST_F(AtomicSaveTest, AFailedWriteToADeviceIsReported) {
    const fs::path full = Device(folder_ / "full", 7);
    EXPECT_THROW(suite::AtomicSaveText(full.string(), "data"), suite::EWriteError);
    EXPECT_TRUE(fs::is_character_file(full));
}

TEST_F(AtomicSaveTest, LeftoversOfDeadWritersAreRemovedByTheNextSave) {
    // A child that exits at once gives the id of a process that is gone.
    pid_t child = ::fork();
    // _exit skips the exit handlers and the flushing of buffered output that the child copied from
    // the test process.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now; an unreaped one would still count as an existing
    // process.
    const std::string dead = std::to_string(child), alive = std::to_string(::getpid());
    // The first name alone matches in full: a leading dot, the id of a dead process and eight
    // characters before .tmp. The others each break one of these, with a live id, five characters
    // or no dot.
    const std::string names[] = {".map.lem." + dead + ".abcdEFGH.tmp", ".map.lem." + alive + ".abcdEFGH.tmp",
                                 ".map.lem." + dead + ".short.tmp", "map.lem." + dead + ".abcdEFGH.tmp"};
    for (const auto& n : names) std::ofstream(folder_ / n) << "partial";
    // Saving other.lem clears a leftover of map.lem, so the sweep goes by folder and not by target
    // name.
    suite::AtomicSaveText((folder_ / "other.lem").string(), "new");
    EXPECT_FALSE(fs::exists(folder_ / names[0]));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(fs::exists(folder_ / names[i])) << names[i];
}

TEST_F(AtomicSaveTest, AMissingFolderCannotBeSavedInto) {
    // The constructor itself throws, before anything is written.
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
    // The mask belongs to the whole process, so it is fixed for this one call and then restored;
    // 0666 less 022 gives the 0644 checked below.
    mode_t mask = ::umask(022);
    suite::AtomicSaveText(file.string(), "BM");
    ::umask(mask);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace
