// kestrune under a real X server (Xvfb), driven by xdotool: it opens the
// map named on its command line, shows the parameters dialog with a grey
// preview of the terrain, renders it, and the window shows the terrain
// picture; a flight that can draw nothing ends in an error box that says
// why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "terrain/animator/ScriptRun.h"
#include "tests/animator/ScriptFixture.h"
#include "tests/animatorforms/ViewerRig.h"

using namespace testtools;

namespace {

// Runs one of the kestrune scripts on a private X server with its settings
// in the folder; gives what it printed and sets its exit code.
std::string RunKestruneScript(const std::filesystem::path& folder, const std::string& script,
                              const std::string& arguments, int& code) {
    const std::string kestrune = std::string(SUITE_BINARY_DIR) + "/programs/kestrune/kestrune";
    EXPECT_TRUE(std::filesystem::exists(kestrune)) << "build kestrune first";
    RequireTool({"Xvfb"});
    RequireTool({"xdotool"});
    RequireTool({"import-im6.q16", "import"});
    const std::string xvfb = std::string(SUITE_SOURCE_DIR) + "/tests/with-xvfb.sh";
    const std::string path = std::string(SUITE_SOURCE_DIR) + "/tests/animatorforms/" + script;
    return RunCommand("env -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" + (folder / "settings").string() + " " + xvfb +
                          " -s '-screen 0 1280x1024x24' " + path + " " + kestrune + " " + arguments + " 2>&1",
                      code);
}

// The words of a text file, one blank between them.
std::string Words(const std::filesystem::path& fileName) {
    std::ifstream in(fileName);
    std::string word, words;
    while (in >> word) words += (words.empty() ? "" : " ") + word;
    return words;
}

}  // namespace

TEST(KestruneXvfb, OpensTheCommandLineMapAndShowsTheTerrain) {
    const auto folder = TestFolder("kestrune-xvfb");
    const std::string identify = RequireTool({"identify-im6.q16", "identify"});
    const std::string map = (folder / "hills.lem").string();
    WriteHillMap(map, 61, 61);
    const std::string shot = (folder / "shot.png").string();
    const std::string dialogShot = (folder / "dialog.png").string();

    int code = 0;
    const std::string printed =
        RunKestruneScript(folder, "kestrune-xvfb.sh", map + " " + shot + " " + dialogShot, code);
    ASSERT_EQ(code, 0) << printed;
    ASSERT_TRUE(std::filesystem::exists(shot)) << printed;
    // The window shows more than a blank area: the sky and many terrain shades.
    const std::string colours = RunCommand(identify + " -format '%k' " + shot, code);
    EXPECT_GT(std::atoi(colours.c_str()), 8) << colours;
    const std::string sky = RunCommand(
        "convert " + shot + " -fill black +opaque 'rgb(120,170,230)' -format '%[fx:mean>0.02]' info:", code);
    EXPECT_EQ(sky, "1") << "no sky colour in the screenshot";
    // The preview on the right of the dialog's first page shows the terrain's
    // grey cells outlined in black, not a blank area.
    ASSERT_TRUE(std::filesystem::exists(dialogShot)) << printed;
    const std::string preview = " -gravity East -crop 30%x50%+10+0 +repage ";
    const std::string shades = RunCommand("convert " + dialogShot + preview + "-format '%k' info:", code);
    EXPECT_GT(std::atoi(shades.c_str()), 8) << shades;
    const std::string outlines = RunCommand(
        "convert " + dialogShot + preview + "-fill white +opaque black -negate -format '%[fx:mean>0.01]' info:", code);
    EXPECT_EQ(outlines, "1") << "no cell outlines in the preview";
}

// Map and scripts chosen through the menus and typed into the file dialog;
// each flight below draws no frame, and its error box (read back by OCR)
// gives the reason. The second script is only reached when the window has
// come back from the first run ready for the menus.
TEST(KestruneXvfb, AFlightThatDrawsNothingSaysWhyInAnErrorBox) {
    const auto folder = TestFolder("kestrune-flight-xvfb");
    RequireTool({"tesseract"});
    const std::string map = (folder / "hills.lem").string();
    WriteHillMap(map, 31, 31);
    const struct {
        const char* name;
        std::string points;
        std::string message;
    } cases[] = {
        {"still.srp",
         PathLine(5, 5, 300, 5, 5) + "\r\n" + PathLine(9, 9, 300, 0, 0) + "\r\n" + PathLine(7, 7, 300, 0, 0),
         suite::MsgCameraOnTarget("Frame 000")},
        {"far.srp", "1e300,1e300,1e300,0,0\r\n1e300,1e300,1e300,0,0\r\n1e300,1e300,1e300,0,0",
         suite::MsgPointOutOfRange("Frame 000")},
    };
    std::string scripts;
    for (const auto& c : cases) {
        const auto script = folder / c.name;
        WriteText(script.string(), "[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n" + c.points +
                                       "\r\n[Control Points]\r\n10,20,300\r\n");
        scripts += " " + script.string();
    }

    int code = 0;
    const std::string printed =
        RunKestruneScript(folder, "kestrune-flight-xvfb.sh", map + " " + folder.string() + scripts, code);
    ASSERT_EQ(code, 0) << printed;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto text = folder / ("flight-" + std::to_string(i + 1) + ".txt");
        EXPECT_NE(Words(text).find(cases[i].message), std::string::npos)
            << cases[i].name << ": the box reads \"" << Words(text) << "\"";
    }
    // No frame was written beside the scripts.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".bmp") << entry.path();
}
