// The terrain programs' settings store over settings files.
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/Errors.h"
#include "terrain/core/WinRegistry.h"
#include "tests/FifoGuard.h"
#include "tests/ScratchFolder.h"

namespace fs = std::filesystem;
using suite::TWinRegistry;

namespace {

// Runs the settings store against real files in a temporary folder. SetUp creates the folder and
// points XDG_CONFIG_HOME at a config folder inside it, so the user's own settings are not touched;
// TearDown ends that override and then deletes the folder. The tests open TWinRegistry objects by
// key path, often two on the same key, so that one can read what the other wrote. Some also change
// the file directly, to see when a lookup notices.
class WinRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "suite-reg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // This folder is only named, not created, so a test can tell whether the store made it.
        config_ = folder_ / "config";
        // The optional lets the override begin here and end in TearDown, at a chosen moment before
        // the folder goes.
        configHome_.emplace("XDG_CONFIG_HOME", config_.string());
    }
    void TearDown() override {
        configHome_.reset();
        fs::remove_all(folder_);
    }
    static std::string FileText(const fs::path& file) {
        // Binary mode keeps the line ends as they are, which the exact comparison of the file text
        // needs.
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path folder_, config_;
    std::optional<suite::test::ScopedEnv> configHome_;
};

TEST_F(WinRegistryTest, AKeyPathIsOneFileBelowTheSettingsFolder) {
    // The leading "software" is dropped whatever its case. The ending is added to the last part
    // and does not replace what follows its dot: "2.0" becomes "2.0.ini", not "2.ini".
    EXPECT_EQ(TWinRegistry("software\\Harrowfen\\Tolvan\\2.0").FileName(), config_ / "Harrowfen/Tolvan/2.0.ini");
    EXPECT_EQ(TWinRegistry("Software\\Harrowfen\\Morrisk\\2.0").FileName(), config_ / "Harrowfen/Morrisk/2.0.ini");
    // Empty parts from leading, doubled or trailing backslashes are skipped. A path with no other
    // parts is refused below, since it would name no file.
    EXPECT_EQ(TWinRegistry::KeyFileName("/c", "\\a\\\\b\\"), fs::path("/c/a/b.ini"));
    EXPECT_EQ(TWinRegistry::KeyFileName("/c", "Plivex"), fs::path("/c/Plivex.ini"));
    // Nothing leads out of the settings folder.
    for (const char* bad : {"software\\..\\..\\etc\\passwd", "a/../../b", "..", "software", "", "\\\\", "a\\.\\b"})
        EXPECT_THROW(TWinRegistry::KeyFileName("/c", bad), suite::ERegistryException) << bad;
}

TEST_F(WinRegistryTest, ReadingAMissingSectionGivesTheDefaultAndCreatesNothing) {
    TWinRegistry reg("software\\Harrowfen\\Morrisk\\2.0");
    EXPECT_EQ(reg.ReadString("General", "ActorDirectory", "c:\\actors"), "c:\\actors");
    EXPECT_EQ(reg.ReadInteger("General", "ViewWidth", 640), 640);
    EXPECT_TRUE(reg.ReadBool("General", "ShowHints", true));
    // A lookup must not even create the folder, or merely starting a program would leave files
    // behind.
    EXPECT_FALSE(fs::exists(config_));
}

// A settings file that is no plain file, or is too large to be one, gives the
// defaults at once (a FIFO would block, a folder or a huge file cost memory),
// says so once, and is never written over.
TEST_F(WinRegistryTest, ASettingsFileThatIsNotAPlainSmallFileGivesTheDefaults) {
    struct Case {
        const char* kind;
        std::function<void(const fs::path&)> make;
    };
    // Declared outside the loop, so the guard lives until the test ends and not just while the
    // file is made.
    std::optional<suite::test::FifoGuard> fifo;
    const Case cases[] = {
        {"folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"FIFO", [&fifo](const fs::path& f) { fifo.emplace(f.string()); }},
        {"over 1 MB", [](const fs::path& f) {
             std::ofstream out(f);
             // The valid setting comes first, so a reader that took only the beginning of the file
             // would return 1000 and not the default 640.
             out << "[General]\nViewWidth=1000\n" << std::string(1 << 20, ';') << "\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind has its own key and file, so a message already given for one cannot hide a
        // missing message for the next.
        const std::string key = std::string("software\\Harrowfen\\Kind\\") + c.kind;
        TWinRegistry reg(key);
        // The store has written nothing yet, so the folders above the file do not exist.
        fs::create_directories(reg.FileName().parent_path());
        c.make(reg.FileName());
        const auto before = fs::status(reg.FileName()).type();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(reg.ReadInteger("General", "ViewWidth", 640), 640);
        EXPECT_EQ(reg.ReadString("General", "ActorDirectory", "/actors"), "/actors");
        // A second object on the same key gets the default too, but must not repeat the message.
        EXPECT_EQ(TWinRegistry(key).ReadInteger("General", "ViewHeight", 480), 480);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(reg.FileName().string() + " is ignored"), std::string::npos) << said;
        // The first line end is also the last character, so exactly one line was printed for three
        // lookups through two objects.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one message: " << said;
        EXPECT_THROW(reg.WriteInteger("General", "ViewWidth", 800), suite::EFCreateError);
        // The type is compared because replacing the folder or FIFO with a new plain file would
        // also count as writing over it.
        EXPECT_EQ(fs::status(reg.FileName()).type(), before);
    }
}

// A batch of lookups reads the file once; a change to it is seen by the next.
TEST_F(WinRegistryTest, LookupsReadTheFileOnceUntilItChanges) {
    TWinRegistry reg("software\\Harrowfen\\Morrisk\\2.0");
    TWinRegistry other("software\\Harrowfen\\Morrisk\\2.0");
    other.WriteInteger("General", "ViewWidth", 800);
    // This lookup makes reg read the file, and the steps below test when that copy is given up.
    EXPECT_EQ(reg.ReadInteger("General", "ViewWidth", 640), 800);
    // The same bytes in a file that has a new time: read again.
    std::string text = FileText(reg.FileName());
    text.replace(text.find("800"), 3, "900");
    std::ofstream(reg.FileName(), std::ios::binary | std::ios::trunc) << text;
    // The new text has the same length, so only the time can show the change. One second is added
    // because two quick writes may get the same time stamp.
    const auto later = fs::last_write_time(reg.FileName()) + std::chrono::seconds(1);
    fs::last_write_time(reg.FileName(), later);
    EXPECT_EQ(reg.ReadInteger("General", "ViewWidth", 640), 900);
    // A write through another object must be noticed as well; here the value also grows from three
    // digits to four.
    other.WriteInteger("General", "ViewWidth", 1000);
    EXPECT_EQ(reg.ReadInteger("General", "ViewWidth", 640), 1000);
    // Changed in place with size and time kept: the copy already read counts.
    text = FileText(reg.FileName());
    text.replace(text.find("1000"), 4, "1200");
    // The time is taken before the file is rewritten and put back afterwards. With the size equal
    // too, nothing the store compares has changed, and the old value 1000 is the expected answer.
    const auto kept = fs::last_write_time(reg.FileName());
    std::ofstream(reg.FileName(), std::ios::binary | std::ios::trunc) << text;
    fs::last_write_time(reg.FileName(), kept);
    EXPECT_EQ(reg.ReadInteger("General", "ViewWidth", 640), 1000);
}

TEST_F(WinRegistryTest, WritesCreateTheSectionAndAreReadBack) {
    TWinRegistry reg("software\\Harrowfen\\Morrisk\\2.0");
    reg.WriteBool("General", "ShowHints", false);
    reg.WriteBool("General", "ShowProgress", true);
    reg.WriteInteger("General", "ViewWidth", -800);
    reg.WriteString("General", "ActorDirectory", "/home/u/My Actors");
    reg.WriteString("Terrains", "Terrain1", "Grass");
    // Settings folders are open to their owner only, mode 0700.
    EXPECT_EQ(fs::status(config_ / "Harrowfen").permissions() & fs::perms::all, fs::perms::owner_all);

    // Another object with a different case in the key reaches the same file. Section and value
    // names are found without regard to case as well.
    TWinRegistry other("SOFTWARE\\Harrowfen\\Morrisk\\2.0");
    EXPECT_FALSE(other.ReadBool("general", "showhints", true));
    EXPECT_TRUE(other.ReadBool("General", "ShowProgress", false));
    EXPECT_EQ(other.ReadInteger("General", "ViewWidth", 0), -800);
    EXPECT_EQ(other.ReadString("General", "ActorDirectory", ""), "/home/u/My Actors");
    EXPECT_EQ(other.ReadString("Terrains", "Terrain2", "none"), "none");
    // A value that is not a number reads as the default.
    EXPECT_EQ(other.ReadInteger("General", "ActorDirectory", 7), 7);

    // Entries keep the order in which they were first written, booleans are stored as 0 and 1, and
    // a blank line separates the sections.
    EXPECT_EQ(FileText(other.FileName()),
              "[General]\nShowHints=0\nShowProgress=1\nViewWidth=-800\nActorDirectory=/home/u/My Actors\n\n"
              "[Terrains]\nTerrain1=Grass\n");

    // Python's configparser reads the same values.
    std::string cmd = "python3 " SUITE_SOURCE_DIR "/tests/platform/scripts/ini_readback.py '" +
                      other.FileName().string() + "'";
    // The pointer closes the pipe if the test leaves early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(cmd.c_str(), "r"), ::pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    char buf[1024];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
    // Releasing the pointer first means the pipe is closed just once, here, where the exit status
    // can be read.
    int status = ::pclose(pipe.release());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(out,
              "General\tShowHints\t0\nGeneral\tShowProgress\t1\nGeneral\tViewWidth\t-800\n"
              "General\tActorDirectory\t/home/u/My Actors\nTerrains\tTerrain1\tGrass\n");
}

TEST_F(WinRegistryTest, ValuesTheFileCannotHoldAreRefusedAndNothingChanges) {
    TWinRegistry reg("software\\Harrowfen\\Tolvan\\2.0");
    reg.WriteString("Terrains", "Name", "Sand");
    // A line break would end the entry and turn the rest into a line of its own. A closing bracket
    // in a section name would likewise end the heading early.
    EXPECT_THROW(reg.WriteString("Terrains", "Name", "two\nlines"), suite::ERegistryException);
    EXPECT_THROW(reg.WriteString("Bad]Section", "Name", "x"), suite::ERegistryException);
    // The earlier value must still be there, so the check comes before the file is changed.
    EXPECT_EQ(reg.ReadString("Terrains", "Name", ""), "Sand");
}

}  // namespace
