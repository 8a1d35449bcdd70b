/*
 * Computes the picture's rectangle in whole device pixels: scale by resolution, shrink if needed,
 * then centre.
 */
#include "shellext/PrintLayout.h"

#include "platform/base/Arith.h"

namespace suite {

namespace {

// Trunc(a × b / c) without overflow; 0 when c is not positive.
int Scaled(std::int64_t a, std::int64_t b, std::int64_t c) {
    return c > 0 ? static_cast<int>(Div<std::int64_t>(a * b, c)) : 0;
}

}  // namespace

PrintPlacement PlaceOnPage(const PrintPage& page, int band, int screenDpiX, int screenDpiY, int imageWidth,
                           int imageHeight) {
    const int room = page.height - band;
    PrintPlacement p;
    p.width = Scaled(imageWidth, page.dpiX, screenDpiX);
    p.height = Scaled(imageHeight, page.dpiY, screenDpiY);
    // Too big either way, the picture takes the page width first, then the room's height if still
    // too tall. On a 1000x1000 page with band 100, a 100x200 picture at ten times the screen's
    // resolution goes from 1000x2000 to 450x900, at x 275 and y 100.
    if (p.width > page.width || p.height > room) {
        p.width = page.width;
        p.height = Scaled(imageHeight, page.width, imageWidth);
        if (p.height > room) {
            p.height = room;
            p.width = Scaled(imageWidth, room, imageHeight);
        }
    }
    p.x = Div(page.width - p.width, 2);
    p.y = band + Div(room - p.height, 2);
    return p;
}

}  // namespace suite
