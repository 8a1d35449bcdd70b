/*
 * Holds what a control shows in one of two forms: a borrowed picture, or pixels of its own in
 * Surface. A full-size copy through BitBlt only remembers the address of its source, and TakeOver
 * turns that into own pixels that can be drawn on. The other drawing methods pass the matching
 * Canvas operation to Drawing. A remembered picture must stay alive while it is shown, since Shown
 * and TakeOver read it later.
 */
#include "platform/raster/ControlCanvas.h"

#include <algorithm>

namespace suite {

namespace {

constexpr TColor kWhite = 0x00FFFFFFu;

}  // namespace

// The base constructor runs first and merely stores the address of Surface.
ControlCanvas::ControlCanvas() : Canvas(Surface) {}

// Negative sizes become 0. Anything drawn over is dropped, but a remembered picture stays and is
// shown again.
void ControlCanvas::SetSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    drawnOver_ = false;
    Surface.Resize(0, 0);
    Changed();
}

// With neither a picture nor own drawing, this is Surface as it stands, which is empty after
// SetSize.
const Image24& ControlCanvas::Shown() const {
    if (!drawnOver_ && picture_) return *picture_;
    return Surface;
}

void ControlCanvas::TakeOver() {
    // A second call must not copy the picture again, as that would wipe out what was drawn since.
    if (drawnOver_) return;
    // Fresh pixels cost nothing until written; only what the picture does
    // not cover is made white.
    Surface.Resize(width_, height_, 0);
    const bool covers = picture_ && picture_->Width() >= width_ && picture_->Height() >= height_;
    if (!covers) Surface.Fill(kWhite);
    // The qualified name skips the override below, which would take a picture of the control's
    // size for a paint and empty Surface again.
    if (picture_) Canvas::BitBlt(0, 0, width_, height_, *picture_, 0, 0);
    drawnOver_ = true;
}

void ControlCanvas::LineTo(int x, int y) {
    // Without the Canvas:: prefix the virtual call would come back to this method.
    Drawing([&] { Canvas::LineTo(x, y); });
}

void ControlCanvas::Polyline(const TPoint* points, std::size_t count) {
    Drawing([&] { Canvas::Polyline(points, count); });
}

void ControlCanvas::Polygon(const TPoint* points, std::size_t count) {
    Drawing([&] { Canvas::Polygon(points, count); });
}

void ControlCanvas::Rectangle(int left, int top, int right, int bottom) {
    Drawing([&] { Canvas::Rectangle(left, top, right, bottom); });
}

void ControlCanvas::Ellipse(int left, int top, int right, int bottom) {
    Drawing([&] { Canvas::Ellipse(left, top, right, bottom); });
}

void ControlCanvas::FillRect(const TRect& rect) {
    Drawing([&] { Canvas::FillRect(rect); });
}

void ControlCanvas::SetPixel(int x, int y, TColor colour) {
    Drawing([&] { Canvas::SetPixel(x, y, colour); });
}

void ControlCanvas::BitBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY,
                           RasterOp op) {
    // The paint: a whole picture of the control's size copied to its
    // corner replaces everything the control showed.
    const bool paint = op == RasterOp::SrcCopy && x == 0 && y == 0 && srcX == 0 && srcY == 0 &&
                       source.Width() == width_ && source.Height() == height_ && width >= width_ &&
                       height >= height_ && &source != &Surface;
    if (paint) {
        // No pixels are copied here.
        picture_ = &source;
        drawnOver_ = false;
        Surface.Resize(0, 0);
        Changed();
        return;
    }
    // A shifted, partial or combining copy changes only some of what is shown, so it counts as
    // drawing.
    Drawing([&] { Canvas::BitBlt(x, y, width, height, source, srcX, srcY, op); });
}

void ControlCanvas::StretchBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY,
                               int srcWidth, int srcHeight, RasterOp op) {
    Drawing([&] { Canvas::StretchBlt(x, y, width, height, source, srcX, srcY, srcWidth, srcHeight, op); });
}

void ControlCanvas::TextOut(int x, int y, std::string_view text) {
    Drawing([&] { Canvas::TextOut(x, y, text); });
}

}  // namespace suite
