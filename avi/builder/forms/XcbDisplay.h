#pragma once
// The X display as the capture tool sees it, through its own xcb connection:
// the application window under the pointer and its top-level frame, the
// picking frame drawn in XOR on the screen, repainting a window, and reading
// a window, its client area or the whole screen into a bitmap.
//
// "The window" of an application is its own top-level window (the one the
// window manager marks with WM_STATE; without a window manager, the child of
// the root window); its frame is the root window's child that holds it (the
// window manager's decoration, or the window itself).
#include <xcb/xcb.h>

#include "avi/builder/WindowCapture.h"

namespace suite {

struct TScreenRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};

class TXcbDisplay : public TWindowCapturer {
public:
    // Connects to $DISPLAY; Connected() tells whether that worked.
    TXcbDisplay();
    ~TXcbDisplay() override;
    TXcbDisplay(const TXcbDisplay&) = delete;
    TXcbDisplay& operator=(const TXcbDisplay&) = delete;

    bool Connected() const { return connection_ != nullptr; }
    // The desktop: the root window of the screen.
    TWindowHandle Root() const;
    // The application window under the pointer; the root window over the
    // bare desktop.
    TWindowHandle WindowAtPointer();
    // The window still exists.
    bool IsWindow(TWindowHandle window);
    // The root child that holds the window (the window itself for the root).
    TWindowHandle FrameOf(TWindowHandle window);
    // The window's rectangle on the screen (inside its X border, which
    // today's window managers leave at 0 and draw frames of their own).
    TScreenRect WindowRect(TWindowHandle window);
    // Draws (or, the second time, erases) a 4-pixel navy frame in not-XOR along
    // the inside of the rectangle, over every window.
    void XorFrame(const TScreenRect& rect);
    // Raises the window's frame and gives the window the input focus.
    void Activate(TWindowHandle window);
    // Waits until the server has handled everything sent so far.
    void Sync();
    // Has the window and its children drawn again.
    void Repaint(TWindowHandle window);

    bool Capture(TWindowHandle window, bool wholeWindow, TFrameBitmap& bitmap) override;

private:
    TWindowHandle ClientBelow(xcb_window_t window, int depth);
    bool HasWMState(xcb_window_t window);

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_gcontext_t xorGC_ = 0;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
};

}  // namespace suite
