/*
 * Talks to the X server directly to find windows on the screen, outline and raise them, and copy
 * their pixels. The constructor opens the connection and prepares a graphics context and an atom
 * that the other methods share; without a connection they return early with an empty result. A
 * lookup starts from the window under the pointer, descends to the application's own window and
 * can climb back to the outermost frame. Most queries wait for a reply, and a null reply, such as
 * for a window that has just vanished, is treated as a failure.
 */
#include "avi/builder/forms/XcbDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace suite {

namespace {

// xcb replies are malloc'ed; each is freed when it leaves scope.
template <typename Reply>
using TReply = std::unique_ptr<Reply, decltype(&std::free)>;

// A null reply gives an empty pointer, so callers can test the result directly.
template <typename Reply>
TReply<Reply> Own(Reply* reply) {
    return TReply<Reply>(reply, &std::free);
}

constexpr std::uint32_t kNavy = 0x000080;
constexpr int kFrameWidth = 4;
// Client windows are looked for this deep below a root child.
constexpr int kClientDepth = 4;

// Searches the visuals of each depth of the screen. The result points into the connection's setup
// data and must not be used after disconnecting.
xcb_visualtype_t* FindVisual(const xcb_screen_t* screen, xcb_visualid_t id) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem != 0; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem != 0; xcb_visualtype_next(&v))
            if (v.data->visual_id == id) return v.data;
    }
    return nullptr;
}

}  // namespace

TXcbDisplay::TXcbDisplay() {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (c == nullptr || xcb_connection_has_error(c) != 0) {
        // A connection in error is still an allocated object and has to be released.
        if (c != nullptr) xcb_disconnect(c);
        return;
    }
    connection_ = c;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Moves to the screen number that xcb_connect took from the display name.
    for (int i = 0; i < screenNumber && it.rem != 0; ++i) xcb_screen_next(&it);
    screen_ = it.data;

    // Not-XOR: the pen shows navy on white windows, and drawing the same
    // frame twice gives the screen back.
    xorGC_ = xcb_generate_id(c);
    // xcb reads the values in ascending order of the mask bits, so the array below must keep this
    // order. Including inferiors lets lines drawn on the root window run across the windows on top
    // of it instead of being clipped by them.
    const std::uint32_t mask = XCB_GC_FUNCTION | XCB_GC_FOREGROUND | XCB_GC_LINE_WIDTH | XCB_GC_SUBWINDOW_MODE;
    // On white, 0xFFFFFF, the inverted pen 0xFFFF7F gives 0x000080, navy; applied to that again it
    // gives 0xFFFFFF.
    const std::uint32_t values[] = {XCB_GX_EQUIV, kNavy, static_cast<std::uint32_t>(kFrameWidth),
                                    XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    xcb_create_gc(c, xorGC_, screen_->root, mask, values);

    static const char kWMState[] = "WM_STATE";
    // The 1 asks for the atom only if it already exists. If it does not, wmState_ stays without an
    // atom and HasWMState answers false for every window.
    if (auto atom = Own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kWMState - 1, kWMState), nullptr)))
        wmState_ = atom->atom;
}

TXcbDisplay::~TXcbDisplay() {
    if (connection_ == nullptr) return;
    xcb_free_gc(connection_, xorGC_);
    xcb_disconnect(connection_);
}

TWindowHandle TXcbDisplay::Root() const { return screen_ != nullptr ? screen_->root : 0; }

bool TXcbDisplay::HasWMState(xcb_window_t window) {
    if (wmState_ == XCB_ATOM_NONE) return false;
    // Reads zero bytes of the property: the reply's type alone tells whether it exists, being none
    // when it does not.
    auto reply = Own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, wmState_, XCB_ATOM_ANY, 0, 0), nullptr));
    return reply != nullptr && reply->type != XCB_ATOM_NONE;
}

// Depth-first search for the window carrying WM_STATE, the property a window manager sets on
// client windows. The window itself is tested before its children; 0 means none was found within
// the depth.
TWindowHandle TXcbDisplay::ClientBelow(xcb_window_t window, int depth) {
    if (HasWMState(window)) return window;
    if (depth == 0) return 0;
    auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (tree == nullptr) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // The server lists children from bottom to top, hence the backward loop.
    for (int i = count - 1; i >= 0; --i)  // topmost first
        if (TWindowHandle client = ClientBelow(children[i], depth - 1)) return client;
    return 0;
}

TWindowHandle TXcbDisplay::WindowAtPointer() {
    if (!Connected()) return 0;
    auto pointer = Own(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, screen_->root), nullptr));
    // The reply's child is the direct child of the root under the pointer, often a window
    // manager's frame; with none, the pointer is over the bare desktop.
    if (pointer == nullptr || pointer->child == XCB_WINDOW_NONE) return Root();
    if (TWindowHandle client = ClientBelow(pointer->child, kClientDepth)) return client;
    return pointer->child;
}

bool TXcbDisplay::IsWindow(TWindowHandle window) {
    if (!Connected() || window == 0) return false;
    // Asking for the geometry of a window that no longer exists yields an error and therefore no
    // reply.
    auto geometry = Own(xcb_get_geometry_reply(
        connection_, xcb_get_geometry(connection_, static_cast<xcb_drawable_t>(window)), nullptr));
    return geometry != nullptr;
}

// Climbs from parent to parent until the next one up would be the root. The root itself comes back
// unchanged, and a window that vanishes on the way gives 0.
TWindowHandle TXcbDisplay::FrameOf(TWindowHandle window) {
    if (!Connected()) return 0;
    xcb_window_t current = static_cast<xcb_window_t>(window);
    while (current != screen_->root) {
        auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, current), nullptr));
        if (tree == nullptr) return 0;
        if (tree->parent == screen_->root || tree->parent == XCB_WINDOW_NONE) break;
        current = tree->parent;
    }
    return current;
}

TScreenRect TXcbDisplay::WindowRect(TWindowHandle window) {
    TScreenRect rect;
    if (!Connected()) return rect;
    const auto w = static_cast<xcb_window_t>(window);
    auto geometry = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, w), nullptr));
    if (geometry == nullptr) return rect;
    // The geometry's own position is relative to the parent, so the window's origin is translated
    // to root coordinates instead.
    auto origin = Own(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, w, screen_->root, 0, 0), nullptr));
    if (origin == nullptr) return rect;
    rect.Left = origin->dst_x;
    rect.Top = origin->dst_y;
    rect.Width = geometry->width;
    rect.Height = geometry->height;
    return rect;
}

void TXcbDisplay::XorFrame(const TScreenRect& rect) {
    if (!Connected() || rect.Empty()) return;
    // A wide line is centred on its path: the path runs half the width
    // inside the rectangle, so the frame stays within it.
    const int half = kFrameWidth / 2;
    // For Left 100 and Width 200 the path starts at 102 and is 196 wide; the 4 pixel line then
    // covers 100 up to 300.
    const xcb_rectangle_t r{static_cast<std::int16_t>(rect.Left + half), static_cast<std::int16_t>(rect.Top + half),
                            static_cast<std::uint16_t>(std::max(rect.Width - kFrameWidth, 0)),
                            static_cast<std::uint16_t>(std::max(rect.Height - kFrameWidth, 0))};
    xcb_poly_rectangle(connection_, screen_->root, xorGC_, 1, &r);
    xcb_flush(connection_);
}

void TXcbDisplay::Activate(TWindowHandle window) {
    if (!Connected() || window == Root()) return;
    const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    // Stacking order applies among siblings, so the outermost frame is raised, while the focus
    // goes to the window itself.
    xcb_configure_window(connection_, static_cast<xcb_window_t>(FrameOf(window)), XCB_CONFIG_WINDOW_STACK_MODE, above);
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window), XCB_CURRENT_TIME);
    Sync();
}

void TXcbDisplay::Sync() {
    if (!Connected()) return;
    // The server handles a client's requests in order, so once this reply is here all earlier
    // requests have been processed. The reply's content is not needed.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void TXcbDisplay::Repaint(TWindowHandle window) {
    if (!Connected()) return;
    std::vector<xcb_window_t> pending{static_cast<xcb_window_t>(window)};
    while (!pending.empty()) {
        const xcb_window_t w = pending.back();
        pending.pop_back();
        // A width and height of 0 mean the whole window, and the 1 asks for expose events, which
        // make its owner redraw it. Children are not covered, so they are queued in turn.
        xcb_clear_area(connection_, 1, w, 0, 0, 0, 0);
        auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, w), nullptr));
        if (tree == nullptr) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        pending.insert(pending.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    xcb_flush(connection_);
}

// Copies from the root window, so whatever overlaps the window on the screen is in the picture
// too. The bitmap is left untouched whenever the result is false.
bool TXcbDisplay::Capture(TWindowHandle window, bool wholeWindow, TFrameBitmap& bitmap) {
    if (!Connected() || !IsWindow(window)) return false;
    TScreenRect rect = WindowRect(wholeWindow ? FrameOf(window) : window);
    // Only what lies on the screen can be read.
    const int right = std::min(rect.Left + rect.Width, static_cast<int>(screen_->width_in_pixels));
    const int bottom = std::min(rect.Top + rect.Height, static_cast<int>(screen_->height_in_pixels));
    // The right and bottom edges had to be taken before this. Left -50 with Width 300 gives right
    // 250, then Left 0 and Width 250.
    rect.Left = std::max(rect.Left, 0);
    rect.Top = std::max(rect.Top, 0);
    rect.Width = right - rect.Left;
    rect.Height = bottom - rect.Top;
    if (rect.Empty()) return false;

    // The screen's pixels: 32 bits a pixel, 8 bits a channel, blue in the
    // lowest byte.
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_visualtype_t* visual = FindVisual(screen_, screen_->root_visual);
    if (visual == nullptr || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    auto image = Own(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, static_cast<std::int16_t>(rect.Left),
                      static_cast<std::int16_t>(rect.Top), static_cast<std::uint16_t>(rect.Width),
                      static_cast<std::uint16_t>(rect.Height), ~0u),
        nullptr));
    if (image == nullptr) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(rect.Width) * 4;
    // The copy loop below relies on this size: 250 by 100 pixels need 100000 bytes. Rows of 4-byte
    // pixels need no padding.
    if (static_cast<std::size_t>(xcb_get_image_data_length(image.get())) < rowBytes * rect.Height) return false;
    const std::uint8_t* data = xcb_get_image_data(image.get());

    bitmap.Palette.clear();
    bitmap.SetSize(rect.Width, rect.Height);
    for (int y = 0; y < rect.Height; ++y) {
        const std::uint8_t* src = data + rowBytes * y;
        // Takes blue, green and red and drops the fourth byte.
        for (int x = 0; x < rect.Width; ++x, src += 4) std::memcpy(bitmap.Image.Pixel(x, y), src, 3);
    }
    return true;
}

}  // namespace suite
