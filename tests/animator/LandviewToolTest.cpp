// The landview tool: a map file to a BMP or WMF at a given size, with the
// map's own camera and scheme or ones given on the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/ColourSchemes.h"
#include "terrain/core/GraphObj.h"
#include "terrain/core/Net.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ToolRun.h"
#include "tests/animator/WmfCheck.h"

using namespace suite;
using namespace testtools;

// Runs the built tool as a separate process and judges it by its exit code, its printed text and
// the files it leaves. The map saved first serves the whole test: the table of cases, the metafile
// run and the spoiled copies further down all start from it.
TEST(LandviewTool, RendersBmpAndWmfAndRefusesBadSizes) {
    SettingsSandbox sandbox("tool");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("landview-tool");
    const std::string landview = std::string(SUITE_BINARY_DIR) + "/tools/landview";
    ASSERT_TRUE(std::filesystem::exists(landview)) << "build the landview tool first";
    const std::string identify = RequireTool({"identify-im6.q16", "identify"});

    TNet net;
    MakeMap(net, 21, 17, [](int c, int r) { return 50 + 4 * c - 3 * r; });
    net.Header.Camera = {-600, -700, 500};
    const std::string map = (dir / "map.lem").string();
    SaveMapFile(net, map);

    struct Case { std::string args; std::string out; int code; std::string expect; };
    // The refused sizes cover a zero side, a side past the limit, a missing number and trailing
    // text. In "8193x8192" the width is one more than the largest side the view accepts. A camera
    // placed on its target leaves a distance of 0 and so no direction to look in.
    const Case cases[] = {
        {"", "default.bmp", 0, "640 480"},
        {"--size 300x200 --scheme 8", "contour.bmp", 0, "300 200"},
        {"--size 300x200 --camera 400,400,300 --target 10,0,20 --perspective 2", "moved.bmp", 0, "300 200"},
        {"--size 0x200", "zero.bmp", 1, ""},
        {"--size 0x0", "zeros.bmp", 1, ""},
        {"--size 9000x200", "huge.bmp", 1, ""},
        {"--size 8193x8192", "wide.bmp", 1, ""},
        {"--size 300x", "half.bmp", 1, ""},
        {"--size 300x200x5", "three.bmp", 1, ""},
        {"--perspective inf", "infinite.bmp", 1, ""},
        {"--camera nan,0,300", "nan.bmp", 1, ""},
        {"--camera 0,0,0 --target 0,0,0", "eye.bmp", 1, ""},
    };
    // The output names differ from case to case, so a picture written by an accepted case cannot
    // be mistaken for one left behind by a refused case.
    for (const Case& c : cases) {
        const std::string out = (dir / c.out).string();
        int code = 0;
        const std::string printed = RunCommand(landview + " " + map + " " + out + " " + c.args + " 2>&1", code);
        EXPECT_EQ(code, c.code) << c.args << "\n" << printed;
        if (c.code == 0) {
            EXPECT_NE(printed.find("s per picture"), std::string::npos) << printed;
            EXPECT_EQ(RunCommand(identify + " -format '%w %h' " + out, code), c.expect);
        } else {
            EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
        }
    }
    int code = 0;
    const std::string wmf = (dir / "view.wmf").string();
    const std::string printed = RunCommand(landview + " " + map + " " + wmf + " --size 320x240 2>&1", code);
    ASSERT_EQ(code, 0) << printed;
    const WmfFacts facts = CheckWmf(ReadWholeFile(wmf));
    EXPECT_TRUE(facts.ok) << facts.problem;
    EXPECT_EQ(facts.boxRight, 320);
    // 21 x 17 points make 20 x 16 = 320 cells. Some may not be drawn from this camera, so the test
    // asks for more than 100 polygon records and not for an exact count.
    EXPECT_GT(facts.functions.at(0x0324), 100u);
    // A map whose header reals are not numbers is refused by the reader.
    for (const int at : {316, 328}) {
        // The bytes are read afresh on each pass, so the second copy has a bad value at 328 alone
        // and not at 316 as well. Otherwise the message could name the first field again.
        std::vector<std::uint8_t> bytes = ReadWholeFile(map);
        const double nan = std::nan("");
        // Copied bytewise because 316 is not a multiple of 8, so a double could not be stored
        // there through a pointer without breaking its alignment.
        std::memcpy(&bytes[static_cast<std::size_t>(at)], &nan, sizeof nan);
        const std::string spoiled = (dir / "spoiled.lem").string();
        {
            // The inner block destroys the stream before the tool is started, so the tool does not
            // open a file that is still being written.
            TFileStream file(spoiled, FileMode::Create);
            file.WriteBuffer(bytes.data(), bytes.size());
        }
        const std::string out = (dir / "spoiled.bmp").string();
        const std::string said = RunCommand(landview + " " + spoiled + " " + out + " 2>&1", code);
        EXPECT_EQ(code, 1) << said;
        // The two offsets are tied to the header's layout in the file: the message must name
        // VerticalScale for 316 and Perspective for 328. If fields are added or moved ahead of
        // them, the offsets here have to follow.
        EXPECT_NE(said.find(at == 316 ? "VerticalScale is not a finite number" : "Perspective is not a finite number"),
                  std::string::npos)
            << said;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    const std::string missing = RunCommand(landview + " " + (dir / "none.lem").string() + " x.bmp 2>&1", code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(missing.find("none.lem"), std::string::npos) << missing;
}

// Renders one map twice, with and without the actor folder, and compares the two pictures. Since
// the command lines differ just in that option and the output name, a difference between the
// pictures comes from the actors.
TEST(LandviewTool, ActorsComeFromTheGivenFolder) {
    SettingsSandbox sandbox("tool-actors");
    const auto dir = TestFolder("landview-actors");
    const std::string landview = std::string(SUITE_BINARY_DIR) + "/tools/landview";
    const std::string compare = RequireTool({"compare-im6.q16", "compare"});
    const std::string convert = RequireTool({"convert-im6.q16", "convert"});

    // Every cell of terrain 2 carries the tree-and-house actor, read from
    // "tree.pov" in the actor folder.
    TNet net;
    MakeMap(net, 21, 17, [](int c, int r) { return 50 + 4 * c - 3 * r; });
    // Cell indices start at 1. Of the 320 cells, those at 23, 46 and so on up to 299 are changed,
    // which makes 13 actors.
    for (std::int32_t i = 1; i <= net.GetCellCount(); ++i) {
        if (i % 23 == 0) net.GetCell(i)->Terrain = 2;
    }
    TPoint size;
    net.GetMapSize(size);
    net.Header.Camera = {size.X * 0.55, -size.X * 0.7, size.X * 0.45};
    net.Header.DrawAllActors = 1;
    // Index 2 here and in ActorFiles is the terrain code given to the cells above; the three have
    // to stay the same number.
    net.Header.TerrainActors[2].DrawActor = 1;
    net.Header.TerrainActors[2].ActorHeight = 2500;
    net.Header.ActorFiles[2].SetText("tree.pov");
    const std::string map = (dir / "actors.lem").string();
    SaveMapFile(net, map);
    const auto actors = dir / "actors";
    std::filesystem::create_directories(actors);
    // The fixture is copied under the name the map refers to. Without options copy_file fails when
    // the target exists, so this relies on the test folder holding no earlier "tree.pov".
    std::filesystem::copy_file(std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/actors/tree_house.inc",
                               actors / "tree.pov");

    int code = 0;
    const std::string with = (dir / "with.bmp").string();
    std::string said = RunCommand(landview + " " + map + " " + with + " --size 320x240 --actors " + actors.string() +
                                      " 2>&1",
                                  code);
    ASSERT_EQ(code, 0) << said;
    // The exit code cannot show that the actor was read: the run without the folder also ends with
    // 0. The absence of the message is what tells.
    EXPECT_EQ(said.find("E0024"), std::string::npos) << said;
    // Without the folder the setting names the program's folder, which
    // holds no actor: the file cannot be read and no actor is drawn.
    const std::string without = (dir / "without.bmp").string();
    said = RunCommand(landview + " " + map + " " + without + " --size 320x240 2>&1", code);
    ASSERT_EQ(code, 0) << said;
    EXPECT_NE(said.find("E0024 Read error for Actor file.  Actor will not be plotted"), std::string::npos) << said;

    // The pictures differ where the actors stand, and there the red of
    // the roofs shows (the map itself is green on black).
    const std::string counted =
        RunCommand(compare + " -metric AE " + with + " " + without + " " + (dir / "diff.png").string() + " 2>&1", code);
    // The AE metric prints the number of differing pixels, on the error stream, hence the 2>&1.
    // The exit code is not checked because compare returns nonzero for pictures that differ.
    EXPECT_GT(std::atol(counted.c_str()), 300) << counted;
    // Counts the clearly red pixels. The expression turns a pixel into 1 or 0, and the mean times
    // the area gives the count: 150 red pixels of 320 x 240 have a mean of 150 / 76800, which
    // comes back as 150. Black is not counted, as 0 > 0 is false.
    auto reds = [&](const std::string& picture) {
        return std::atof(RunCommand(convert + " " + picture + " -fx \"r > 2 * g && r > 2 * b ? 1 : 0\" " +
                                        "-format '%[fx:mean * w * h]' info: 2>&1",
                                    code)
                             .c_str());
    };
    EXPECT_EQ(reds(without), 0);
    EXPECT_GT(reds(with), 100);
}

namespace {

// The pixels of a binary PPM (P6, 8 bits) as 0x00BBGGRR colours.
std::vector<TColor> ReadPpm(const std::string& file, int& width, int& height) {
    const std::vector<std::uint8_t> data = ReadWholeFile(file);
    std::size_t at = 0;
    std::vector<std::string> fields;
    // Collects the four header fields, separated by white space: the format mark, width, height
    // and largest sample value. "P6 320 240 255" gives fields[1] = "320" and fields[2] = "240".
    while (fields.size() < 4 && at < data.size()) {
        while (at < data.size() && std::isspace(data[at])) ++at;
        std::string field;
        while (at < data.size() && !std::isspace(data[at])) field += static_cast<char>(data[at++]);
        fields.push_back(field);
    }
    // Steps over exactly one separator after the last field. Skipping further white space would be
    // wrong, because a first sample of 10 or 32 looks like a line feed or a space.
    ++at;
    // On a bad header width and height keep the caller's values and the result is empty, which the
    // caller notices by the pixel count.
    if (fields.size() < 4 || fields[0] != "P6") return {};
    width = std::stoi(fields[1]);
    height = std::stoi(fields[2]);
    std::vector<TColor> pixels;
    for (std::size_t i = at; i + 2 < data.size(); i += 3) pixels.push_back(RGB(data[i], data[i + 1], data[i + 2]));
    return pixels;
}

}  // namespace

// Draws the same map as a BMP and as a metafile, then checks the metafile in two ways: its picture
// as rendered by libwmf, and its pixel records against the BMP's pixels.
TEST(LandviewTool, TexturedMetafileRecordsEveryTexturePixel) {
    SettingsSandbox sandbox("tool-wmf-texture");
    const auto dir = TestFolder("landview-wmf-texture");
    const std::string landview = std::string(SUITE_BINARY_DIR) + "/tools/landview";
    const std::string convert = RequireTool({"convert-im6.q16", "convert"});
    const std::string compare = RequireTool({"compare-im6.q16", "compare"});
    const std::string wmf2gd = RequireTool({"wmf2gd"});
    int code = 0;
    // The overlay picture and the actor's picture, made by ImageMagick.
    std::string said = RunCommand("cd " + dir.string() + " && " + convert +
                                      " -size 64x48 gradient:'#c04000-#00a060' -type TrueColor BMP3:overlay.bmp && " +
                                      convert + " -size 12x24 xc:'#3050d0' -fill '#d0a020' -draw 'rectangle 3,3 8,20' " +
                                      "-type TrueColor BMP3:post.bmp 2>&1",
                                  code);
    ASSERT_EQ(code, 0) << said;

    // Scheme 11 over the picture, one overlay line and a bitmap actor on
    // the cells of terrain 3, on a solid background no texture holds.
    TNet net;
    MakeMap(net, 13, 11, [](int c, int r) { return 40 + 6 * c + 3 * r; });
    for (std::int32_t i = 1; i <= net.GetCellCount(); ++i) {
        if (i % 9 == 0) net.GetCell(i)->Terrain = 3;
    }
    TMapHeader& h = net.Header;
    h.ColourScheme = kSchemeBmpOverlay;
    h.OverlayFile.SetText("overlay.bmp");
    h.GridStyle = 2;
    h.Background = kBackgroundSolid;
    // This blue is also the colour the pixel loop at the end leaves out as background, so the two
    // must be changed together.
    h.BackgroundColour = RGB(0, 0, 255);
    h.PlotOverlay = 1;
    auto line = std::make_unique<TGraphLine>();
    line->Colour = RGB(20, 20, 120);
    line->PenWidth = 2;
    line->Points = {{1, 1}, {11, 9}};
    net.Overlays.push_back(std::move(line));
    h.DrawAllActors = 1;
    h.TerrainActors[3].DrawActor = 1;
    h.TerrainActors[3].ActorReady = 1;
    h.TerrainActors[3].ActorHeight = 150;
    h.ActorFiles[3].SetText("post.bmp");
    TPoint size;
    net.GetMapSize(size);
    h.Camera = {size.X * 0.3, -size.X * 0.6, size.X * 0.9};
    SaveMapFile(net, (dir / "textured.lem").string());

    // The tool runs inside the test folder, so the map, the overlay picture and "--actors ." are
    // all found by relative names.
    const std::string run = "cd " + dir.string() + " && " + landview + " textured.lem ";
    said = RunCommand(run + "view.bmp --size 320x240 --actors . 2>&1", code);
    ASSERT_EQ(code, 0) << said;
    said = RunCommand(run + "view.wmf --size 320x240 --actors . 2>&1", code);
    ASSERT_EQ(code, 0) << said;
    const std::vector<std::uint8_t> wmf = ReadWholeFile((dir / "view.wmf").string());
    const WmfFacts facts = CheckWmf(wmf);
    ASSERT_TRUE(facts.ok) << facts.problem;

    // Drawn by libwmf, the metafile is the picture the BMP holds, but for
    // libwmf's polygons reaching one pixel further (the cells' white shows
    // at their corners and at the map's right and bottom edges). With the
    // texture missing the error is about three times as large.
    said = RunCommand("cd " + dir.string() + " && " + wmf2gd + " --maxwidth=320 --maxheight=240 --maxsize -o wmf.png " +
                          "view.wmf >/dev/null 2>&1 && " + convert + " view.bmp view.ppm 2>&1",
                      code);
    ASSERT_EQ(code, 0) << said;
    const std::string rmse = RunCommand(compare + " -metric RMSE " + (dir / "wmf.png").string() + " " +
                                            (dir / "view.bmp").string() + " null: 2>&1",
                                        code);
    // compare prints the error twice, as in "3276.75 (0.05)". The number in brackets is the one
    // scaled to 0..1, so reading starts just after the bracket.
    const auto open = rmse.find('(');
    ASSERT_NE(open, std::string::npos) << rmse;
    EXPECT_LT(std::atof(rmse.c_str() + open + 1), 0.08) << rmse;

    // Every pixel of the view that is neither the white of the cells nor the
    // background is a texture, line or actor pixel: a pixel record sets it.
    std::set<std::pair<int, int>> recorded;
    // Records begin after the 22-byte placeable header and the 18-byte standard header. A record
    // opens with its length in 16-bit words (four bytes, low byte first) and its function number
    // (two bytes), which is why six bytes must remain.
    for (std::size_t at = 22 + 18; at + 6 <= wmf.size();) {
        const std::uint32_t words = wmf[at] | wmf[at + 1] << 8 | wmf[at + 2] << 16 | wmf[at + 3] << 24;
        const int function = wmf[at + 4] | wmf[at + 5] << 8;
        if (function == 0x041F) {  // SetPixel: colour, y, x
            // The parameters are stored in reverse order, y before x, while the set holds x first
            // to match the lookup below.
            recorded.insert({static_cast<std::int16_t>(wmf[at + 12] | wmf[at + 13] << 8),
                             static_cast<std::int16_t>(wmf[at + 10] | wmf[at + 11] << 8)});
        }
        // Function 0 is the closing record. A length below 3 words could not cover the record's
        // own head, and a length of 0 would keep the loop on the same spot for ever.
        if (words < 3 || function == 0) break;
        // The length is in words, so a SetPixel record of 7 words moves on by 14 bytes.
        at += words * 2;
    }
    int width = 0, height = 0;
    const std::vector<TColor> view = ReadPpm((dir / "view.ppm").string(), width, height);
    // Has to stop the test on failure, since the loop below indexes the pixels by width and
    // height.
    ASSERT_EQ(view.size(), 320u * 240u);
    int textured = 0, missing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TColor c = view[static_cast<std::size_t>(y * width + x)];
            if (c == RGB(255, 255, 255) || c == RGB(0, 0, 255)) continue;
            ++textured;
            // Asks just whether a record exists for the position; whether its colour is right is
            // left to the RMSE comparison above.
            if (!recorded.count({x, y})) ++missing;
        }
    }
    // Without this floor a view with no texture at all would pass, as nothing could then be
    // missing.
    EXPECT_GT(textured, 3000);
    EXPECT_EQ(missing, 0);
}
