#pragma once
// Where a printed image goes on the page: at the size it has on the screen
// (scaled by the printer's resolution over the screen's), shrunk to the page
// width or to the room below the title band when it does not fit, and
// centred in that room.
#include <cstdint>

namespace suite {

struct PrintPage {
    int width = 0;   // printable area, device pixels
    int height = 0;
    int dpiX = 0;    // printer resolution
    int dpiY = 0;
};

struct PrintPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

PrintPlacement PlaceOnPage(const PrintPage& page, int band, int screenDpiX, int screenDpiY, int imageWidth,
                           int imageHeight);

}  // namespace suite
