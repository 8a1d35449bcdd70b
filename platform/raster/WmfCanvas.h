#pragma once
// A canvas that records what is drawn on it as metafile records instead of
// setting pixels. The pen, brush and font of the canvas are turned into GDI
// objects when a drawing call first needs them (an object is made again
// only when the canvas's own pen, brush or font has changed). Pixels cannot
// be read back: Pixel() gives kClrInvalid.
#include <optional>
#include <string>

#include "platform/raster/Canvas.h"
#include "platform/raster/WmfWriter.h"

namespace suite {

namespace detail {
// The tiny image a recording canvas stands on (it never draws into it).
struct WmfCanvasScratch {
    Image24 scratch{1, 1};
};
}  // namespace detail

class WmfCanvas : private detail::WmfCanvasScratch, public Canvas {
public:
    // A picture of width x height pixels at 96 pixels per inch.
    WmfCanvas(int width, int height);
    ~WmfCanvas() override;

    // The picture's size, so that what is drawn pixel by pixel up to the
    // canvas's size covers the whole picture.
    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const TPoint* points, std::size_t count) override;
    void Polygon(const TPoint* points, std::size_t count) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void FillRect(const TRect& rect) override;
    TColor Pixel(int x, int y) const override;
    void SetPixel(int x, int y, TColor colour) override;
    void BitBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY,
                RasterOp op = RasterOp::SrcCopy) override;
    void StretchBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY, int srcWidth,
                    int srcHeight, RasterOp op = RasterOp::SrcCopy) override;
    void TextOut(int x, int y, std::string_view text) override;

    const WmfWriter& Writer() const { return writer_; }
    // The metafile as it stands now (the recorded objects are still alive in
    // it; a player frees them at the end).
    std::vector<std::uint8_t> Finish() const { return writer_.Finish(); }
    void Save(const std::string& fileName) const { writer_.Save(fileName); }

private:
    void SyncPen();
    void SyncBrush();
    void SyncFont();
    void SelectPen(std::uint16_t style, int width, TColor colour);

    int width_;
    int height_;
    WmfWriter writer_;
    std::optional<CanvasPen> pen_;       // what the selected pen object holds
    std::optional<CanvasBrush> brush_;
    std::optional<LogFont> font_;
    std::optional<TColor> textColour_;
    std::optional<BackgroundMode> bkMode_;
    std::optional<TColor> bkColour_;
    int penSlot_ = -1;
    int brushSlot_ = -1;
    int fontSlot_ = -1;
    TPoint position_;
};

}  // namespace suite
