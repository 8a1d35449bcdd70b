// USGS DEM import against files written by GDAL and files laid out by hand
// with fields that run together, and the Vistapro DEM import and export.
#include <vector>

#include "ImportFixtures.h"
#include "ImportTestSupport.h"
#include "platform/base/Locations.h"
#include "platform/vistapro/VistaproDem.h"
#include "terrain/editor/ExportVistapro.h"

namespace suite::importtest {

namespace {

// z = 100 + 10 i + j at column i from the west and row j from the south,
// with two marked points: (1, 0) is 1000 and (2, 0) is -2000.
int SourceHeight(int i, int j) {
    if (i == 1 && j == 0) return 1000;
    if (i == 2 && j == 0) return -2000;
    return 100 + 10 * i + j;
}

}  // namespace

class UsgsImportTest : public ImportTest {
protected:
    // A 21 x 21 DEM by gdal_translate from an ASCII grid of SourceHeight.
    std::string MakeDem() {
        WriteText(Path("grid.asc"), AsciiGrid(21, "xllcorner -100.0\nyllcorner 40.0\ncellsize 0.001\n", SourceHeight));
        RunTool("gdal_translate -q -a_srs EPSG:4326 -of USGSDEM " + Path("grid.asc") + " " + Path("grid.dem"));
        return Path("grid.dem");
    }
};

TEST_F(UsgsImportTest, GdalDemImportsToTheSourceHeights) {
    const std::string dem = MakeDem();
    NewMap(21, 21);
    host.change = [](TImportOptions& o) {
        EXPECT_FALSE(o.AutoSize);
        EXPECT_EQ(o.Sample, 1);
    };
    Import(4, dem);
    EXPECT_TRUE(host.lastLoadOnly);
    for (int i = 0; i < 21; ++i) {
        for (int j = 0; j < 21; ++j) {
            const int expected = SourceHeight(i, j) < -1000 ? kNullHeight : SourceHeight(i, j);
            ASSERT_EQ(ZSouth(i, j), expected) << i << "," << j;
        }
    }
    EXPECT_EQ(net.Header.MaxHeight, 1000);
    EXPECT_EQ(net.Header.MinHeight, kNullHeight);
}

TEST_F(UsgsImportTest, FeetBecomeMetresAndOffsetsSampleAndOriginsShiftTheData) {
    std::string bytes = ReadText(MakeDem());
    bytes.replace(534, 6, "     1");  // elevation unit: feet
    WriteText(Path("feet.dem"), bytes);
    NewMap(21, 21);
    Import(4, Path("feet.dem"));
    EXPECT_EQ(ZSouth(1, 0), 305);
    EXPECT_EQ(ZSouth(2, 0), kNullHeight);
    EXPECT_EQ(ZSouth(3, 3), 41);  // 133 feet

    // Skip one profile and two elevations of each, every second one taken,
    // shifted right by one and up by one.
    NewMap(21, 21);
    host.change = [](TImportOptions& o) {
        o.XOffset = 1;
        o.YOffset = 2;
        o.Sample = 2;
        o.XOrigin = 1;
        o.YOrigin = 1;
        o.UseNull = false;
        o.DefaultHeight = 7;
    };
    Import(4, Path("grid.dem"));
    // Profile i (from 1) is taken when even; elevation j (from 1) when even
    // and above 2: the first lands in column 1 + 1, row 1 + 1 (from 1).
    EXPECT_EQ(ZSouth(0, 0), 7);
    EXPECT_EQ(ZSouth(1, 1), SourceHeight(1, 3));
    EXPECT_EQ(ZSouth(1, 2), SourceHeight(1, 5));
    EXPECT_EQ(ZSouth(2, 1), SourceHeight(3, 3));
}

TEST_F(UsgsImportTest, CorruptOrShortFilesFailWithE0010AndCancelIsSilent) {
    const std::string bytes = ReadText(MakeDem());
    NewMap(21, 21);
    // Cut in the third profile, cut inside record A, an elevation that is no
    // number, a record A without profiles.
    WriteText(Path("short.dem"), bytes.substr(0, 1024 * 3 + 200));
    WriteText(Path("a.dem"), bytes.substr(0, 900));
    std::string word = bytes;
    word.replace(1024 + 144 + 6 * 4, 6, "   abc");
    WriteText(Path("word.dem"), word);
    WriteText(Path("garbage.dem"), std::string(2000, 'x') + "\n1 2 3\n");
    for (const char* name : {"short.dem", "a.dem", "word.dem", "garbage.dem"}) {
        try {
            Import(4, Path(name));
            ADD_FAILURE() << name << " imported";
        } catch (const EImportFailed& e) {
            EXPECT_EQ(std::string(e.what()), kMsgInvalidDem + "\nFile: " + Path(name)) << name;
        }
    }
    host.cancel = true;
    net.GetPoint(1)->Z = 55;
    Import(4, Path("grid.dem"));
    EXPECT_EQ(net.GetPoint(1)->Z, 55);
}

TEST(ImportReaderTest, FieldIntegersThatRunTogetherAreReadOneByOne) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> values;
    };
    // Voids (-32767) and other values of six characters fill their I6 field
    // and join the field before them.
    const Case cases[] = {
        {"   229-32767-32767-32767", {229, -32767, -32767, -32767}},
        {"   -12-32767  -999-12345", {-12, -32767, -999, -12345}},
        {"-12-345", {-12, -345}},
        {"12+34\r\n-5 +6", {12, 34, -5, 6}},
        {"  1000 -1001 \n", {1000, -1001}},
    };
    for (const Case& c : cases) {
        TImportReader in{std::string(c.text)};
        std::vector<std::int32_t> read;
        while (const auto value = in.ReadFieldInteger()) read.push_back(*value);
        EXPECT_EQ(read, c.values) << c.text;
    }
    // Anything else that is no number is refused as before, and the other
    // formats' whole-token reading is unchanged.
    TImportReader word{std::string("12 3a4")};
    EXPECT_EQ(word.ReadFieldInteger(), 12);
    EXPECT_THROW(word.ReadFieldInteger(), EImportFault);
    TImportReader text{std::string("-12-345")};
    EXPECT_THROW(text.ReadInteger(), EImportFault);
}

TEST_F(ImportTest, UsgsElevationsThatFillTheirFieldsImportOneByOne) {
    // Voids at the start of a profile, after a value and at its end;
    // -12 and -999 before a full field; -1000 kept, -1001 and below null.
    const std::vector<std::vector<int>> profiles = {
        {-32767, -32767, -32767, 229, 230},
        {-12, -32767, -999, -12345, -1000},
        {5000, -1001, 17, -32767, -32767},
    };
    WriteText(Path("packed.dem"), MakeUsgsDemOf(profiles));
    NewMap(3, 5, 1, 1000);
    EXPECT_EQ(Import(4, Path("packed.dem")), "");
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 5; ++j) {
            const int z = profiles[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            EXPECT_EQ(ZSouth(i, j), z < -1000 ? kNullHeight : z) << i << "," << j;
        }
    }
    EXPECT_EQ(net.Header.MaxHeight, 5000);
    EXPECT_EQ(net.Header.MinHeight, kNullHeight);

    // Profiles longer than one record: voids run across the 1024-character
    // blocks (146 elevations in the first, 170 in each further one).
    std::vector<std::vector<int>> longer(2);
    for (int j = 0; j < 400; ++j) {
        longer[0].push_back(j % 10 == 0 ? j : -32767);
        longer[1].push_back(j % 2 == 0 ? -32767 : -j);
    }
    WriteText(Path("long.dem"), MakeUsgsDemOf(longer));
    NewMap(20, 400);
    EXPECT_EQ(Import(4, Path("long.dem")), "");
    for (int j = 0; j < 400; ++j) {
        ASSERT_EQ(ZSouth(0, j), j % 10 == 0 ? j : kNullHeight) << j;
        ASSERT_EQ(ZSouth(1, j), j % 2 == 0 ? kNullHeight : -j) << j;
    }
}

TEST_F(ImportTest, UsgsIntoASmallerMapTakesItsCornerAndSaysHowMuch) {
    // 21 profiles of 21 elevations: 100 + 10 i + j for profile i from 1 and
    // elevation j from 0.
    WriteText(Path("dem.dem"), MakeUsgsDem(21));
    const std::string file = "\nFile: " + Path("dem.dem");
    struct Case {
        const char* what;
        int columns, rows;
        std::function<void(TImportOptions&)> change;
        std::string note;
    };
    const Case cases[] = {
        {"a map of the file's size", 21, 21, nullptr, ""},
        {"a smaller map", 10, 12, nullptr,
         "The map has 10 x 12 points: took 10 of 21 profiles and 12 of 21 elevations each; make a map of 21 x 21 "
         "points to take all of it."},
        {"shifted by the origin", 21, 21, [](TImportOptions& o) { o.XOrigin = 2, o.YOrigin = 3; },
         "The map has 21 x 21 points: took 19 of 21 profiles and 18 of 21 elevations each; make a map of 23 x 24 "
         "points to take all of it."},
        {"every second one, room for all", 10, 10, [](TImportOptions& o) { o.Sample = 2; }, ""},
        {"every second one, a column short", 9, 10, [](TImportOptions& o) { o.Sample = 2; },
         "The map has 9 x 10 points: took 9 of 21 profiles and 10 of 21 elevations each; make a map of 10 x 10 "
         "points to take all of it."},
    };
    for (const Case& c : cases) {
        NewMap(c.columns, c.rows, 1, 1000);
        options = TImportOptions{};
        host.change = c.change;
        const std::string note = Import(4, Path("dem.dem"));
        EXPECT_EQ(note, c.note.empty() ? "" : c.note + file) << c.what;
    }
    // The corner taken is the south-west one.
    NewMap(10, 12, 1, 1000);
    host.change = nullptr;
    Import(4, Path("dem.dem"));
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 12; ++j) ASSERT_EQ(ZSouth(i, j), 100 + 10 * (i + 1) + j) << i << "," << j;

    // Profiles of several lengths: the longest is named.
    WriteText(Path("ragged.dem"), MakeUsgsDemOf({{1, 2, 3}, {4, 5, 6, 7}}));
    NewMap(2, 2, 1, 1000);
    EXPECT_EQ(Import(4, Path("ragged.dem")),
              "The map has 2 x 2 points: took 2 of 2 profiles and 2 of up to 4 elevations each; make a map of 2 x 4 "
              "points to take all of it.\nFile: " + Path("ragged.dem"));
    // A profile whose elevations the offset passes over still takes its
    // column: here the second column, shifted one east, off the map.
    WriteText(Path("short.dem"), MakeUsgsDemOf({{4}, {1, 2, 3}}));
    NewMap(2, 2, 1, 1000);
    host.change = [](TImportOptions& o) { o.YOffset = 1, o.XOrigin = 1; };
    EXPECT_EQ(Import(4, Path("short.dem")),
              "The map has 2 x 2 points: took 0 of 2 profiles and 0 of up to 3 elevations each; make a map of 3 x 2 "
              "points to take all of it.\nFile: " + Path("short.dem"));
}

TEST_F(ImportTest, VistaproFixtureDecodesToHandComputedHeights) {
    // The layout by hand: signature, sizes 258 x 258 big-endian, zeros to
    // byte 2048, then big-endian heights, south row first.
    std::string file = "Vista DEM File";
    file.resize(2048, '\0');
    file[16] = 1, file[17] = 2, file[18] = 1, file[19] = 2;
    for (int k = 0; k < 258 * 258; ++k) {
        const int col = k % 258;
        const int row = k / 258;
        const auto h = static_cast<std::uint16_t>(static_cast<std::int16_t>(col - row * 3 + (k == 5 ? -3000 : 0)));
        file += static_cast<char>(h >> 8);
        file += static_cast<char>(h & 0xFF);
    }
    WriteText(Path("hand.dem"), file);
    Import(5, Path("hand.dem"));
    ASSERT_EQ(net.Header.Columns, 258);
    EXPECT_EQ(net.Header.GridSpacing, 30);
    EXPECT_EQ(ZSouth(0, 0), 0);
    EXPECT_EQ(ZSouth(4, 0), 4);
    EXPECT_EQ(ZSouth(5, 0), kNullHeight);  // 5 - 3000
    EXPECT_EQ(ZSouth(257, 0), 257);
    EXPECT_EQ(ZSouth(0, 1), -3);
    EXPECT_EQ(ZSouth(10, 257), 10 - 771);
    EXPECT_EQ(net.Header.MaxHeight, 257);
    EXPECT_EQ(net.Header.MinHeight, kNullHeight);
    EXPECT_TRUE(fs::is_empty(PrivateTempDir()));

    // A file one height short, or with another signature, is refused
    // before the map is touched.
    WriteText(Path("short.dem"), file.substr(0, file.size() - 1));
    std::string other = file;
    other[0] = 'v';
    WriteText(Path("other.dem"), other);
    net.GetPoint(1)->Z = 99;
    for (const char* name : {"short.dem", "other.dem", "missing.dem"}) {
        EXPECT_THROW(Import(5, Path(name)), EImportFailed) << name;
    }
    EXPECT_EQ(net.GetPoint(1)->Z, 99);
    EXPECT_TRUE(fs::is_empty(PrivateTempDir()));
}

TEST_F(ImportTest, VistaproExportReimportsToTheSameHeights) {
    NewMap(258, 258, 1, 30);
    for (int k = 1; k <= net.GetPointCount(); ++k) net.GetPoint(k)->Z = static_cast<std::int16_t>((k * 37) % 5000 - 1200);
    std::vector<int> before;
    for (int k = 1; k <= net.GetPointCount(); ++k) before.push_back(net.GetPoint(k)->Z);
    ExportVistaproDEM(net, Path("out.dem"));
    NewMap(20, 20);
    Import(5, Path("out.dem"));
    ASSERT_EQ(net.GetPointCount(), 258 * 258);
    for (int k = 1; k <= net.GetPointCount(); ++k) {
        const int expected = before[static_cast<std::size_t>(k - 1)] < -1000 ? kNullHeight : before[static_cast<std::size_t>(k - 1)];
        ASSERT_EQ(net.GetPoint(k)->Z, expected) << k;
    }
}

}  // namespace suite::importtest
