#pragma once
// Where images go on printed pages, in printer pixels: one image fitted to
// the page or at the share of the page it had of the screen, centred; or a
// list of images tiled in rows or columns. The print jobs draw what these
// routines place.
#include <string>
#include <vector>

namespace suite {

struct TPageMetrics {
    int PageWidth = 0;   // printer pixels
    int PageHeight = 0;
    int StepX = 1;       // one eighth of an inch: the printer's dots per inch div 8
    int StepY = 1;
};

// The printer's step from its resolution; never below 1 pixel.
TPageMetrics MakePageMetrics(int pageWidth, int pageHeight, int dpiX, int dpiY);

// The image (W x H) scaled so its longer side fills the page, then shrunk by
// steps until it fits.
void FitToPage(int imageWidth, int imageHeight, const TPageMetrics& page, int& width, int& height);
// The image keeps the share of the page's long side that it had of the
// screen's long side; then shrunk by steps until it fits.
void ScreenSizeOnPage(int imageWidth, int imageHeight, const TPageMetrics& page, int screenWidth, int screenHeight,
                      int& width, int& height);
// The top-left corner that centres width x height on the page (0 when larger).
void CenterOnPage(const TPageMetrics& page, int width, int height, int& x, int& y);
// The cell size (ScreenSizeOnPage) and the margins of a page of tiles.
void TilePlacement(int imageWidth, int imageHeight, const TPageMetrics& page, int screenWidth, int screenHeight,
                   int& width, int& height, int& top, int& left);

enum class TTileLayout { AllRows, OneRowPerPage, AllColumns, OneColumnPerPage };

struct TPlacedImage {
    int Item = 0;  // 0-based position in the list
    int Page = 1;  // 1-based page number
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// Places count images of one cell size (from TilePlacement of the first).
std::vector<TPlacedImage> LayoutTiles(TTileLayout layout, int count, const TPageMetrics& page, int width, int height,
                                      int top, int left);

// Titles of the print jobs: "#1-<count> (Rows)" and so on for the tiled
// layouts; "#<n> <file name> (Scr. size)" or "(Page size)" for one a page.
std::string TileJobTitle(TTileLayout layout, int count);
std::string OnePerPageTitle(bool fitToPage, int number, const std::string& fileName);

}  // namespace suite
