/*
 * Turns drawing calls into records of a WmfWriter. Calls that use the pen, brush or font first run
 * the matching Sync method, which compares the canvas's attributes with a copy of what was last
 * recorded and writes only on a difference. These copies and the slot numbers describe the state a
 * player has reached at the current end of the records, so code that records such a change must
 * update them too. Bitmaps and single pixels skip this step.
 */
#include "platform/raster/WmfCanvas.h"

#include <algorithm>

namespace suite {

namespace {

// Equal means that both pens would be recorded alike. Two Clear pens match whatever their colour
// and width, and widths 0 and 1 match because SyncPen records both as 1.
bool SamePen(const CanvasPen& a, const CanvasPen& b) {
    if (a.Style != b.Style) return false;
    if (a.Style == PenStyle::Clear) return true;
    return PlainColour(a.Colour) == PlainColour(b.Colour) && std::max(a.Width, 1) == std::max(b.Width, 1);
}

bool SameBrush(const CanvasBrush& a, const CanvasBrush& b) {
    if (a.Style != b.Style) return false;
    return a.Style == BrushStyle::Clear || PlainColour(a.Colour) == PlainColour(b.Colour);
}

std::uint32_t RopOf(RasterOp op) {
    switch (op) {
        case RasterOp::SrcAnd: return kWmfSrcAnd;
        case RasterOp::SrcPaint: return kWmfSrcPaint;
        case RasterOp::SrcInvert: return kWmfSrcInvert;
        case RasterOp::SrcCopy:
        default: return kWmfSrcCopy;
    }
}

}  // namespace

// The scratch image sits in a base listed before Canvas, so it is already built when Canvas
// receives it; a data member would be built too late.
WmfCanvas::WmfCanvas(int width, int height)
    : Canvas(scratch), width_(std::max(width, 0)), height_(std::max(height, 0)), writer_(width_, height_, 96) {
    writer_.SetPolyFillMode(kWmfAlternate);
}

WmfCanvas::~WmfCanvas() = default;

// The new pen is selected before the old one is deleted, so a player never deletes the pen in use.
// It therefore takes a different slot: with pens alone, the first gets 0, the second 1 and the
// third 0 again.
void WmfCanvas::SelectPen(std::uint16_t style, int width, TColor colour) {
    const int slot = writer_.CreatePen(style, width, colour);
    writer_.SelectObject(slot);
    if (penSlot_ >= 0) writer_.DeleteObject(penSlot_);
    penSlot_ = slot;
}

void WmfCanvas::SyncPen() {
    if (pen_ && SamePen(*pen_, Pen)) return;
    if (Pen.Style == PenStyle::Clear) {
        SelectPen(kWmfPenNull, 1, 0);
    } else {
        SelectPen(kWmfPenSolid, std::max(Pen.Width, 1), Pen.Colour);
    }
    pen_ = Pen;
}

void WmfCanvas::SyncBrush() {
    if (brush_ && SameBrush(*brush_, Brush)) return;
    const int slot = writer_.CreateBrush(Brush.Style == BrushStyle::Clear ? kWmfBrushNull : kWmfBrushSolid,
                                         Brush.Colour);
    writer_.SelectObject(slot);
    if (brushSlot_ >= 0) writer_.DeleteObject(brushSlot_);
    brushSlot_ = slot;
    brush_ = Brush;
}

void WmfCanvas::SyncFont() {
    if (!font_ || !(*font_ == Font.Log)) {
        const int slot = writer_.CreateFont(Font.Log);
        writer_.SelectObject(slot);
        if (fontSlot_ >= 0) writer_.DeleteObject(fontSlot_);
        fontSlot_ = slot;
        font_ = Font.Log;
    }
    if (!textColour_ || *textColour_ != PlainColour(Font.Colour)) {
        writer_.SetTextColor(Font.Colour);
        textColour_ = PlainColour(Font.Colour);
    }
    if (!bkMode_ || *bkMode_ != BkMode) {
        writer_.SetBkMode(BkMode == BackgroundMode::Transparent ? kWmfTransparent : kWmfOpaque);
        bkMode_ = BkMode;
    }
    // Transparent text paints no background, so a new background colour is recorded only once
    // opaque text needs it.
    if (BkMode == BackgroundMode::Opaque && (!bkColour_ || *bkColour_ != PlainColour(BkColour))) {
        writer_.SetBkColor(BkColour);
        bkColour_ = PlainColour(BkColour);
    }
}

void WmfCanvas::MoveTo(int x, int y) {
    writer_.MoveTo(x, y);
    position_ = {x, y};
}

void WmfCanvas::LineTo(int x, int y) {
    SyncPen();
    writer_.LineTo(x, y);
    position_ = {x, y};
}

void WmfCanvas::Polyline(const TPoint* points, std::size_t count) {
    SyncPen();
    writer_.Polyline(points, count);
}

void WmfCanvas::Polygon(const TPoint* points, std::size_t count) {
    SyncPen();
    SyncBrush();
    writer_.Polygon(points, count);
}

void WmfCanvas::Rectangle(int left, int top, int right, int bottom) {
    SyncPen();
    SyncBrush();
    writer_.Rectangle(left, top, right, bottom);
}

void WmfCanvas::Ellipse(int left, int top, int right, int bottom) {
    SyncPen();
    SyncBrush();
    writer_.Ellipse(left, top, right, bottom);
}

void WmfCanvas::FillRect(const TRect& rect) {
    if (Brush.Style == BrushStyle::Clear || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    // The brush alone: a rectangle drawn with no pen, one pixel larger to
    // make up for the outline it lacks.
    const CanvasPen saved = Pen;
    // pen_ still holds the null pen after Pen is restored, so the next outlined shape compares
    // against that and selects its own pen. A rectangle 0, 0, 10, 10 is recorded as 0, 0, 11, 11.
    Pen.Style = PenStyle::Clear;
    SyncPen();
    SyncBrush();
    writer_.Rectangle(rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1);
    Pen = saved;
}

TColor WmfCanvas::Pixel(int, int) const { return kClrInvalid; }

void WmfCanvas::SetPixel(int x, int y, TColor colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    writer_.SetPixel(x, y, colour);
}

void WmfCanvas::BitBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY, RasterOp op) {
    writer_.StretchDib(x, y, width, height, source, srcX, srcY, width, height, RopOf(op));
}

void WmfCanvas::StretchBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY,
                           int srcWidth, int srcHeight, RasterOp op) {
    writer_.StretchDib(x, y, width, height, source, srcX, srcY, srcWidth, srcHeight, RopOf(op));
}

void WmfCanvas::TextOut(int x, int y, std::string_view text) {
    SyncFont();
    writer_.TextOut(x, y, text);
}

}  // namespace suite
