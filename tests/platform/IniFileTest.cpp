// The private-profile settings file: lookups, what a write keeps, and a
// read-back of what we write by Python's configparser.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/IniFile.h"

namespace fs = std::filesystem;
using suite::TIniFile;

namespace {

// Gives each test an empty folder of its own. The tests put their TIniFile in an inner block where
// the file is checked afterwards, so its destructor has done its writing before the comparison.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "suite-ini-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; pattern holds
        // the real name only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Binary mode keeps \r\n as it is on disk. A file that cannot be opened gives "", the same as
    // an empty one.
    std::string FileText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteFile(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // configparser's view of the file: "section\tkey\tvalue" lines.
    std::string ReadBack(const fs::path& file) {
        // SUITE_SOURCE_DIR has to be a string literal, as it is joined to its neighbours at
        // compile time. The single quotes keep a path with spaces in one argument.
        std::string cmd = "python3 " SUITE_SOURCE_DIR "/tests/platform/scripts/ini_readback.py '" +
                          file.string() + "'";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(cmd.c_str(), "r"), ::pclose);
        if (!pipe) return "popen failed";
        std::string out;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
        // release() takes the pipe from the unique_ptr so that it is closed just once, here, where
        // the exit status can be had. The deleter remains for an early exit by exception.
        int status = ::pclose(pipe.release());
        // The failure text is returned in place of the listing, so the caller's comparison fails
        // and prints it.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "configparser failed:\n" + out;
        return out;
    }

    fs::path folder_;
};

TEST_F(IniFileTest, NamesIgnoreCaseAndTheFirstMatchWins) {
    TIniFile ini;
    ini.SetText(
        "[General]\n"
        "ShowHints = 0\n"
        "showhints=1\n"
        "Name=  a value ; with = signs  \n"
        "[general]\n"
        "Extra=2\n");
    EXPECT_EQ(ini.ReadString("GENERAL", "SHOWHINTS", "x"), "0");
    // The first = splits key from value and the outer blanks go; the ; and the second = stay in
    // the value.
    EXPECT_EQ(ini.ReadString("general", "name", ""), "a value ; with = signs");
    // Only the first section of a name counts.
    EXPECT_EQ(ini.ReadString("General", "Extra", "none"), "none");
    // The listings keep the file's spelling and show the duplicates that a lookup passes over.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"General", "general"}));
    EXPECT_EQ(ini.ReadSection("GENERAL"), (std::vector<std::string>{"ShowHints", "showhints", "Name"}));
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefaultAndCreatesNothing) {
    // The parent folder is missing too, so a needless write would show up as a new "sub".
    fs::path file = folder_ / "sub" / "missing.ini";
    {
        TIniFile ini(file.string());
        EXPECT_EQ(ini.ReadString("A", "B", "def"), "def");
        EXPECT_EQ(ini.ReadInteger("A", "B", 15), 15);
        EXPECT_TRUE(ini.ReadBool("A", "B", true));
        EXPECT_FALSE(ini.SectionExists("A"));
        // Nothing was changed, so neither this call nor the destructor at the end of the block may
        // write.
        ini.UpdateFile();
    }
    EXPECT_FALSE(fs::exists(folder_ / "sub"));
}

TEST_F(IniFileTest, IntegersAndSwitches) {
    TIniFile ini;
    ini.SetText(
        "[S]\nA=42\nB= -7 \nC=$FF\nD=0x10\nE=abc\nF=12abc\nG=2\nH=0\nI=\nJ=99999999999\nK=$FFFFFFFF\n");
    // The default passed below is -1, so -1 marks text not taken as a number. F=12abc is refused
    // whole, not read as 12, and J does not fit 32 bits; C=$FF and D=0x10 are the two hex
    // spellings.
    struct Case { const char* key; int expected; } cases[] = {
        {"A", 42}, {"B", -7}, {"C", 255}, {"D", 16}, {"E", -1}, {"F", -1}, {"G", 2},
        {"H", 0},  {"I", -1}, {"J", -1}, {"K", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("S", c.key, -1), c.expected) << c.key;
    // A switch stored as 2 is on and is written back as 1; not a number gives the default.
    EXPECT_TRUE(ini.ReadBool("S", "G", false));
    EXPECT_FALSE(ini.ReadBool("S", "H", true));
    // Both defaults are tried on the same text, as one alone could not tell a returned default
    // from a fixed answer.
    EXPECT_TRUE(ini.ReadBool("S", "E", true));
    EXPECT_FALSE(ini.ReadBool("S", "E", false));
    ini.WriteBool("S", "G", ini.ReadBool("S", "G", false));
    EXPECT_EQ(ini.ReadString("S", "G", ""), "1");
}

TEST_F(IniFileTest, AWriteKeepsEverythingItDoesNotChange) {
    fs::path file = folder_ / "Plivex.ini";
    // The sample mixes comments, blank lines, \r\n ends and a section that occurs twice in
    // different case, so that a loss of any of them shows.
    WriteFile(file,
              "; kept comment\r\n"
              "[Dromlet]\r\n"
              "ShowHints=1\r\n"
              "\r\n"
              "[APPLICATION]\r\n"
              "fps = 12\r\n"
              "# another comment\r\n"
              "Foreign Key=with spaces = and equals\r\n"
              "\r\n"
              "[Application]\r\n"
              "FPS=30\r\n"
              "\r\n"
              "[Unknown]\r\n"
              "x=y\r\n");
    {
        TIniFile ini(file.string());
        ini.WriteInteger("Application", "FPS", 25);          // replaces the value of the first match
        ini.WriteInteger("application", "Sounds", 0);        // new key: end of the first section
        ini.WriteString("AVI", "AudioFileName", "a b.wav");  // new section: end of the file
        ini.UpdateFile();
    }
    // "fps = 25" keeps the key's spelling and the blanks around the =. Sounds goes in before the
    // blank line that closes the first section, and [AVI] gets a blank line ahead of it. Added
    // lines end in \r\n like the rest.
    EXPECT_EQ(FileText(file),
              "; kept comment\r\n"
              "[Dromlet]\r\n"
              "ShowHints=1\r\n"
              "\r\n"
              "[APPLICATION]\r\n"
              "fps = 25\r\n"
              "# another comment\r\n"
              "Foreign Key=with spaces = and equals\r\n"
              "Sounds=0\r\n"
              "\r\n"
              "[Application]\r\n"
              "FPS=30\r\n"
              "\r\n"
              "[Unknown]\r\n"
              "x=y\r\n"
              "\r\n"
              "[AVI]\r\n"
              "AudioFileName=a b.wav\r\n");
    TIniFile again(file.string());
    EXPECT_EQ(again.ReadInteger("APPLICATION", "fps", 0), 25);
    EXPECT_EQ(again.ReadString("Unknown", "X", ""), "y");
}

TEST_F(IniFileTest, WhatWeWriteIsReadBackByConfigparser) {
    // The folder "new" does not exist yet, so the write has to create it as well.
    fs::path file = folder_ / "new" / "Plivex.ini";
    {
        TIniFile ini(file.string());
        ini.WriteInteger("AVIListWnd", "Left", -12);
        ini.WriteInteger("AVIListWnd", "Width", 600);
        ini.WriteBool("Application", "ShowHints", true);
        ini.WriteString("Application", "TempFileExt", ".BMP");
        ini.WriteString("AVI", "AudioFileName", "/home/u/My Sounds/50% off; loud=yes.wav");
        // An empty value still makes a line of its own; the read-back shows the key with nothing
        // after the second tab.
        ini.WriteString("AVI", "AutoSaveAVIName", "");
        ini.WriteString("SaveDialog", "LastFileName", "*.AVI");
        ini.WriteString("Terrains", "Name 1", "Sand \xC3\xBC");
        ini.WriteInteger("AVIListWnd", "Width", 640);  // rewrite in place
        ini.UpdateFile();
    }
    // Sections and keys come in the order of their first write: Width, written again as 640, stays
    // in second place and appears once.
    EXPECT_EQ(ReadBack(file),
              "AVIListWnd\tLeft\t-12\n"
              "AVIListWnd\tWidth\t640\n"
              "Application\tShowHints\t1\n"
              "Application\tTempFileExt\t.BMP\n"
              "AVI\tAudioFileName\t/home/u/My Sounds/50% off; loud=yes.wav\n"
              "AVI\tAutoSaveAVIName\t\n"
              "SaveDialog\tLastFileName\t*.AVI\n"
              "Terrains\tName 1\tSand \xC3\xBC\n");
}

TEST_F(IniFileTest, AForeignFileKeepsItsDuplicatesCaseAndKeysAfterAWrite) {
    fs::path file = folder_ / "foreign.ini";
    const std::string original =
        "[Capture]\n"
        "Delay=100\n"
        "[CAPTURE]\n"
        "Delay=5\n"
        "Hide=1\n"
        "[JPEGEncoding]\n"
        "quality=75\n"
        "SomebodyElses=keep me\n";
    WriteFile(file, original);
    {
        TIniFile ini(file.string());
        EXPECT_EQ(ini.ReadInteger("capture", "DELAY", 0), 100);
        // Hide stands only under the second [CAPTURE], which lookups do not reach.
        EXPECT_FALSE(ini.ValueExists("Capture", "Hide"));
        ini.WriteInteger("JPEGEncoding", "Quality", 90);
        ini.WriteBool("Capture", "SetFocus", false);
    }  // written by the destructor
    // SetFocus lands at the end of the first [Capture], right before the next header, as no blank
    // line stood there. The existing "quality" keeps its lower case, and the new line ends in \n
    // like its neighbours.
    EXPECT_EQ(FileText(file),
              "[Capture]\n"
              "Delay=100\n"
              "SetFocus=0\n"
              "[CAPTURE]\n"
              "Delay=5\n"
              "Hide=1\n"
              "[JPEGEncoding]\n"
              "quality=90\n"
              "SomebodyElses=keep me\n");
}

TEST_F(IniFileTest, NamesAndValuesTheFileCannotHoldAreRefused) {
    TIniFile ini;
    // Each of these would change how the text is parsed: a ] ends the header early, a = in the key
    // moves the split, and a line break starts another line, in the last case even a new header.
    EXPECT_THROW(ini.WriteString("A]B", "k", "v"), suite::EIniError);
    EXPECT_THROW(ini.WriteString("A", "k=1", "v"), suite::EIniError);
    EXPECT_THROW(ini.WriteString("A", "", "v"), suite::EIniError);
    EXPECT_THROW(ini.WriteString("A", "k", "two\nlines"), suite::EIniError);
    EXPECT_THROW(ini.WriteString("A\n[B", "k", "v"), suite::EIniError);
    // The refusal comes before any change: even the valid section name "A" has left no header
    // behind.
    EXPECT_EQ(ini.Text(), "");
}

TEST_F(IniFileTest, UnchangedFileIsNotRewritten) {
    fs::path file = folder_ / "same.ini";
    WriteFile(file, "[A]\nk=v\n");
    auto before = fs::last_write_time(file);
    // Set an hour back, so a rewrite would show whatever the resolution of the file system's
    // clock.
    fs::last_write_time(file, before - std::chrono::hours(1));
    {
        TIniFile ini(file.string());
        // Section and key differ in case from the file, yet they match, and an equal value must
        // not count as a change.
        ini.WriteString("a", "K", "v");  // the same value
    }
    EXPECT_EQ(fs::last_write_time(file), before - std::chrono::hours(1));
}

}  // namespace
