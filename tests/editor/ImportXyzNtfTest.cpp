// x,y,z import of data written by GDAL, and the NTF Panorama import.
#include "ImportTestSupport.h"

namespace suite::importtest {

namespace {

// z = 100 + 10 i + j at column i from the west and row j from the south.
int SourceHeight(int i, int j) { return 100 + 10 * i + j; }

}  // namespace

TEST_F(ImportTest, XyzFromGdalImportsToTheSourceHeights) {
    // A 20 x 20 grid of 10 m cells from (0, 0): GDAL lists the cell
    // centres 5, 15, ... 195.
    WriteText(Path("grid.asc"), AsciiGrid(20, "xllcorner 0\nyllcorner 0\ncellsize 10\n", SourceHeight));
    RunTool("gdal_translate -q -of XYZ -co COLUMN_SEPARATOR=, " + Path("grid.asc") + " " + Path("data.xyz"));
    WriteText(Path("grid.xyz"), "M,0,0,200,200,10,10,\r\nGDAL grid\r\n1\r\n0,skipped\r\n" + ReadText(Path("data.xyz")));
    host.change = [](TImportOptions& o) {
        EXPECT_TRUE(o.AutoSize);
        EXPECT_EQ(o.Sample, 1);
    };
    Import(6, Path("grid.xyz"));
    ASSERT_EQ(net.Header.Columns, 20);
    ASSERT_EQ(net.Header.Rows, 20);
    EXPECT_EQ(net.Header.GridSpacing, 10);
    EXPECT_EQ(net.Header.MapUnits, 1);
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) ASSERT_EQ(ZSouth(i, j), SourceHeight(i, j)) << i << "," << j;
    }
    EXPECT_EQ(net.Header.MaxHeight, SourceHeight(19, 19));
    EXPECT_EQ(net.Header.MinHeight, 100);
}

TEST_F(ImportTest, XyzAttributesGiveTerrains) {
    NewMap(20, 20, 1, 10);
    options.AutoSize = false;
    host.change = [](TImportOptions& o) { o.AutoSize = false; };
    struct Case {
        const char* attribute;
        int terrain;
    };
    const Case cases[] = {{"C", 2}, {"c wood", 2}, {"I", 8}, {"12", 19}, {"16", 23}, {"20", 0}, {"-3", 4}, {"-9", 0}};
    for (const Case& c : cases) {
        WriteText(Path("a.xyz"), std::string("M,0,0,200,200,10,10,A\n\n0\n30,40,7.6,") + c.attribute +
                                     "\n50,40,8\n");
        Import(6, Path("a.xyz"));
        // The point (3, 4) from the south-west; its cell lies north-east of it.
        EXPECT_EQ(ZSouth(3, 4), 8);
        const int cell = (20 - 1) * (20 - 2 - 4) + 3 + 1;
        EXPECT_EQ(net.GetCell(cell)->Terrain, c.terrain) << c.attribute;
        // A line without an attribute keeps the previous one.
        EXPECT_EQ(net.GetCell(cell + 2)->Terrain, c.terrain) << c.attribute;
    }
}

TEST_F(ImportTest, XyzFaultsImportNothingOrStopSilently) {
    NewMap(20, 20, 1, 10);
    net.Header.MaxHeight = 1234;
    net.GetPoint(1)->Z = 55;
    const char* files[] = {
        "M,0,0,200,200,10,20,\n\n0\n5,5,3\n",  // X spacing 10, Y spacing 20
        "M,0,0,200,200,0,0,\n\n0\n5,5,3\n",    // spacing 0
        "Q,0,0,200,200,10,10,\n\n0\n5,5,3\n",  // unknown units
        "M,0,0,200,200,10,10\n\n0\n5,5,3\n",   // a comma missing
    };
    for (const char* text : files) {
        WriteText(Path("bad.xyz"), text);
        Import(6, Path("bad.xyz"));
        EXPECT_EQ(net.Header.Columns, 20) << text;
        EXPECT_EQ(net.GetPoint(1)->Z, 55) << text;
        EXPECT_EQ(net.Header.MaxHeight, 1234) << text;
    }
    // A bad data line keeps what came before and leaves the limits.
    options.AutoSize = false;
    host.change = [](TImportOptions& o) { o.AutoSize = false; };
    WriteText(Path("count.xyz"), "M,0,0,200,200,10,10,\n\nten\n5,195,3\n");
    Import(6, Path("count.xyz"));
    EXPECT_EQ(net.GetPoint(1)->Z, 55);
    WriteText(Path("half.xyz"), "M,0,0,200,200,10,10,\n\n0\n5,195,3\n5,185,x\n15,195,4\n");
    Import(6, Path("half.xyz"));
    EXPECT_EQ(Z(0, 0), 3);
    EXPECT_EQ(Z(1, 0), kNullHeight);
    EXPECT_EQ(net.Header.MaxHeight, 1234);
    host.cancel = true;
    net.GetPoint(1)->Z = 55;
    Import(6, Path("half.xyz"));
    EXPECT_EQ(net.GetPoint(1)->Z, 55);
}

}  // namespace suite::importtest

namespace suite::importtest {

namespace {

int PanoramaHeight(int column, int row) { return (column * 7 + row * 3) % 900 - 20; }

std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A Panorama DTM of 401 x 401 heights as NTF lines: a volume header,
// database header (product OS_LANDRANGER_DTM), section header and grid
// header, then per column a grid record of one 80-character line, one
// continuation of 5 characters and 22 continuations of heights in 4-character
// fields, 19 to a line. Each line ends with its continuation mark and "%".
std::string MakePanorama() {
    std::string text;
    auto line = [&](const std::string& body, bool more) { text += body + (more ? "1%" : "0%") + "\n"; };
    line("01SYNTHETIC" + std::string(45, ' ') + "3" + std::string(10, ' '), false);
    line("02OS_LANDRANGER_DTM" + std::string(103, ' ').substr(0, 76), false);
    line("07NT00      11    82      1000    42      1000    200000    600000    220000  ", true);
    line("00  620000" + std::string(40, ' '), false);
    line("50GRID01     401 401        200000    600000", false);
    for (int c = 0; c < 401; ++c) {
        std::string head = "51" + Padded(std::to_string(c + 1), 6);
        head.resize(55, ' ');
        head += Padded("1.0", 10) + Padded("0.0", 10) + std::string(8, ' ');
        line(head.substr(0, 78), true);
        line("00" + head.substr(78), true);
        std::string heights;
        for (int r = 0; r < 401; ++r) heights += Padded(std::to_string(PanoramaHeight(c, r)), 4);
        for (std::size_t at = 0; at < heights.size(); at += 76) line("00" + heights.substr(at, 76), at + 76 < heights.size());
    }
    line("99END", false);
    return text;
}

}  // namespace

TEST_F(ImportTest, NtfPanoramaImportsEveryOrEveryFourthHeight) {
    WriteText(Path("tile.ntf"), MakePanorama());
    // GDAL's NTF reader takes the file as a 401 x 401 Panorama DTM.
    RunTool("ogrinfo -ro -so " + Path("tile.ntf") + " DTM_NT00 2>/dev/null | grep -q 'Feature Count: 160801'");
    struct Case {
        int sample;
        int size;
    };
    for (const Case c : {Case{4, 101}, Case{1, 402}}) {
        host.change = [&](TImportOptions& o) {
            EXPECT_EQ(o.Sample, 4);
            o.Sample = c.sample;
        };
        Import(3, Path("tile.ntf"));
        ASSERT_EQ(net.Header.Columns, c.size);
        ASSERT_EQ(net.Header.Rows, c.size);
        EXPECT_EQ(net.Header.GridSpacing, 50);
        int largest = 0;
        for (int i = 0; i * c.sample < 401; ++i) {
            for (int j = 0; j * c.sample < 401; ++j) {
                ASSERT_EQ(ZSouth(i, j), PanoramaHeight(i * c.sample, j * c.sample)) << c.sample << ": " << i << "," << j;
                largest = std::max(largest, PanoramaHeight(i * c.sample, j * c.sample));
            }
        }
        if (c.size == 402) {
            EXPECT_EQ(ZSouth(401, 0), kNullHeight);
            EXPECT_EQ(ZSouth(0, 401), kNullHeight);
        }
        EXPECT_EQ(net.Header.MaxHeight, largest);
        EXPECT_EQ(net.Header.MinHeight, -20);
    }
}

TEST_F(ImportTest, NtfIntoTheCurrentMapWithOriginsAndACutFile) {
    NewMap(30, 30);
    const std::string tile = MakePanorama();
    WriteText(Path("cut.ntf"), tile.substr(0, tile.size() / 100));
    host.change = [](TImportOptions& o) {
        o.AutoSize = false;
        o.XOrigin = 2;
        o.YOrigin = 3;
        o.Sample = 1;
    };
    Import(3, Path("cut.ntf"));
    EXPECT_EQ(net.Header.Columns, 30);
    EXPECT_EQ(ZSouth(2, 3), PanoramaHeight(0, 0));
    EXPECT_EQ(ZSouth(2, 29), PanoramaHeight(0, 26));
    EXPECT_EQ(ZSouth(3, 3), PanoramaHeight(1, 0));
    EXPECT_EQ(ZSouth(1, 3), kNullHeight);
    EXPECT_EQ(ZSouth(20, 3), kNullHeight);  // beyond the cut
    EXPECT_THROW(Import(3, Path("missing.ntf")), EFOpenError);
}

}  // namespace suite::importtest
