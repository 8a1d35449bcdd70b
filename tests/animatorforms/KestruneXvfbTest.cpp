// kestrune under a real X server (Xvfb), driven by xdotool: it opens the
// map named on its command line, shows the parameters dialog with a grey
// preview of the terrain, renders it, and the window shows the terrain
// picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/animatorforms/ViewerRig.h"

using namespace testtools;

TEST(KestruneXvfb, OpensTheCommandLineMapAndShowsTheTerrain) {
    const auto folder = TestFolder("kestrune-xvfb");
    const std::string kestrune = std::string(SUITE_BINARY_DIR) + "/programs/kestrune/kestrune";
    ASSERT_TRUE(std::filesystem::exists(kestrune)) << "build kestrune first";
    RequireTool({"Xvfb"});
    const std::string xvfb = std::string(SUITE_SOURCE_DIR) + "/tests/with-xvfb.sh";
    RequireTool({"xdotool"});
    const std::string identify = RequireTool({"identify-im6.q16", "identify"});
    RequireTool({"import-im6.q16", "import"});
    const std::string map = (folder / "hills.lem").string();
    WriteHillMap(map, 61, 61);
    const std::string shot = (folder / "shot.png").string();
    const std::string dialogShot = (folder / "dialog.png").string();
    const std::string script = std::string(SUITE_SOURCE_DIR) + "/tests/animatorforms/kestrune-xvfb.sh";

    int code = 0;
    const std::string printed =
        RunCommand("env -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" + (folder / "settings").string() + " " + xvfb +
                       " -s '-screen 0 1280x1024x24' " + script + " " + kestrune + " " + map + " " + shot + " " +
                       dialogShot + " 2>&1",
                   code);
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
