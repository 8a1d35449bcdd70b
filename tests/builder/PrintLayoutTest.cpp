/*
 * Checks the arithmetic that places images on a printed page, in printer pixels and without a
 * printer. MakePageMetrics turns page size and resolution into a step, which the fitting and
 * tiling functions use for shrinking and spacing. TilePlacement computes the cell size and margins
 * that LayoutTiles then needs to give each tile its page and position. The last test fixes the job
 * titles for tiled and single-image printing.
 */
#include <gtest/gtest.h>

#include "avi/builder/PrintLayout.h"

namespace suite {
namespace {

TEST(PrintLayout, OneImage) {
    const TPageMetrics page = MakePageMetrics(4800, 6600, 600, 600);
    // The step is an eighth of the resolution: 600 / 8 = 75.
    EXPECT_EQ(page.StepX, 75);
    int w = 0, h = 0;
    FitToPage(800, 600, page, w, h);
    EXPECT_EQ(w, 4800);
    EXPECT_EQ(h, 3600);
    // Portrait image: fills the height (6600 x 5657), then shrinks by twelve
    // steps until it fits the width.
    FitToPage(600, 700, page, w, h);
    // Eleven steps would leave 5657 - 825 = 4832, still wider than 4800; the twelfth gives 4757.
    // Both sides lose the same amount per step.
    EXPECT_EQ(h, 6600 - 12 * 75);
    EXPECT_EQ(w, 5657 - 12 * 75);
    // Screen 1024 x 768: the ratio is 6600 / 1024.
    ScreenSizeOnPage(512, 384, page, 1024, 768, w, h);
    EXPECT_EQ(w, 3300);
    EXPECT_EQ(h, 2475);
    int x = 0, y = 0;
    CenterOnPage(page, 3300, 2475, x, y);
    // (4800 - 3300) / 2 = 750, and (6600 - 2475) / 2 rounds down to 2062. An image larger than the
    // page starts at 0, never at a negative position.
    EXPECT_EQ(x, 750);
    EXPECT_EQ(y, 2062);
    CenterOnPage(page, 5000, 7000, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // A page without resolution still ends: steps are at least one pixel.
    const TPageMetrics noDpi = MakePageMetrics(100, 100, 0, 0);
    FitToPage(50, 10, TPageMetrics{100, 100, 0, 0}, w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(noDpi.StepX, 1);
}

TEST(PrintLayout, TilesInRowsAndColumns) {
    // A page 2000 wide, cells of 600 and a step of 75: 2 columns, margin 325.
    const TPageMetrics page{2000, 1500, 75, 75};
    int w = 0, h = 0, top = 0, left = 0;
    TilePlacement(600, 400, page, 2000, 1000, w, h, top, left);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(left, 325);
    // rows = 1500 div (400 + 150) = 2; top = (1500 - 2 * 475) div 2.
    EXPECT_EQ(top, 275);

    // Neighbouring cells are one cell plus one step apart: 325 + 675 = 1000 across and 275 + 475 =
    // 750 down. Four tiles fill a page, so the fifth begins page 2 at the first position.
    const auto rows = LayoutTiles(TTileLayout::AllRows, 5, page, w, h, top, left);
    ASSERT_EQ(rows.size(), 5u);
    const int expected[5][3] = {{1, 325, 275}, {1, 1000, 275}, {1, 325, 750}, {1, 1000, 750}, {2, 325, 275}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].Page, expected[i][0]) << i;
        EXPECT_EQ(rows[i].X, expected[i][1]) << i;
        EXPECT_EQ(rows[i].Y, expected[i][2]) << i;
    }
    const auto rowPages = LayoutTiles(TTileLayout::OneRowPerPage, 3, page, w, h, top, left);
    EXPECT_EQ(rowPages[1].Page, 1);
    EXPECT_EQ(rowPages[2].Page, 2);
    EXPECT_EQ(rowPages[2].Y, 1500 / 2 - 275 / 2);
    // The same grid is filled downwards first, so tile 1 is below tile 0 and tile 2 starts the
    // second column.
    const auto columns = LayoutTiles(TTileLayout::AllColumns, 5, page, w, h, top, left);
    EXPECT_EQ(columns[1].X, 325);
    EXPECT_EQ(columns[1].Y, 750);
    EXPECT_EQ(columns[2].X, 1000);
    EXPECT_EQ(columns[2].Y, 275);
    EXPECT_EQ(columns[4].Page, 2);
    const auto columnPages = LayoutTiles(TTileLayout::OneColumnPerPage, 3, page, w, h, top, left);
    // A single column is centred: (2000 - 600) / 2 = 700. Two rows fit, so the third tile goes to
    // page 2.
    EXPECT_EQ(columnPages[0].X, 700);
    EXPECT_EQ(columnPages[2].Page, 2);
    EXPECT_TRUE(LayoutTiles(TTileLayout::AllRows, 0, page, w, h, top, left).empty());
}

TEST(PrintLayout, JobTitles) {
    EXPECT_EQ(TileJobTitle(TTileLayout::AllRows, 12), "#1-12 (Rows)");
    EXPECT_EQ(TileJobTitle(TTileLayout::OneRowPerPage, 3), "#1-3 (Row/Page)");
    EXPECT_EQ(TileJobTitle(TTileLayout::AllColumns, 3), "#1-3 (Columns)");
    EXPECT_EQ(TileJobTitle(TTileLayout::OneColumnPerPage, 3), "#1-3 ( Column/Page )");
    // The title shows the file name without its folder. The flag chooses between the page-size and
    // screen-size wording.
    EXPECT_EQ(OnePerPageTitle(false, 3, "/home/u/pics/f003.bmp"), "#3 f003.bmp (Scr. size)");
    EXPECT_EQ(OnePerPageTitle(true, 1, "a.bmp"), "#1 a.bmp (Page size)");
}

}  // namespace
}  // namespace suite
