// The 2576-byte parameter header and the values a new map starts with.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "LemFixtures.h"
#include "platform/base/Stream.h"
#include "terrain/core/MapErrors.h"
#include "terrain/core/MapHeader.h"
#include "terrain/core/NewMap.h"

using namespace suite;

namespace {

// Checks the byte layout of the map header and the arithmetic and limits of making a new map.
// HeaderBytes writes a copy of a header into a memory stream, so two headers can be compared byte
// by byte; the last argument of TransferMapHeader chooses writing (true) or reading (false). The
// size tests call CreateNewMap, and where a refusal is expected the net already holds a map that
// must survive. The last test runs lemtool as a child process and so needs that program built.
std::vector<std::uint8_t> HeaderBytes(TMapHeader h) {
    TMemoryStream stream;
    TransferMapHeader(h, stream, true);
    return stream.Bytes();
}

}  // namespace

// Random bytes include string lengths past their field and numbers no map would hold. Equality
// therefore shows that reading neither corrects nor drops a byte, reserved ones included.
TEST(MapHeader, RandomHeadersSurviveAReadAndAWrite) {
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 1000; ++round) {
        std::vector<std::uint8_t> bytes(kMapHeaderSize);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
        TMemoryStream in(bytes);
        TMapHeader header;
        TransferMapHeader(header, in, false);
        ASSERT_EQ(in.Position(), kMapHeaderSize);
        TMemoryStream out;
        TransferMapHeader(header, out, true);
        ASSERT_EQ(out.Bytes(), bytes) << "round " << round;
    }
}

TEST(MapHeader, FieldsSitAtTheirOffsets) {
    TMapHeader h;
    // The bytes of a number differ from one another, so a swapped order shows: 0x0102 must be
    // stored as 02 at offset 3 and 01 at offset 4.
    h.Columns = 0x0102;
    h.HorizonPos = 0x33;
    h.MistLevel = 0x0405;
    h.FreqSeed[2] = 0x06070809;
    // Index 23 is the last terrain. Its record tests the stride as well as the start, since a
    // wrong record size would add up over 23 steps.
    h.TerrainActors[23].Density = 0x11;
    h.SetTerrainName(23, std::string(30, 'n'));
    h.ActorFiles[0].SetText("tree.bmp");
    h.SkyFile.SetText("sky");
    TMemoryStream out;
    TransferMapHeader(h, out, true);
    const auto& b = out.Bytes();
    ASSERT_EQ(b.size(), static_cast<std::size_t>(kMapHeaderSize));
    EXPECT_EQ(b[3], 0x02);
    EXPECT_EQ(b[4], 0x01);
    EXPECT_EQ(b[2264], 0x33);
    EXPECT_EQ(b[2280], 0x05);
    EXPECT_EQ(b[2372], 0x06);  // the last byte of FreqSeed blue
    // Actor records are 13 bytes apart from 1788 and Density is 8 bytes in: 1788 + 299 + 8 = 2095.
    EXPECT_EQ(b[1788 + 13 * 23 + 8], 0x11);
    // A 30-character name fills its slot but for the terminating zero.
    EXPECT_EQ(b[636 + 31 * 23 + 29], 'n');
    EXPECT_EQ(b[636 + 31 * 23 + 30], 0);
    // The 24 name slots of 31 bytes end at 636 + 744 = 1380, where the actor files begin. These
    // are length-prefixed, 8 for "tree.bmp", unlike the zero-terminated terrain names.
    EXPECT_EQ(b[1380], 8);
    EXPECT_EQ(b[1381], 't');
    EXPECT_EQ(b[2101], 3);
}

TEST(MapHeader, ShortStringKeepsTheBytesAfterItsText) {
    TShortString<80> s;
    // Each byte holds its own index, so a byte that SetText clears or overwrites is noticed.
    // "abcde" may touch only bytes 0 to 5.
    for (std::size_t i = 0; i < s.Bytes.size(); ++i) s.Bytes[i] = static_cast<std::uint8_t>(i);
    s.SetText("abcde");
    EXPECT_EQ(s.Text(), "abcde");
    EXPECT_EQ(s.Bytes[6], 6);
    EXPECT_EQ(s.Bytes[80], 80);
    s.Bytes[0] = 200;  // a length past the field counts as the field
    EXPECT_EQ(s.Text().size(), 80u);
}

TEST(MapHeader, NewMapValues) {
    struct Case {
        // The spacing is in feet for units 0 and in metres for 1 and 2. Extents count tenths of a
        // mile, a kilometre or a metre, and UnitsPerMile is per that same unit.
        int units, columns, rows;
        double spacing;
        int extentX, unitsPerMile, extentUnits, worldWidth, gridSpacing;
    };
    // First case: 50 intervals of 10 m are 0.5 km, an extent of 5 tenths. The scale is 1000 / 0.5
    // = 2000 units per km, and the world width is 2000 * (5 - 1) / 10 = 800.
    const Case cases[] = {
        {1, 51, 51, 10, 5, 2000, 1, 800, 10},       // Round(0.5) is 0, raised to 1
        {0, 21, 21, 264, 10, 5280, 1, 4752, 264},
        {2, 21, 21, 2.5, 500, 20, 50, 998, 2},      // spacing truncated
        // At the edges of what fits (worked out by hand from the extents):
        {1, 11, 11, 10, 1, 10000, 1, 0, 10},             // 100 m: ExtentX 1, the factor ExtentX - 1 is 0
        {2, 41, 41, 5, 2000, 5, 200, 1000, 5},           // 200 m: Round(1000 / 200) = 5, Round(999.5) = 1000
        {2, 200, 200, 10, 19900, 1, 1990, 1990, 10},     // 1990 m: Round(0.5025) = 1
        {1, 201, 201, 100, 200, 50, 20, 995, 100},       // 20 km
        {0, 101, 101, 5280, 1000, 53, 100, 5295, 5280},  // 100 miles: Round(52.8) = 53
        {0, 21, 21, 52.8, 2, 26400, 1, 2640, 52},        // 0.2 mile: the largest scale
    };
    for (const Case& c : cases) {
        TNet net;
        CreateNewMap(net, c.units, c.columns, c.rows, c.spacing);
        const TMapHeader& h = net.Header;
        EXPECT_EQ(h.ExtentX, c.extentX);
        EXPECT_EQ(h.ExtentY, c.extentX);
        EXPECT_EQ(h.UnitsPerMile, c.unitsPerMile);
        EXPECT_EQ(h.ExtentUnits, c.extentUnits);
        EXPECT_EQ(h.WorldWidth, c.worldWidth);
        EXPECT_EQ(h.WorldHeight, c.worldWidth);
        EXPECT_EQ(h.GridSpacing, c.gridSpacing);
        // The half width is cut towards zero before the sign is applied, so the bounds stay
        // symmetric: 995 gives -497 and 497.
        EXPECT_EQ(h.GridBound(0), -(c.worldWidth / 2));
        EXPECT_EQ(h.GridBound(2), c.worldWidth / 2);
        EXPECT_EQ(net.GetPointCount(), c.columns * c.rows);
        EXPECT_EQ(net.GetCellCount(), (c.columns - 1) * (c.rows - 1));
        EXPECT_EQ(net.GetPoint(1)->Z, kNullHeight);
        EXPECT_EQ(net.GetCell(1)->MeanHeight, kNullHeight);
        EXPECT_EQ(h.MaxHeight, 1000);
        EXPECT_EQ(h.Reserved355, 3);
        EXPECT_EQ(h.Reserved357, 1);
        EXPECT_EQ(h.Reserved2282, 0xFFFFFF);
        // Red is in the lowest byte: 160 is A0, 159 is 9F and 143 is 8F.
        EXPECT_EQ(h.VistaColours[9], 0x8F9FA0u);  // snow 2: (160, 159, 143)
        EXPECT_EQ(h.TerrainActors[5].ActorHeight, 10);
        EXPECT_EQ(h.TerrainActors[5].Density, 100);
        EXPECT_EQ(h.TerrainName(8), "_user01");
        EXPECT_EQ(h.TerrainColours[1], 0xFF0000u);
    }
}

TEST(MapHeader, NewMapSizesThatDoNotFitTheirFieldsAreRefused) {
    // Refused with E0004, leaving the map that was there untouched.
    struct Case {
        int units, columns, rows;
        double spacing;
    };
    // The smaller extent sets the scale. In the last case 0.2 mile gives 26400 units per mile, and
    // the 10-mile side then needs 26400 * 99 / 10 = 261360, past 16 bits.
    const Case cases[] = {
        {1, 4, 3, 10},         // 30 m: an extent of 0 tenths of a kilometre
        {2, 51, 51, 0.5},      // a spacing of 0
        {0, 21, 21, 26},       // 0.1 mile: 52800 units per mile do not fit
        {1, 1, 51, 10},        // one column
        {2, 51, 51, 100},      // 5000 m = 50000 tenths: ExtentX does not fit
        {1, 201, 201, 10000},  // 2000 km: Round(1000 / 2000) is 0 units per km
        {2, 201, 201, 10},     // 2000 m in MicroMetric: the same scale of 0
        {0, 1001, 21, 52.8},   // 0.2 by 10 miles: a world width of 261360
    };
    for (const Case& c : cases) {
        TNet net;
        // A valid 3 by 3 map comes first, so a refusal that had already changed the header or the
        // points would show in the bytes or in the count of 9.
        CreateNewMap(net, 1, 3, 3, 1000);
        const std::vector<std::uint8_t> before = HeaderBytes(net.Header);
        SCOPED_TRACE(std::to_string(c.units) + " " + std::to_string(c.columns) + " " + std::to_string(c.spacing));
        try {
            CreateNewMap(net, c.units, c.columns, c.rows, c.spacing);
            ADD_FAILURE() << "made";
        } catch (const EMapScale& e) {
            EXPECT_STREQ(e.what(), "E0004 Invalid map size parameters");
        }
        EXPECT_EQ(HeaderBytes(net.Header), before);
        EXPECT_EQ(net.GetPointCount(), 9);
    }
}

TEST(MapHeader, LemtoolNewWritesNoFileForASizeThatDoesNotFit) {
    const std::filesystem::path lemtool = std::filesystem::path(SUITE_BINARY_DIR) / "tools/lemtool";
    ASSERT_TRUE(std::filesystem::exists(lemtool)) << "build the lemtool program first";
    const std::filesystem::path dir = lemtest::TempFolder();
    struct Case {
        const char* args;
        int exitCode;
    };
    // The third case must succeed. Without it, a wrong argument order that made lemtool refuse
    // everything would go unnoticed.
    const Case cases[] = {{"micrometric 51 51 100", 1}, {"metric 201 201 10000", 1}, {"metric 51 51 10", 0}};
    for (const Case& c : cases) {
        const std::filesystem::path out = dir / "new.lem";
        // A file left by an earlier case would make the existence check below meaningless.
        std::filesystem::remove(out);
        const std::filesystem::path messages = dir / "messages.txt";
        const std::string command =
            lemtool.string() + " new " + c.args + " " + out.string() + " 2>" + messages.string();
        const int status = std::system(command.c_str());
        // The exit status has a meaning only when the process ended normally, so a crash stops the
        // test here.
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.args;
        EXPECT_EQ(std::filesystem::exists(out), c.exitCode == 0) << c.args;
        const std::vector<std::uint8_t> text = ReadWholeFile(messages.string());
        const bool refused = std::string(text.begin(), text.end()).find("E0004 Invalid map size parameters") != std::string::npos;
        EXPECT_EQ(refused, c.exitCode != 0) << c.args;
    }
}
