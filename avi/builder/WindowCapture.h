#pragma once
// Copying a window's picture into a bitmap, for the capture tool. The
// display-specific work is done by a capturer the program installs; without
// one nothing can be captured.
#include <cstdint>

#include "avi/builder/FrameBitmap.h"

namespace suite {

using TWindowHandle = std::uintptr_t;

class TWindowCapturer {
public:
    virtual ~TWindowCapturer() = default;
    // Fills the bitmap with the window (frame included when wholeWindow) or
    // its client area. False, bitmap untouched, when the window cannot be
    // read or has an empty width or height.
    virtual bool Capture(TWindowHandle window, bool wholeWindow, TFrameBitmap& bitmap) = 0;
};

// Installs the capturer (nullptr: none); the caller keeps ownership.
void SetWindowCapturer(TWindowCapturer* capturer);
TWindowCapturer* CurrentWindowCapturer();

// Captures through the installed capturer; False without one.
bool CaptureWindow(TWindowHandle window, TFrameBitmap& bitmap, bool wholeWindow);

}  // namespace suite
