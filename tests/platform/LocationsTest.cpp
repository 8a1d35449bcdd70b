// Where settings, data and temporary files go.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/Locations.h"
#include "tests/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using suite::test::ScopedEnv;

TEST(LocationsTest, SettingsAndDataFollowTheXdgVariables) {
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
        ScopedEnv data("XDG_DATA_HOME", "/tmp/data");
        // The variable's path is returned as it stands, with no folder of the program's own added.
        EXPECT_EQ(suite::SettingsDir(), fs::path("/tmp/cfg"));
        EXPECT_EQ(suite::DataDir(), fs::path("/tmp/data"));
    }
    // Unset, empty or relative: the defaults below the home folder.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        // A null value stands for the unset variable. A relative path counts as invalid and is
        // ignored like an empty one.
        ScopedEnv config("XDG_CONFIG_HOME", value);
        ScopedEnv data("XDG_DATA_HOME", value);
        EXPECT_EQ(suite::SettingsDir(), fs::path("/home/tester/.config"));
        EXPECT_EQ(suite::DataDir(), fs::path("/home/tester/.local/share"));
    }
}

TEST(LocationsTest, MakeUserFolderMakesPrivateFolders) {
    std::string pattern = (fs::temp_directory_path() / "suite-loc-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Two levels are missing, so the parent has to be made along the way.
    fs::path folder = fs::path(pattern) / "a" / "b";
    suite::MakeUserFolder(folder);
    suite::MakeUserFolder(folder);  // already there: fine
    EXPECT_TRUE(fs::is_directory(folder));
    // Equality with owner_all, after masking, also proves that group and others have no rights at
    // all.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    std::ofstream(fs::path(pattern) / "file") << "x";
    // "file" is a regular file, so no folder can be made below it, and the call must throw.
    EXPECT_ANY_THROW(suite::MakeUserFolder(fs::path(pattern) / "file" / "c"));
    fs::remove_all(pattern);
}

// Runs body in a child process and returns the line it wrote to the pipe.
template <typename Body>
std::string InChild(Body body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Folders made and variables set by body belong to the child; the returned line is all the
        // parent learns of them.
        std::string line = body();
        if (::write(fds[1], line.data(), line.size()) < 0) ::_exit(2);
        ::close(fds[1]);
        std::exit(0);  // runs the exit-time clean-up
    }
    ::close(fds[1]);
    // The parent's write end had to be closed first, or read would never report the end of the
    // data.
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    // The pipe closes before the child's exit-time clean-up runs, so only after this wait may a
    // caller check that a folder is gone.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

TEST(LocationsTest, PrivateTempDirIsMadeOnceAndRemovedAtExit) {
    std::string pattern = (fs::temp_directory_path() / "suite-tmp-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    ScopedEnv tmp("TMPDIR", pattern.c_str());
    suite::RemovePrivateTempDir();  // one an earlier test made would be the child's too
    std::string made = InChild([] {
        fs::path dir = suite::PrivateTempDir();
        bool same = suite::PrivateTempDir() == dir;
        struct stat st {};
        ::stat(dir.c_str(), &st);
        // A file and a filled subfolder, so the removal has to be recursive.
        std::ofstream(dir / "~in.tmp") << "scratch";
        fs::create_directory(dir / "sub");
        std::ofstream(dir / "sub" / "x.bmp") << "scratch";
        // The mode is printed in decimal: 0700 is 7 * 64 = 448, which the parent looks for.
        return dir.string() + (same ? " same " : " differs ") + std::to_string(st.st_mode & 0777);
    });
    EXPECT_NE(made.find(pattern + "/harrowfen-"), std::string::npos) << made;
    EXPECT_NE(made.find(" same 448"), std::string::npos) << made;  // 0700
    std::string dir = made.substr(0, made.find(' '));
    EXPECT_FALSE(fs::exists(dir)) << dir;
    fs::remove_all(pattern);
}

TEST(LocationsTest, FoldersOfKilledProcessesAreRemovedWhenTheNextIsMade) {
    std::string pattern = (fs::temp_directory_path() / "suite-tmp-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    ScopedEnv tmp("TMPDIR", pattern.c_str());
    // A child that ends at once and is waited for yields a process number that is no longer in
    // use.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const fs::path dead = fs::path(pattern) / ("harrowfen-" + std::to_string(gone) + "-aBc123");
    const fs::path alive = fs::path(pattern) / ("harrowfen-" + std::to_string(::getpid()) + "-aBc123");
    // The number is that of the dead process, but the ending is not of the expected form, so the
    // folder must stay.
    const fs::path other = fs::path(pattern) / ("harrowfen-" + std::to_string(gone) + "-a.c");
    for (const auto& d : {dead, alive, other}) {
        fs::create_directories(d / "sub");
        std::ofstream(d / "sub" / "x.bmp") << "scratch";
    }
    // Otherwise the child would inherit a folder already made, make none itself and so remove no
    // leftovers.
    suite::RemovePrivateTempDir();
    InChild([] { return suite::PrivateTempDir().string(); });
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(alive / "sub" / "x.bmp"));
    EXPECT_TRUE(fs::exists(other));
    fs::remove_all(pattern);
}

TEST(LocationsTest, AForkedChildDoesNotRemoveItsParentsFolder) {
    fs::path dir = suite::PrivateTempDir();
    // The body does nothing; what is tested is the child's std::exit, which runs the exit handlers
    // inherited from the parent.
    InChild([] { return std::string(); });
    EXPECT_TRUE(fs::is_directory(dir));
    suite::RemovePrivateTempDir();
    EXPECT_FALSE(fs::exists(dir));
    // After a removal the next call makes a fresh folder under another name; the last line removes
    // that one too.
    EXPECT_NE(suite::PrivateTempDir(), dir);
    suite::RemovePrivateTempDir();
}

}  // namespace
