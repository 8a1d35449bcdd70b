// "Plivex.ini": the defaults against a file written by hand from the table of
// keys, switches and numbers as stored text, and what the frame builder
// leaves alone.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "SettingsFolder.h"
#include "avi/builder/PlivexSettings.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

using test::FileText;
using test::WriteText;

// Google Test builds a new fixture object for each test, so folder_ points XDG_CONFIG_HOME at an
// empty folder before the test body runs and puts the old value back afterwards. Tests that load
// or save the real settings file need TEST_F with this fixture.
class PlivexSettingsTest : public ::testing::Test {
protected:
    fs::path Ini() const { return folder_.Ini(); }
    test::SettingsFolder folder_;
};

// FileText reads both files as bytes, so the comparison covers key order, section order and line
// ends as well as the values. A new key or a changed default therefore needs the fixture file
// changed with it.
TEST_F(PlivexSettingsTest, ADefaultStartAndCloseWritesEveryKeyInOrder) {
    EXPECT_EQ(PlivexIniFileName(), Ini());
    TMainWindowSettings settings = LoadMainWindowSettings();
    EXPECT_FALSE(fs::exists(Ini())) << "reading creates nothing";
    SaveMainWindowSettings(settings);
    EXPECT_EQ(FileText(Ini()), FileText(SUITE_SOURCE_DIR "/tests/fixtures/plivex/default-Plivex.ini"));
}

// Pins the reading rules for stored text. A switch is on for a number other than zero, so 2, " -1
// " and $10 (hexadecimal 16) are all on. Text that is no whole number, such as x, 7x or nothing at
// all, gives the key's default and not zero: Width=7x reads as 600.
TEST_F(PlivexSettingsTest, StoredTextReadsAndIsWrittenBackNormalised) {
    WriteText(Ini(),
              "[Application]\r\nShowHints=2\r\nSounds=x\r\nFPS=x\r\nWarnings=0\r\nSpawn= -1 \r\n"
              "[AVI]\r\nCompress=$10\r\nKeyFrames=\r\n[JPEGEncoding]\r\nQuality=75\r\n"
              "[AVIListWnd]\r\nWidth=7x\r\nLeft=-20\r\n");
    TMainWindowSettings s = LoadMainWindowSettings();
    // Both columns are long long so that switches and numbers of different field types fit into
    // one table.
    struct Case {
        const char* name;
        long long read;
        long long expected;
    } cases[] = {
        {"ShowHints 2 is on", s.ShowHints, 1},  {"Sounds x is the default", s.Sounds, 1},
        {"FPS x is the default", s.FPS, 15},    {"Warnings 0 is off", s.Warnings, 0},
        {"Spawn -1 is on", s.Spawn, 1},          {"Compress $10 is on", s.Compress, 1},
        {"empty KeyFrames is the default", s.KeyFrames, 1},
        {"Quality", s.JpegEncode.Quality, 75},   {"Width 7x is the default", s.Width, 600},
        {"Left", s.Left, -20},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read, c.expected) << c.name;

    // Saving writes what was understood, not the text that was found: ShowHints=2 goes back as 1,
    // and the unreadable FPS=x is replaced by the default 15.
    SaveMainWindowSettings(s);
    TIniFile written(Ini().string());
    EXPECT_EQ(written.ReadString("Application", "ShowHints", ""), "1");
    EXPECT_EQ(written.ReadString("Application", "Sounds", ""), "1");
    EXPECT_EQ(written.ReadString("Application", "FPS", ""), "15");
    EXPECT_EQ(written.ReadString("Application", "Spawn", ""), "1");
    EXPECT_EQ(written.ReadString("AVI", "Compress", ""), "1");
    EXPECT_EQ(written.ReadString("AVIListWnd", "Width", ""), "600");
    // Looks at the first line end only: the first LF must stand directly behind the CR of the
    // first CR LF pair. A bare LF earlier in the text would give a smaller position and fail.
    EXPECT_EQ(written.Text().find('\n'), written.Text().find("\r\n") + 1) << "the file keeps its CR LF";
}

// The foreign section stands between two sections that the save rewrites, and has a ShowHints key
// of its own. That shows a key is looked up by section as well as name, and that the comment and
// blank line inside a section not owned here are carried through.
TEST_F(PlivexSettingsTest, TheRecompressorsSectionSurvivesByteForByte) {
    const std::string dromlet = "[Dromlet]\r\nShowHints=0\r\n; kept\r\nOther=Some Value\r\n\r\n";
    WriteText(Ini(), "[Application]\r\nFPS=25\r\n\r\n" + dromlet + "[Views]\r\nFramesLeft=0\r\n");
    TMainWindowSettings s = LoadMainWindowSettings();
    EXPECT_EQ(s.FPS, 25);
    EXPECT_FALSE(s.FramesLeft);
    SaveMainWindowSettings(s);
    const std::string text = FileText(Ini());
    EXPECT_NE(text.find(dromlet), std::string::npos) << text;
    TIniFile written(Ini().string());
    // ReadSection counts the keys ShowHints and Other; the comment line is not one of them.
    EXPECT_EQ(written.ReadSection("Dromlet").size(), 2u);
    EXPECT_EQ(written.ReadInteger("Application", "FPS", 0), 25);
}

// Both names are read from the single LastFileName key, so after loading they are equal. On
// saving, LastSaveName is the one stored: list.lst is dropped, and the next load gives b.avi for
// both names. The input here has bare LF line ends, which are read as well.
TEST_F(PlivexSettingsTest, BothDialogNamesShareOneKeyAndTheSaveNameStays) {
    WriteText(Ini(), "[SaveDialog]\nLastFileName=/films/a.avi\n");
    TMainWindowSettings s = LoadMainWindowSettings();
    EXPECT_EQ(s.LastOpenName, "/films/a.avi");
    EXPECT_EQ(s.LastSaveName, "/films/a.avi");
    s.LastOpenName = "/films/list.lst";
    s.LastSaveName = "/films/b.avi";
    SaveMainWindowSettings(s);
    EXPECT_EQ(LoadMainWindowSettings().LastOpenName, "/films/b.avi");
}

TEST(PlivexAVIOptions, DefaultsAndTheSettingsPart) {
    TAVIOptions o = DefaultAVIOptions();
    EXPECT_EQ(o.FPS, 15);
    EXPECT_TRUE(o.Conform);
    EXPECT_EQ(o.BitDepth, 16);
    EXPECT_TRUE(o.WritePalettes);
    EXPECT_EQ(o.Width, 0);
    EXPECT_EQ(o.Height, 0);
    EXPECT_TRUE(o.KeyFrames);
    EXPECT_TRUE(o.AskCompression);
    EXPECT_FALSE(o.FixedCompressor);
    EXPECT_EQ(o.Compressor, "MSVC");
    EXPECT_EQ(o.Quality, 7500);
    EXPECT_FALSE(o.InsertAudio);
    EXPECT_EQ(o.AudioFile, "");

    TMainWindowSettings s;  // a fresh file: compression is not asked for
    s.InsertAudioFile = true;
    s.AudioFileName = "/snd/tune.wav";
    // o still has AskCompression on from its own defaults, so the False below can only come from
    // the settings. Fields without a counterpart in the settings, such as BitDepth, must pass
    // through untouched.
    ApplyAVISettings(s, o);
    EXPECT_FALSE(o.AskCompression);
    EXPECT_TRUE(o.InsertAudio);
    EXPECT_EQ(o.AudioFile, "/snd/tune.wav");
    EXPECT_EQ(o.BitDepth, 16) << "the rest is kept";
    TMainWindowSettings back;
    // Set to the opposite of o.AskCompression, so the check fails if CollectAVISettings leaves the
    // field alone.
    back.Compress = true;
    CollectAVISettings(o, back);
    EXPECT_FALSE(back.Compress);
    EXPECT_TRUE(back.InsertAudioFile);
    EXPECT_EQ(back.AudioFileName, "/snd/tune.wav");
}

}  // namespace

namespace {

// Works on a TIniFile held in memory, so no settings folder is needed. The reader takes the
// caller's defaults and the limits 1280 and 1024 for the window position.
TEST(PlivexSideWindows, SectionsReadWithTheirDefaultsAndRules) {
    test::ScratchDir dir;
    TIniFile ini;
    TSaveAllSettings saveDefaults;
    saveDefaults.Dir = "/default";
    // The ini is still empty, so each value comes from saveDefaults, including the folder that was
    // set just above.
    TSaveAllSettings s = ReadSaveAllSettings(ini, saveDefaults, 1280, 1024);
    EXPECT_EQ(s.Bounds.Left, 104);
    EXPECT_EQ(s.Bounds.Top, 37);
    EXPECT_EQ(s.Bounds.Width, 349);
    EXPECT_EQ(s.Bounds.Height, 518);
    EXPECT_EQ(s.Meathod, 1);
    EXPECT_EQ(s.Dir, "/default");

    // A position is accepted from 0 up to and including the limit: 1280 stays, while 1281 and -5
    // become 0. Text that is no number gives the default instead, 104 for Left=x. Meathod is valid
    // from 1 to 3, and 0, 4 or a word give 1. Dir is taken only if the folder exists.
    struct Case {
        std::string text;
        int left, top, method;
        std::string folder;
    } cases[] = {
        {"Left=-5\nTop=2000\nMeathod=4\nDir=/no/such/folder\n", 0, 0, 1, "/default"},
        {"Left=1280\nTop=1024\nMeathod=3\n", 1280, 1024, 3, "/default"},
        {"Left=1281\nTop=-1\nMeathod=0\nDir=" + dir.Path().string() + "\n", 0, 0, 1, dir.Path().string()},
        {"Left=x\nMeathod=two\n", 104, 37, 1, "/default"},
    };
    for (const Case& c : cases) {
        ini.SetText(std::string("[SaveAll]\n") + c.text);
        s = ReadSaveAllSettings(ini, saveDefaults, 1280, 1024);
        EXPECT_EQ(s.Bounds.Left, c.left) << c.text;
        EXPECT_EQ(s.Bounds.Top, c.top) << c.text;
        EXPECT_EQ(s.Meathod, c.method) << c.text;
        EXPECT_EQ(s.Dir, c.folder) << c.text;
    }

    TAddWndSettings addDefaults;
    addDefaults.Bounds.Height = 944;
    addDefaults.DirPHeight = 314;
    addDefaults.Directory = "/home";
    ini.SetText("[AddWnd]\nMinimized=2\nDirectory=/no/such/folder\nMask=*.TGA\n");
    // Keys absent from the section keep what the caller put into addDefaults, such as the height
    // 944, or else the struct's own initial value, such as the width 255. Minimized follows the
    // same rule for switches as the main settings, so 2 is on.
    TAddWndSettings a = ReadAddWndSettings(ini, addDefaults);
    EXPECT_TRUE(a.Minimized);
    EXPECT_EQ(a.Directory, "/home");
    EXPECT_EQ(a.Mask, "*.TGA");
    EXPECT_EQ(a.Bounds.Width, 255);
    EXPECT_EQ(a.Bounds.Height, 944);
    EXPECT_EQ(a.DirPHeight, 314);
    EXPECT_TRUE(a.Preview);

    ini.SetText("[Capture]\nDelay=250\nHide=1\n[JOptWnd]\nTop=12\n");
    const TCaptureSettings c = ReadCaptureSettings(ini);
    EXPECT_FALSE(c.SetFocus);
    EXPECT_TRUE(c.Hide);
    EXPECT_EQ(c.Delay, 250);
    const TWindowBounds b = ReadWindowBounds(ini, "JOptWnd", kJOptWndBounds);
    EXPECT_EQ(b.Top, 12);
    EXPECT_EQ(b.Width, 275);
    // The JCOptWnd section is absent from the text, so the bounds passed in come back whole.
    EXPECT_EQ(ReadWindowBounds(ini, "JCOptWnd", kJCOptWndBounds).Height, 275);
}

// Sections appear in the order of the write calls, with a blank line between them, and keys in the
// order each writer puts them. The text is compared whole, so the key spelling Meathod is part of
// the format: changing it in one place would lose stored values.
TEST(PlivexSideWindows, SectionsWrittenInTheirOrder) {
    TIniFile ini;
    WriteSaveAllSettings(ini, TSaveAllSettings{});
    TAddWndSettings add;
    add.Bounds.Height = 944;
    add.Mask = "*.BMP";
    WriteAddWndSettings(ini, add);
    WriteCaptureSettings(ini, TCaptureSettings{});
    WriteWindowBounds(ini, "JCOptWnd", kJCOptWndBounds);
    EXPECT_EQ(ini.Text(),
              "[SaveAll]\nLeft=104\nTop=37\nWidth=349\nHeight=518\nDrive=\nDir=\nMeathod=1\nUpdateLinks=0\nNumbers=0\n"
              "\n[AddWnd]\nLeft=0\nTop=0\nWidth=255\nHeight=944\nMinimized=0\nDirPHeight=0\nPreview=1\nDrive=\n"
              "Directory=\nMask=*.BMP\n"
              "\n[Capture]\nSetFocus=0\nHide=0\nDelay=0\n"
              "\n[JCOptWnd]\nLeft=0\nTop=0\nWidth=250\nHeight=275\n");
}

}  // namespace
