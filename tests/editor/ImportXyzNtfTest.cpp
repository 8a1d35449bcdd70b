// x,y,z import of data written by GDAL, and the NTF Panorama import.
#include "ImportFixtures.h"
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
    // The third line gives the number of lines to pass over before the points: with 1 here, the
    // line "0,skipped" must not be read as a point. The header and these lines end in CR LF and
    // the data follows as GDAL wrote it.
    WriteText(Path("grid.xyz"), "M,0,0,200,200,10,10,\r\nGDAL grid\r\n1\r\n0,skipped\r\n" + ReadText(Path("data.xyz")));
    host.change = [](TImportOptions& o) {
        EXPECT_TRUE(o.AutoSize);
        EXPECT_EQ(o.Sample, 1);
    };
    Import(6, Path("grid.xyz"));
    // The size follows from the header: an extent of 200 at a spacing of 10 gives 20 columns and
    // rows. A centre at 15 belongs to column 1, as 15 / 10 is cut to a whole number.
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
    // Only the first letter of a word counts, in either case. The numbers agree with attribute +
    // 7: 12 gives 19 and -3 gives 4, while 20 and -9 would come to 27 and -2 and give terrain 0.
    // All rounds share one map, so a 0 must also overwrite the terrain left by the round before.
    const Case cases[] = {{"C", 2}, {"c wood", 2}, {"I", 8}, {"12", 19}, {"16", 23}, {"20", 0}, {"-3", 4}, {"-9", 0}};
    for (const Case& c : cases) {
        WriteText(Path("a.xyz"), std::string("M,0,0,200,200,10,10,A\n\n0\n30,40,7.6,") + c.attribute +
                                     "\n50,40,8\n");
        // At a spacing of 10, the coordinates 30,40 and 50,40 are the points (3, 4) and (5, 4).
        // The height 7.6 must be rounded to 8, not cut to 7.
        Import(6, Path("a.xyz"));
        // The point (3, 4) from the south-west; its cell lies north-east of it.
        EXPECT_EQ(ZSouth(3, 4), 8);
        // A row of 20 points has 19 cells. Point row 4 from the south is row 15 from the north,
        // and the cell north-east of it lies in cell row 14, so the number is 19 * 14 + 3 + 1 =
        // 270.
        const int cell = (20 - 1) * (20 - 2 - 4) + 3 + 1;
        EXPECT_EQ(net.GetCell(cell)->Terrain, c.terrain) << c.attribute;
        // A line without an attribute keeps the previous one.
        EXPECT_EQ(net.GetCell(cell + 2)->Terrain, c.terrain) << c.attribute;
    }
}

TEST_F(ImportTest, XyzFaultsFailWithTheirTextAndLine) {
    NewMap(20, 20, 1, 10);
    net.Header.MaxHeight = 1234;
    net.GetPoint(1)->Z = 55;
    struct Case {
        const char* text;
        std::string message;
        int line;
    };
    const Case cases[] = {
        {"M,0,0,200,200,10,20,\n\n0\n5,5,3\n", kMsgXyzSpacing, 1},  // X spacing 10, Y spacing 20
        {"M,0,0,200,200,0,0,\n\n0\n5,5,3\n", kMsgInvalidXyz, 1},   // spacing 0
        {"Q,0,0,200,200,10,10,\n\n0\n5,5,3\n", kMsgInvalidXyz, 1}, // unknown units
        {"M,0,0,200,200,10,10\n\n0\n5,5,3\n", kMsgInvalidXyz, 1},  // a comma missing
        {"M,0,0,200,200,10,10,\n\nten\n5,195,3\n", kMsgInvalidXyz, 3},
        {"M,0,0,200,200,10,10,\n\n0\n5,195,3\n5,185,x\n15,195,4\n", kMsgInvalidXyz, 5},
    };
    for (const Case& c : cases) {
        WriteText(Path("bad.xyz"), c.text);
        try {
            Import(6, Path("bad.xyz"));
            ADD_FAILURE() << c.text;
        } catch (const EImportFailed& e) {
            EXPECT_EQ(std::string(e.what()), c.message + "\nFile: " + Path("bad.xyz") + ", line " + std::to_string(c.line))
                << c.text;
        }
    }
    // Blank lines at the end hold no point; a cancelled dialog imports nothing.
    host.change = [](TImportOptions& o) { o.AutoSize = false; };
    // With a spacing of 10, the point 5,195 is column 0 of the northernmost row, which is point 1.
    // Its height 3 replaces the 55 set above, and the maximum drops from 1234 to 3.
    WriteText(Path("tail.xyz"), "M,0,0,200,200,10,10,\r\n\r\n0\r\n5,195,3\r\n\r\n  \r\n");
    Import(6, Path("tail.xyz"));
    EXPECT_EQ(Z(0, 0), 3);
    EXPECT_EQ(net.Header.MaxHeight, 3);
    host.cancel = true;
    // Marks the very point the file would set to 3, so an import that ran in spite of the cancel
    // would show.
    net.GetPoint(1)->Z = 55;
    Import(6, Path("tail.xyz"));
    EXPECT_EQ(net.GetPoint(1)->Z, 55);
}

}  // namespace suite::importtest

namespace suite::importtest {

TEST_F(ImportTest, NtfPanoramaImportsEveryOrEveryFourthHeight) {
    WriteText(Path("tile.ntf"), MakePanorama());
    // GDAL's NTF reader takes the file as a 401 x 401 Panorama DTM.
    RunTool("ogrinfo -ro -so " + Path("tile.ntf") + " DTM_NT00 2>/dev/null | grep -q 'Feature Count: 160801'");
    struct Case {
        int sample;
        int size;
    };
    // Every fourth of 401 heights, 0 to 400, gives 101 points a side. Taking each height gives a
    // map of 402, one more than the tile has, and the extra column in the east and row in the
    // north stay null.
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
                // The maximum has to come from the sampled heights alone: the full tile reaches
                // 879, at column 128 and row 1, but every fourth height reaches only 876, at
                // column 128 and row 0.
                largest = std::max(largest, PanoramaHeight(i * c.sample, j * c.sample));
            }
        }
        if (c.size == 402) {
            EXPECT_EQ(ZSouth(401, 0), kNullHeight);
            EXPECT_EQ(ZSouth(0, 401), kNullHeight);
        }
        EXPECT_EQ(net.Header.MaxHeight, largest);
        // The height at the tile's south-west corner, which both samples include. The null points
        // of the larger map must not lower it.
        EXPECT_EQ(net.Header.MinHeight, -20);
    }
}

TEST_F(ImportTest, NtfIntoTheCurrentMapWithOriginsAndACutFile) {
    NewMap(30, 30);
    const std::string tile = MakePanorama();
    WriteText(Path("tile.ntf"), tile);
    // A hundredth of the text ends within the fourth column of heights, past all the headers, so
    // the fault can only be found while heights are being read.
    WriteText(Path("cut.ntf"), tile.substr(0, tile.size() / 100));
    host.change = [](TImportOptions& o) {
        o.AutoSize = false;
        o.XOrigin = 2;
        o.YOrigin = 3;
        o.Sample = 1;
    };
    // The origins move the tile's south-west corner to point (2, 3). The map ends at 29, so it
    // takes tile columns 0 to 27 and rows 0 to 26, and the rest of the 401 x 401 heights must be
    // passed over without an error.
    Import(3, Path("tile.ntf"));
    EXPECT_EQ(net.Header.Columns, 30);
    EXPECT_EQ(ZSouth(2, 3), PanoramaHeight(0, 0));
    EXPECT_EQ(ZSouth(2, 29), PanoramaHeight(0, 26));
    EXPECT_EQ(ZSouth(3, 3), PanoramaHeight(1, 0));
    EXPECT_EQ(ZSouth(29, 3), PanoramaHeight(27, 0));
    EXPECT_EQ(ZSouth(1, 3), kNullHeight);
    // A tile cut short fails where it ends.
    try {
        Import(3, Path("cut.ntf"));
        ADD_FAILURE() << "imported";
    } catch (const EImportFailed& e) {
        // The line break is compared as well, which shows that the message text ends there and the
        // place in the file follows.
        EXPECT_EQ(std::string(e.what()).substr(0, kMsgNtfCut.size() + 1), kMsgNtfCut + "\n");
    }
}

}  // namespace suite::importtest
