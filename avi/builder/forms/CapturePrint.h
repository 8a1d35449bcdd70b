#pragma once
// Printing a captured picture on a page of its own, centred: at the share of
// the page it had of the screen, or fitted to the page. The picture is
// printed as a 24-bit image.
#include <QImage>

#include "avi/builder/FrameBitmap.h"

namespace suite {

// The bitmap as a 24-bit DIB, back in pixels the printer can take.
QImage CapturedImage24(const TFrameBitmap& bitmap);
// Asks for the printer and prints; false when cancelled or nothing printed.
bool PrintCapturedImage(const TFrameBitmap& bitmap, bool fitToPage);

}  // namespace suite
