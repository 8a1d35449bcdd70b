// Grid addressing, the plain text import and the bitmap import (pictures
// made by netpbm).
#include "ImportFixtures.h"
#include "ImportTestSupport.h"
#include "terrain/editor/GridIndex.h"
#include "terrain/editor/ImportErrors.h"

namespace suite::importtest {

// Points are numbered from 1 along the rows with the north row first, while col and row count from
// 1 at the south-west corner, so the index has to turn the rows round before it adds the column.
TEST(GridIndexTest, AddressesFromTheSouthWestWithOrigins) {
    struct Case {
        int col, row, xOrigin, yOrigin;
        std::int64_t expected;
    };
    // A 4 x 3 grid: points 1..4 are the north row, 9..12 the south row.
    const Case cases[] = {
        {1, 1, 0, 0, 9},   {4, 1, 0, 0, 12}, {1, 3, 0, 0, 1},   {2, 1, 1, 0, 11}, {1, 1, 0, 1, 5},
        {4, 1, 1, 0, -1},  {0, 3, 0, 0, 0},  {1, 4, 0, 0, -1},  {1, 0, 0, 0, -1},
    };
    // The expected values agree with (3 - row - yOrigin) * 4 + col + xOrigin: column 2, row 1 with
    // x origin 1 gives 8 + 2 + 1 = 11. Row 0 and the column past the east edge both come to 13,
    // above the limit 12 passed last, and give -1. Column 0 of the north row gives 0, so 0 as well
    // as -1 stands for no point.
    for (const Case& c : cases) {
        EXPECT_EQ(GridIndex(4, 3, c.xOrigin, c.yOrigin, c.col, c.row, 12), c.expected)
            << c.col << "," << c.row << " origin " << c.xOrigin << "," << c.yOrigin;
    }
}

TEST_F(ImportTest, TextFillsRowByRowAndKeepsTheRestNull) {
    NewMap(20, 20);
    std::string many;
    // Lines break after every seventh number, out of step with the 20 columns, so a height's place
    // can only come from its position in the file. The map holds 400 points, and the five numbers
    // left over must be dropped without an error.
    for (int k = 0; k < 405; ++k) many += std::to_string(k % 50) + (k % 7 ? " " : "\r\n");
    WriteText(Path("many.txt"), many + "  \n ");
    Import(1, Path("many.txt"));
    for (int k = 0; k < 400; ++k) ASSERT_EQ(net.GetPoint(k + 1)->Z, k % 50) << k;
    EXPECT_EQ(net.Header.MaxHeight, 49);
    EXPECT_EQ(net.Header.MinHeight, 0);

    // The map still holds the heights of the first import. Point (4, 0) was 4, so the checks below
    // also show that points the file does not reach are set to null and do not keep an old height.
    WriteText(Path("few.txt"), "5 -2000 40000 -40000");
    Import(1, Path("few.txt"));
    EXPECT_EQ(Z(0, 0), 5);
    EXPECT_EQ(Z(1, 0), kNullHeight);  // below -1000: no data
    EXPECT_EQ(Z(2, 0), 32767);        // clamped, not wrapped
    EXPECT_EQ(Z(3, 0), kNullHeight);
    EXPECT_EQ(Z(4, 0), kNullHeight);
    EXPECT_EQ(Z(19, 19), kNullHeight);
    EXPECT_EQ(net.Header.MaxHeight, 32767);
    EXPECT_EQ(net.Header.MinHeight, -1000);
}

TEST_F(ImportTest, TextWithAWordFailsNamingTheWordAndItsLine) {
    NewMap(20, 20);
    WriteText(Path("bad.txt"), "7 8\r\n\r\n 9 nine 10");
    try {
        Import(1, Path("bad.txt"));
        ADD_FAILURE() << "imported";
    } catch (const EImportFailed& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid numeric input \"nine\"\nFile: " + Path("bad.txt") + ", line 3");
    }
}

TEST_F(ImportTest, BitmapColoursGiveHeightsInEveryChannelOrder) {
    // 20 x 20 pure red, white and black pictures by netpbm.
    for (const char* colour : {"red", "white", "black"}) {
        RunTool(std::string("ppmmake ") + colour + " 20 20 | ppmtobmp > " + Path(std::string(colour) + ".bmp") +
            " 2>/dev/null");
    }
    struct Case {
        const char* picture;
        TChannelOrder order;
        int expected;
    };
    // Red is 255 in the first, middle or last place of the number.
    const Case cases[] = {
        {"red", TChannelOrder::RGB, 4},    {"red", TChannelOrder::RBG, 4},   {"red", TChannelOrder::GBR, 1000},
        {"red", TChannelOrder::GRB, 996},  {"red", TChannelOrder::BRG, 996}, {"red", TChannelOrder::BGR, 1000},
        {"white", TChannelOrder::RGB, 0},  {"black", TChannelOrder::BGR, 1000}, {"red", TChannelOrder::None, 1000},
    };
    // The heights agree with 1000 - 1000 * number / 0xFFFFFF, taken to the nearest whole number.
    // Red first is 0xFF0000 and leaves 3.9, so 4; red in the middle is 0x00FF00 and leaves 996.1,
    // so 996; red last is 255 and leaves 999.98, so 1000. White therefore gives 0 and black the
    // full height.
    for (const Case& c : cases) {
        // Runs inside the import when the dialog would open. The presets must be 1000 and 50 in
        // every round, even though the round before chose a spacing of 30.
        host.changeBmp = [&](TBMPImportOptions& o) {
            EXPECT_EQ(o.MaxHeight, 1000);
            EXPECT_EQ(o.GridSpacing, 50);
            o.Order = c.order;
            o.GridSpacing = 30;
        };
        Import(2, Path(std::string(c.picture) + ".bmp"));
        ASSERT_EQ(net.Header.Columns, 20);
        EXPECT_EQ(net.Header.GridSpacing, 30);
        EXPECT_EQ(Z(0, 0), c.expected) << c.picture << " order " << static_cast<int>(c.order);
        EXPECT_EQ(Z(19, 19), c.expected);
        // Each picture has a single colour, so these limits come from the height scale chosen in
        // the dialog and not from the heights found.
        EXPECT_EQ(net.Header.MaxHeight, 1000);
        EXPECT_EQ(net.Header.MinHeight, 0);
    }
}

TEST_F(ImportTest, BitmapCancelLeavesTheMapAndTooSmallOrNotABitmapFailBeforeTouchingIt) {
    NewMap(25, 25);
    RunTool("ppmmake red 20 20 | ppmtobmp > " + Path("red.bmp") + " 2>/dev/null");
    RunTool("ppmmake red 10 10 | ppmtobmp > " + Path("small.bmp") + " 2>/dev/null");
    WriteText(Path("text.bmp"), "not a picture");
    host.cancel = true;
    // The picture has 20 columns and the map 25, so a map replaced in spite of the cancel would
    // show in the column count. A cancel returns normally and does not throw.
    Import(2, Path("red.bmp"));
    EXPECT_EQ(net.Header.Columns, 25);
    host.cancel = false;
    try {
        Import(2, Path("small.bmp"));  // 100 points: too few for a map
        ADD_FAILURE() << "imported";
    } catch (const EImportFailed& e) {
        // Only the start is compared, because the message goes on after this text.
        EXPECT_EQ(std::string(e.what()).substr(0, kMsgCreateTooFewPoints.size()), kMsgCreateTooFewPoints);
    }
    EXPECT_EQ(net.Header.Columns, 25);
    EXPECT_THROW(Import(2, Path("text.bmp")), EImportFailed);
    EXPECT_EQ(net.Header.Columns, 25);
}

TEST_F(ImportTest, BitmapSizeIsCheckedFromTheHeaderBeforeAnyPixelIsDecoded) {
    // Run-length encoded pictures of one end-of-bitmap code: every pixel is
    // colour 0 (black), whatever size the header claims.
    struct Case {
        int width, height, bits;
        bool fits;  // at most 170000 points
    };
    // 413 x 412 is 170156 points, just over the limit, and 412 x 412 is 169744, just under it. The
    // two largest claim 268419072 and 94962515 points in a file of a few bytes or a small palette.
    const Case cases[] = {
        {16384, 16383, 8, false}, {4128805, 23, 4, false}, {413, 412, 8, false},
        {412, 412, 8, true},      {20, 20, 4, true},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.width) + " x " + std::to_string(c.height);
        // Starts each round from 25 columns again, since a picture that fits replaces the map and
        // the check after a refusal relies on that number.
        NewMap(25, 25);
        WriteText(Path("rle.bmp"), MakeRleBmp(c.width, c.height, c.bits));
        bool asked = false;
        host.changeBmp = [&](TBMPImportOptions&) { asked = true; };
        host.bitmapDecodes = 0;
        // A picture too large is never decoded: were it asked, it is refused
        // undecoded, so the import would fail on that instead, and fast.
        host.decodeBitmaps = c.fits;
        if (c.fits) {
            Import(2, Path("rle.bmp"));
            // Exactly one decode: the size check must work from the header and not decode the
            // picture a first time itself.
            EXPECT_EQ(host.bitmapDecodes, 1) << label;
            EXPECT_TRUE(asked) << label;
            ASSERT_EQ(net.Header.Columns, c.width) << label;
            ASSERT_EQ(net.Header.Rows, c.height) << label;
            EXPECT_EQ(Z(0, 0), 1000) << label;
            EXPECT_EQ(Z(c.width - 1, c.height - 1), 1000) << label;
            continue;
        }
        try {
            Import(2, Path("rle.bmp"));
            ADD_FAILURE() << label << " imported";
        } catch (const EImportFailed& e) {
            EXPECT_EQ(std::string(e.what()), kMsgCreateTooManyPoints + "\nFile: " + Path("rle.bmp")) << label;
        }
        // The refusal comes before the dialog too, so the user is not asked for options of a
        // picture that cannot be imported.
        EXPECT_EQ(host.bitmapDecodes, 0) << label << ": decoded before it was refused";
        EXPECT_FALSE(asked) << label;
        EXPECT_EQ(net.Header.Columns, 25) << label;
    }
}

}  // namespace suite::importtest

namespace suite::importtest {

TEST_F(ImportTest, LemtoolImportRunsTheFiltersWithTheDialogChoices) {
    const std::string lemtool = std::string(SUITE_BINARY_DIR) + "/tools/lemtool";
    RunTool(lemtool + " new metric 20 20 10 " + Path("map.lem"));
    WriteText(Path("h.txt"), "1 2 3 900");
    RunTool(lemtool + " import text " + Path("h.txt") + " " + Path("map.lem") + " " + Path("out.lem"));
    // The status of a pipeline is that of its last command, so grep fails the test when the dumped
    // map lacks this line.
    RunTool(lemtool + " dump " + Path("out.lem") + " | grep -q '^MaxHeight: 900$'");
    RunTool("ppmmake black 20 20 | ppmtobmp > " + Path("black.bmp") + " 2>/dev/null");
    RunTool(lemtool + " import bmp " + Path("black.bmp") + " " + Path("map.lem") + " " + Path("out.lem") +
            " --max-height 2000 --spacing 25 --order bgr");
    RunTool(lemtool + " dump " + Path("out.lem") + " | grep -q '^GridSpacing: 25$'");
    // RunTool would fail the test on a nonzero status, which is what these two calls must return,
    // so they go to the shell directly.
    EXPECT_NE(std::system((lemtool + " import png x " + Path("map.lem") + " " + Path("out.lem") + " 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((lemtool + " import text x " + Path("map.lem") + " " + Path("out.lem") + " --sample 11 2>/dev/null").c_str()), 0);
}

}  // namespace suite::importtest
