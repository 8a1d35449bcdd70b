/*
 * Works out sizes and positions in whole printer pixels and draws nothing itself. MakePageMetrics
 * gives the step that serves both as the gap between tiles and as the unit sizes are shrunk by.
 * For a single image, FitToPage or ScreenSizeOnPage gives the size and CenterOnPage the corner.
 * For tiles, TilePlacement must run first, because LayoutTiles takes its cell size and margins as
 * given. No state is kept between calls.
 */
#include "avi/builder/PrintLayout.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/Arith.h"
#include "platform/base/Real48.h"

namespace suite {

TPageMetrics MakePageMetrics(int pageWidth, int pageHeight, int dpiX, int dpiY) {
    TPageMetrics m;
    m.PageWidth = pageWidth;
    m.PageHeight = pageHeight;
    // 600 dots per inch gives a step of 75 pixels; below 8 the division gives 0, so 1 is used.
    m.StepX = std::max(1, dpiX / 8);
    m.StepY = std::max(1, dpiY / 8);
    return m;
}

namespace {

// Steps of at least one pixel, so the loops always end.
void ShrinkToPage(const TPageMetrics& page, int& width, int& height) {
    // A default or hand-filled record may hold a step of 0, which would loop forever.
    const int sx = std::max(1, page.StepX);
    const int sy = std::max(1, page.StepY);
    while (width > page.PageWidth) {
        width -= sx;
        height -= sy;
    }
    // This loop can't undo the first one, since both sides only ever get smaller.
    while (height > page.PageHeight) {
        width -= sx;
        height -= sy;
    }
}

}  // namespace

void FitToPage(int imageWidth, int imageHeight, const TPageMetrics& page, int& width, int& height) {
    width = height = 0;
    if (imageWidth <= 0 || imageHeight <= 0) return;
    // The longer side sets the scale; a square image takes the height branch.
    if (imageHeight < imageWidth) {
        // The ratio passes through the 48-bit real format and back, so it is rounded to that
        // precision before use. A 400 x 300 image on a 3200 x 2000 page gets ratio 8, so 3200 x
        // 2400. With steps of 75, six steps then bring it to 2750 x 1950.
        const double ratio = DecodeReal48(EncodeReal48(static_cast<double>(page.PageWidth) / imageWidth));
        width = page.PageWidth;
        height = Round32(ratio * imageHeight);
    } else {
        const double ratio = DecodeReal48(EncodeReal48(static_cast<double>(page.PageHeight) / imageHeight));
        height = page.PageHeight;
        width = Round32(ratio * imageWidth);
    }
    ShrinkToPage(page, width, height);
}

void ScreenSizeOnPage(int imageWidth, int imageHeight, const TPageMetrics& page, int screenWidth, int screenHeight,
                      int& width, int& height) {
    const int pageMax = std::max(page.PageHeight, page.PageWidth);
    // The 1 keeps the division valid when both screen sizes are 0.
    const int screenMax = std::max({screenWidth, screenHeight, 1});
    // With a long side of 3200 on the page and 1600 on the screen the ratio is 2, so a 640 x 480
    // image becomes 1280 x 960.
    const double ratio = static_cast<double>(pageMax) / screenMax;
    width = Trunc32(ratio * imageWidth);
    height = Trunc32(ratio * imageHeight);
    ShrinkToPage(page, width, height);
}

void CenterOnPage(const TPageMetrics& page, int width, int height, int& x, int& y) {
    x = std::max(0, Trunc32((page.PageWidth - width) * 0.5));
    y = std::max(0, Trunc32((page.PageHeight - height) * 0.5));
}

void TilePlacement(int imageWidth, int imageHeight, const TPageMetrics& page, int screenWidth, int screenHeight,
                   int& width, int& height, int& top, int& left) {
    ScreenSizeOnPage(imageWidth, imageHeight, page, screenWidth, screenHeight, width, height);
    const int cellX = std::max(1, width + page.StepX);
    const int cellY = std::max(1, height + 2 * page.StepY);
    // Each column is counted with its gap: tiles 500 wide with a step of 75 fit four times on 2400
    // pixels, leaving a left margin of (2400 - 2300) / 2 = 50.
    const int columns = Trunc32(static_cast<double>(page.PageWidth) / cellX);
    left = std::max(0, (page.PageWidth - columns * (width + page.StepX)) / 2);
    const int rows = Trunc32(static_cast<double>(page.PageHeight) / cellY);
    top = std::max(0, (page.PageHeight - rows * (height + page.StepY)) / 2);
}

std::vector<TPlacedImage> LayoutTiles(TTileLayout layout, int count, const TPageMetrics& page, int width, int height,
                                      int top, int left) {
    std::vector<TPlacedImage> placed;
    if (count <= 0) return placed;
    const bool rows = layout == TTileLayout::AllRows || layout == TTileLayout::OneRowPerPage;
    const bool onePerPage = layout == TTileLayout::OneRowPerPage || layout == TTileLayout::OneColumnPerPage;
    int firstX = left, firstY = top;
    if (layout == TTileLayout::OneRowPerPage) firstY = page.PageHeight / 2 - top / 2;
    if (layout == TTileLayout::OneColumnPerPage) firstX = (page.PageWidth - width) / 2;
    int x = firstX, y = firstY, pageNumber = 1;
    // The first image goes down without a fit test, so each later pass only has to move on from
    // the one before.
    placed.push_back({0, 1, x, y, width, height});
    for (int item = 1; item < count; ++item) {
        if (rows) {
            x += width + page.StepX;
            // With left 50, width 500 and step 75, x runs 50, 625, 1200, 1775; the next, 2350,
            // would end past 2400 and starts a new row.
            if (x + width > page.PageWidth) {
                x = firstX;
                y += height + page.StepY;
                if (onePerPage || y + height > page.PageHeight) {
                    ++pageNumber;
                    x = firstX;
                    y = firstY;
                }
            }
        } else {
            y += height + page.StepY;
            if (y + height > page.PageHeight) {
                y = firstY;
                x += width + page.StepX;
                // The column layouts mirror the rows: y advances first, and a full column moves x
                // on or opens a new page.
                if (onePerPage || x + width > page.PageWidth) {
                    ++pageNumber;
                    x = firstX;
                    y = firstY;
                }
            }
        }
        placed.push_back({item, pageNumber, x, y, width, height});
    }
    return placed;
}

std::string TileJobTitle(TTileLayout layout, int count) {
    const std::string head = "#1-" + std::to_string(count);
    switch (layout) {
        case TTileLayout::AllRows: return head + " (Rows)";
        case TTileLayout::OneRowPerPage: return head + " (Row/Page)";
        case TTileLayout::AllColumns: return head + " (Columns)";
        case TTileLayout::OneColumnPerPage: return head + " ( Column/Page )";
    }
    return head;
}

std::string OnePerPageTitle(bool fitToPage, int number, const std::string& fileName) {
    // Only the last part of the path is shown, so number 3 of "scans/a.bmp" gives "#3 a.bmp (Page
    // size)".
    const std::string name = std::filesystem::path(fileName).filename().string();
    return "#" + std::to_string(number) + " " + name + (fitToPage ? " (Page size)" : " (Scr. size)");
}

}  // namespace suite
