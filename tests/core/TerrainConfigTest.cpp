// The terrain configuration file: colour texts, names, short files, line
// ends, and writing then reading back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "terrain/core/TerrainConfig.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// A file whose lines 2..25 are the given texts (missing ones left out).
std::string ConfigText(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string text = std::string("[Terrain Colours]") + end;
    for (const std::string& line : lines) text += line + end;
    return text;
}

std::vector<std::string> PlainLines() {
    std::vector<std::string> lines;
    // Terrains 0 to 7 have fixed names and store just a colour; 8 to 23 store name=colour. The
    // values differ by terrain, so a line taken for the wrong terrain is noticed.
    for (int i = 0; i < 8; ++i) lines.push_back(std::to_string(i * 100));
    for (int i = 8; i < 24; ++i) lines.push_back("name" + std::to_string(i) + "=" + std::to_string(i * 1000));
    return lines;
}

TEST(TerrainConfigTest, ColourTexts) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Text from a semicolon on is a remark. Leading blanks are accepted but trailing ones are not.
    // A decimal number must fit a signed 32-bit value, while hexadecimal may use all 32 bits, so
    // $FFFFFFFF becomes -1.
    const Case cases[] = {
        {"255;red", 255},   {"$FF0000", 0xFF0000}, {" 42", 42},       {"42 ", std::nullopt}, {"", std::nullopt},
        {"-7", -7},         {"+7", 7},             {"$ff", 255},      {"0x10", std::nullopt}, {"$", std::nullopt},
        {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"$FFFFFFFF", -1}, {"1 2", std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = PlainLines();
        // The other 23 lines are good, so the result of the whole reading depends on this one
        // text.
        lines[0] = c.text;
        TTerrainSettings s = TTerrainSettings::Defaults();
        const bool done = ReadTerrainConfigText(ConfigText(lines), s);
        EXPECT_EQ(done, c.value.has_value()) << '"' << c.text << '"';
        if (c.value) EXPECT_EQ(s.Colours[0], static_cast<std::uint32_t>(*c.value)) << c.text;
        else EXPECT_EQ(s.Colours[0], 0xFFFFFFu) << c.text;  // kept
    }
}

TEST(TerrainConfigTest, NamesStopsAndLineEnds) {
    std::vector<std::string> lines = PlainLines();
    // The name is cut to 29 characters, and the colour after the equals sign is still read.
    lines[9] = std::string(35, 'x') + "=$0000FF";  // terrain 9
    lines[10] = "12345";                          // terrain 10: no "=", no name
    lines[12] = "stop=12 ";                       // terrain 12: trailing blank
    for (const char* end : {"\r\n", "\n"}) {
        TTerrainSettings s = TTerrainSettings::Defaults();
        // The reading stops at terrain 12 and reports failure, but what it took before that stays
        // in the settings. A caller that needs all or nothing must read into a copy.
        EXPECT_FALSE(ReadTerrainConfigText(ConfigText(lines, end), s));
        EXPECT_EQ(s.Colours[7], 700u);
        EXPECT_EQ(s.Names[8], "name8");
        EXPECT_EQ(s.Names[9], std::string(29, 'x'));
        EXPECT_EQ(s.Colours[9], 0xFFu);
        EXPECT_EQ(s.Names[10], "");
        EXPECT_EQ(s.Colours[10], 12345u);
        EXPECT_EQ(s.Names[12], "stop");                // the name of the failing line is taken
        EXPECT_EQ(s.Colours[12], 0x808080u);           // its colour is not
        // Terrain 13 has a good line in the file, yet it keeps its default because nothing after
        // the failing line is read.
        EXPECT_EQ(s.Names[13], "_user06");
        EXPECT_EQ(s.Names[0], "Standard");
    }
    // A missing line ends the reading there.
    lines = PlainLines();
    // Twenty lines cover terrains 0 to 19, so terrain 20 is the first without one.
    lines.resize(20);
    TTerrainSettings s = TTerrainSettings::Defaults();
    EXPECT_FALSE(ReadTerrainConfigText(ConfigText(lines), s));
    EXPECT_EQ(s.Colours[19], 19000u);
    EXPECT_EQ(s.Colours[20], 0x808080u);
    // Lines after the 25th are ignored.
    lines = PlainLines();
    lines.push_back("junk");
    EXPECT_TRUE(ReadTerrainConfigText(ConfigText(lines, "\n"), s));
    EXPECT_EQ(s.Colours[23], 23000u);
}

TEST(TerrainConfigTest, WriteThenReadGivesTheSameTable) {
    std::string pattern = (fs::temp_directory_path() / "cfgtest-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so pattern holds the real folder
    // name from here on.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "t.cfg";
    TTerrainSettings s = TTerrainSettings::Defaults();
    // Name lengths run from 14 to 29, the longest that reading keeps, so no name is cut on the way
    // back.
    for (int i = 8; i < 24; ++i) s.Names[static_cast<std::size_t>(i)] = std::string(static_cast<std::size_t>(i + 6), 'a' + i - 8);
    s.Colours[3] = 0x123456;
    s.Colours[20] = 0xFFFFFFFF;
    WriteTerrainConfig(file.string(), s);
    const std::string text = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_TRUE(text.starts_with("[Terrain Colours]\r\n16777215\r\n16711680\r\n"));
    // Terrain 20 has 20 + 6 = 26 letters "m", and its colour 0xFFFFFFFF is written as the signed
    // number -1.
    EXPECT_NE(text.find("\r\n" + std::string(26, 'm') + "=-1\r\n"), std::string::npos);
    // One heading and 24 terrains, the last line ended too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    TTerrainSettings back = TTerrainSettings::Defaults();
    // The placeholder makes sure the names come from the file and not from the defaults. Names 0
    // to 7 are not in the file, so the comparison below begins at 8.
    for (auto& name : back.Names) name = "?";
    EXPECT_TRUE(ReadTerrainConfig(file.string(), back));
    EXPECT_EQ(back.Colours, s.Colours);
    for (int i = 8; i < 24; ++i) EXPECT_EQ(back.Names[static_cast<std::size_t>(i)], s.Names[static_cast<std::size_t>(i)]);
    fs::remove_all(pattern);
}

TEST(TerrainConfigTest, DefaultsComeFromTheSettingsOrTheTable) {
    std::string pattern = (fs::temp_directory_path() / "cfgtest-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    // The new folder has no settings yet, so the built-in table is returned.
    EXPECT_EQ(ReadTerrainDefaults().Names, TTerrainSettings::Defaults().Names);
    TTerrainSettings s = TTerrainSettings::Defaults();
    // This store also keeps the names of terrains 0 to 7, which the configuration file leaves out.
    // The comma and the blank must not split the name.
    s.Names[2] = "Forest, Wood";
    s.Colours[23] = 0x010203;
    WriteTerrainDefaults(s);
    const TTerrainSettings back = ReadTerrainDefaults();
    EXPECT_EQ(back.Names, s.Names);
    EXPECT_EQ(back.Colours, s.Colours);
    EXPECT_TRUE(fs::exists(fs::path(pattern) / "Harrowfen" / "Tolvan" / "2.0.ini"));
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace suite
