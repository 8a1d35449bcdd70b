// USGS DEM import against files written by GDAL, and the Vistapro DEM
// import and export.
#include <vector>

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
