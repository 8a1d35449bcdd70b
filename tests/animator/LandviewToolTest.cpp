// The landview tool: a map file to a BMP or WMF at a given size, with the
// map's own camera and scheme or ones given on the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/Net.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ToolRun.h"
#include "tests/animator/WmfCheck.h"

using namespace suite;
using namespace testtools;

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
    EXPECT_GT(facts.functions.at(0x0324), 100u);
    // A map whose header reals are not numbers is refused by the reader.
    for (const int at : {316, 328}) {
        std::vector<std::uint8_t> bytes = ReadWholeFile(map);
        const double nan = std::nan("");
        std::memcpy(&bytes[static_cast<std::size_t>(at)], &nan, sizeof nan);
        const std::string spoiled = (dir / "spoiled.lem").string();
        {
            TFileStream file(spoiled, FileMode::Create);
            file.WriteBuffer(bytes.data(), bytes.size());
        }
        const std::string out = (dir / "spoiled.bmp").string();
        const std::string said = RunCommand(landview + " " + spoiled + " " + out + " 2>&1", code);
        EXPECT_EQ(code, 1) << said;
        EXPECT_NE(said.find(at == 316 ? "VerticalScale is not a finite number" : "Perspective is not a finite number"),
                  std::string::npos)
            << said;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    const std::string missing = RunCommand(landview + " " + (dir / "none.lem").string() + " x.bmp 2>&1", code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(missing.find("none.lem"), std::string::npos) << missing;
}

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
    for (std::int32_t i = 1; i <= net.GetCellCount(); ++i) {
        if (i % 23 == 0) net.GetCell(i)->Terrain = 2;
    }
    TPoint size;
    net.GetMapSize(size);
    net.Header.Camera = {size.X * 0.55, -size.X * 0.7, size.X * 0.45};
    net.Header.DrawAllActors = 1;
    net.Header.TerrainActors[2].DrawActor = 1;
    net.Header.TerrainActors[2].ActorHeight = 2500;
    net.Header.ActorFiles[2].SetText("tree.pov");
    const std::string map = (dir / "actors.lem").string();
    SaveMapFile(net, map);
    const auto actors = dir / "actors";
    std::filesystem::create_directories(actors);
    std::filesystem::copy_file(std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/actors/tree_house.inc",
                               actors / "tree.pov");

    int code = 0;
    const std::string with = (dir / "with.bmp").string();
    std::string said = RunCommand(landview + " " + map + " " + with + " --size 320x240 --actors " + actors.string() +
                                      " 2>&1",
                                  code);
    ASSERT_EQ(code, 0) << said;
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
    EXPECT_GT(std::atol(counted.c_str()), 300) << counted;
    auto reds = [&](const std::string& picture) {
        return std::atof(RunCommand(convert + " " + picture + " -fx \"r > 2 * g && r > 2 * b ? 1 : 0\" " +
                                        "-format '%[fx:mean * w * h]' info: 2>&1",
                                    code)
                             .c_str());
    };
    EXPECT_EQ(reds(without), 0);
    EXPECT_GT(reds(with), 100);
}
