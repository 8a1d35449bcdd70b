#pragma once
// The canvas of a control on screen.
//
// A control shows the picture last drawn over the whole of it (its paint)
// and whatever has been drawn on it since: rubber lines, handles, a path
// being traced. Those stay until the next paint; an expose or a scroll of
// the window shows them as they are, since the host widget repaints from
// Shown() and never asks the box to paint for that.
//
// A paint that copies a picture of the control's size to (0, 0) keeps a
// reference to the picture instead of copying it: while nothing is drawn
// over it the control costs no pixels of its own and shows the picture as
// it is. The first drawing after such a paint copies the picture once and
// draws on the copy. The picture must stay alive while the control shows
// it.
#include <functional>

#include "platform/raster/Canvas.h"

namespace suite {

namespace detail {
// The control's own pixels; a base so that they exist before the canvas
// that draws on them.
struct ControlSurface {
    Image24 Surface;
};
}  // namespace detail

class ControlCanvas : private detail::ControlSurface, public Canvas {
public:
    ControlCanvas();

    // The control's size. A new size drops what was drawn; the control
    // then shows the picture of its last paint.
    void SetSize(int width, int height);
    int Width() const override { return width_; }
    int Height() const override { return height_; }

    // What the control shows now: the picture of its last paint, or its
    // own pixels once something was drawn over it. Empty before any paint.
    const Image24& Shown() const;
    // Something was drawn since the last paint.
    bool DrawnOver() const { return drawnOver_; }

    // Told after every change of what the control shows.
    std::function<void()> OnChange;

    void LineTo(int x, int y) override;
    void Polyline(const TPoint* points, std::size_t count) override;
    void Polygon(const TPoint* points, std::size_t count) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void FillRect(const TRect& rect) override;
    TColor Pixel(int x, int y) const override { return Shown().Pixel(x, y); }
    void SetPixel(int x, int y, TColor colour) override;
    void BitBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY,
                RasterOp op = RasterOp::SrcCopy) override;
    void StretchBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY, int srcWidth,
                    int srcHeight, RasterOp op = RasterOp::SrcCopy) override;
    void TextOut(int x, int y, std::string_view text) override;

private:
    // Makes the control's own pixels the picture's before a drawing.
    void TakeOver();
    void Changed() const {
        if (OnChange) OnChange();
    }
    // Runs one drawing on the control's own pixels and tells the host.
    template <typename Draw>
    void Drawing(Draw&& draw) {
        TakeOver();
        draw();
        Changed();
    }

    int width_ = 0;
    int height_ = 0;
    const Image24* picture_ = nullptr;
    bool drawnOver_ = false;
};

}  // namespace suite
