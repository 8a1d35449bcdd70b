// "Plivex.ini": the defaults against a file written by hand from the table of
// keys, switches and numbers as stored text, and what the frame builder
// leaves alone.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "SettingsFolder.h"
#include "avi/builder/PlivexSettings.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

using test::FileText;
using test::WriteText;

class PlivexSettingsTest : public ::testing::Test {
protected:
    fs::path Ini() const { return folder_.Ini(); }
    test::SettingsFolder folder_;
};

TEST_F(PlivexSettingsTest, ADefaultStartAndCloseWritesEveryKeyInOrder) {
    EXPECT_EQ(PlivexIniFileName(), Ini());
    TMainWindowSettings settings = LoadMainWindowSettings();
    EXPECT_FALSE(fs::exists(Ini())) << "reading creates nothing";
    SaveMainWindowSettings(settings);
    EXPECT_EQ(FileText(Ini()), FileText(SUITE_SOURCE_DIR "/tests/fixtures/plivex/default-Plivex.ini"));
}

TEST_F(PlivexSettingsTest, StoredTextReadsAndIsWrittenBackNormalised) {
    WriteText(Ini(),
              "[Application]\r\nShowHints=2\r\nSounds=x\r\nFPS=x\r\nWarnings=0\r\nSpawn= -1 \r\n"
              "[AVI]\r\nCompress=$10\r\nKeyFrames=\r\n[JPEGEncoding]\r\nQuality=75\r\n"
              "[AVIListWnd]\r\nWidth=7x\r\nLeft=-20\r\n");
    TMainWindowSettings s = LoadMainWindowSettings();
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

    SaveMainWindowSettings(s);
    TIniFile written(Ini().string());
    EXPECT_EQ(written.ReadString("Application", "ShowHints", ""), "1");
    EXPECT_EQ(written.ReadString("Application", "Sounds", ""), "1");
    EXPECT_EQ(written.ReadString("Application", "FPS", ""), "15");
    EXPECT_EQ(written.ReadString("Application", "Spawn", ""), "1");
    EXPECT_EQ(written.ReadString("AVI", "Compress", ""), "1");
    EXPECT_EQ(written.ReadString("AVIListWnd", "Width", ""), "600");
    EXPECT_EQ(written.Text().find('\n'), written.Text().find("\r\n") + 1) << "the file keeps its CR LF";
}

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
    EXPECT_EQ(written.ReadSection("Dromlet").size(), 2u);
    EXPECT_EQ(written.ReadInteger("Application", "FPS", 0), 25);
}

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
    ApplyAVISettings(s, o);
    EXPECT_FALSE(o.AskCompression);
    EXPECT_TRUE(o.InsertAudio);
    EXPECT_EQ(o.AudioFile, "/snd/tune.wav");
    EXPECT_EQ(o.BitDepth, 16) << "the rest is kept";
    TMainWindowSettings back;
    back.Compress = true;
    CollectAVISettings(o, back);
    EXPECT_FALSE(back.Compress);
    EXPECT_TRUE(back.InsertAudioFile);
    EXPECT_EQ(back.AudioFileName, "/snd/tune.wav");
}

}  // namespace
