/*
 * Keeps a single capturer pointer for the program and forwards each capture request to it.
 */
#include "avi/builder/WindowCapture.h"

namespace suite {

namespace {
// Hands out the static pointer by reference, so SetWindowCapturer can assign through the call.
TWindowCapturer*& Installed() {
    static TWindowCapturer* capturer = nullptr;
    return capturer;
}
}  // namespace

void SetWindowCapturer(TWindowCapturer* capturer) { Installed() = capturer; }
TWindowCapturer* CurrentWindowCapturer() { return Installed(); }

bool CaptureWindow(TWindowHandle window, TFrameBitmap& bitmap, bool wholeWindow) {
    TWindowCapturer* capturer = Installed();
    if (capturer == nullptr) return false;
    return capturer->Capture(window, wholeWindow, bitmap);
}

}  // namespace suite
