#pragma once
// Drawing on a 24-bit image the way a device context does.
//
// Coverage rules (those of a raster device context):
//  - a line from A to B sets the pixels of a Bresenham line from A up to but
//    not including B (a pen of width 1); a wider pen stamps a disc of its
//    width at every pixel of the line, both ends included;
//  - a polygon is filled by the alternate (even-odd) rule, or the winding
//    rule when FillMode asks for it, with pixel centres at whole coordinates
//    and the top-left rule: pixels on a left or top edge are in, pixels on a
//    right or bottom edge are out, so a square from (0, 0) to (4, 4) fills
//    x 0..3, y 0..3. The outline is then drawn with the pen as a closed
//    polyline;
//  - a rectangle covers Left..Right-1 and Top..Bottom-1 (the outline on its
//    border); with a clear pen the fill is one pixel narrower and shorter;
//  - an ellipse fits its bounding rectangle Left..Right-1, Top..Bottom-1;
//  - every pixel write is clipped to the image.
// No drawing call allocates on the heap once the canvas has drawn a polygon
// of the same vertex count; text is drawn through Qt.
//
// The drawing operations are virtual so that a recording surface (a
// metafile) can stand in for a canvas.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/raster/Colour.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/Image24.h"
#include "platform/raster/LogFont.h"
#include "platform/raster/PolygonScan.h"

namespace suite {

enum class PenStyle { Solid, Clear };
enum class BrushStyle { Solid, Clear };
enum class BackgroundMode { Transparent, Opaque };
// Raster operations of the blits: copy, and, or, xor of source and target.
enum class RasterOp { SrcCopy, SrcAnd, SrcPaint, SrcInvert };

// How the pen and the shape fills combine with the pixels already there:
// copy, invert them, exclusive-or with the colour, or the inverse of that.
// Drawing twice in Not, Xor or NotXor mode with a one-pixel pen restores
// the picture (rubber lines). FillRect, SetPixel and text always copy.
enum class PenMode { Copy, Not, Xor, NotXor };

struct CanvasPen {
    TColor Colour = 0x000000;
    int Width = 1;  // pixels; 0 counts as 1
    PenStyle Style = PenStyle::Solid;
    PenMode Mode = PenMode::Copy;
    friend bool operator==(const CanvasPen&, const CanvasPen&) = default;
};

struct CanvasBrush {
    TColor Colour = 0xFFFFFF;
    BrushStyle Style = BrushStyle::Solid;
    friend bool operator==(const CanvasBrush&, const CanvasBrush&) = default;
};

// A font: the LOGFONT-like description plus the text colour.
struct CanvasFont {
    LogFont Log = DefaultLogFont();
    TColor Colour = 0x000000;
    static LogFont DefaultLogFont();  // 12-pixel characters, normal weight
};

class Canvas {
public:
    explicit Canvas(Image24& image);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Image24& Image() const { return *image_; }
    // The size of the drawing surface: the image's, or the picture's of a
    // recording surface.
    virtual int Width() const { return image_->Width(); }
    virtual int Height() const { return image_->Height(); }

    CanvasPen Pen;
    CanvasBrush Brush;
    CanvasFont Font;
    PolyFillMode FillMode = PolyFillMode::Alternate;  // how polygons are filled
    BackgroundMode BkMode = BackgroundMode::Opaque;  // behind text
    TColor BkColour = 0xFFFFFF;

    // Pen position and lines.
    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y);  // draws, then moves the pen to (x, y)
    TPoint PenPos() const { return penPos_; }
    virtual void Polyline(const TPoint* points, std::size_t count);

    // Filled shapes: the brush fills, the pen outlines.
    virtual void Polygon(const TPoint* points, std::size_t count);
    virtual void Rectangle(int left, int top, int right, int bottom);
    virtual void Ellipse(int left, int top, int right, int bottom);
    // The brush alone over Left..Right-1, Top..Bottom-1 (nothing when the
    // brush is clear or the rectangle inverted). Rectangle and Ellipse take
    // their corners in any order.
    virtual void FillRect(const TRect& rect);

    // Pixels; reads outside the image give kClrInvalid, writes there nothing.
    virtual TColor Pixel(int x, int y) const;
    virtual void SetPixel(int x, int y, TColor colour);

    // Copies Width x Height pixels of Source from (SrcX, SrcY) to (X, Y),
    // combined by Op; parts outside either image are left out.
    virtual void BitBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY,
                        RasterOp op = RasterOp::SrcCopy);
    // Draws the whole of Source at (X, Y).
    void Draw(int x, int y, const Image24& source) {
        BitBlt(x, y, source.Width(), source.Height(), source, 0, 0);
    }
    // Scales the source rectangle onto the target rectangle by taking the
    // nearest source pixel (each target pixel samples the source at its
    // centre). A negative width or height mirrors: the extent then runs
    // from its start pixel towards smaller coordinates.
    virtual void StretchBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY,
                            int srcWidth, int srcHeight, RasterOp op = RasterOp::SrcCopy);

    // Limits the pixel writes of lines, shapes, FillRect and SetPixel to the
    // rows Top..Bottom-1: the band of a picture that one of several drawing
    // threads owns, each with its own canvas on the same image. Every pixel
    // inside the band comes out as it would without the limit. By default
    // every row is drawn.
    void SetRowBand(int top, int bottom) {
        rowFirst_ = top;
        rowEnd_ = bottom;
    }
    // The first row drawn and the row after the last, inside the surface.
    int RowFirst() const { return std::max(rowFirst_, 0); }
    int RowEnd() const { return std::min(rowEnd_, Height()); }

    // Text in UTF-8, its top-left corner at (X, Y) (before any escapement
    // turns it about that corner), in Font and Font.Colour; the background
    // box is filled with BkColour when BkMode is opaque.
    virtual void TextOut(int x, int y, std::string_view text);
    // Width and height (ascent + descent) of the text in Font.
    TSize TextExtent(std::string_view text) const;

private:
    void DrawLine(int x0, int y0, int x1, int y1, bool includeLast);
    void ThinLine(int x0, int y0, int x1, int y1, bool includeLast, TColor colour);
    void StampDisc(int cx, int cy, TColor colour);
    void PrepareDisc(int width);
    void FillPolygon(const TPoint* points, std::size_t count, TColor colour);
    // x0..x1-1 of row y, clipped, combined by Mode (the pen's by default).
    void FillSpan(int y, int x0, int x1, TColor colour) { FillSpan(y, x0, x1, colour, Pen.Mode); }
    void FillSpan(int y, int x0, int x1, TColor colour, PenMode mode);
    void PutPixel(int x, int y, TColor colour);  // clipped, by the pen's mode
    void FillShapeRect(int left, int top, int right, int bottom);  // the brush, by the pen's mode
    void PenRectOutline(int left, int top, int right, int bottom);

    bool InBand(int y) const { return y >= rowFirst_ && y < rowEnd_; }

    Image24* image_;
    TPoint penPos_;
    int rowFirst_ = std::numeric_limits<int>::min();
    int rowEnd_ = std::numeric_limits<int>::max();
    // Scratch kept between calls so that drawing does not allocate.
    std::vector<PolygonCrossing> crossings_;
    std::vector<int> discHalfWidths_;
    int discWidth_ = 0;
};

// Makes sure Qt's font system can be used (creates an off-screen
// QGuiApplication when the program has no application object). The canvas
// calls it before any text work. A program that makes its own QApplication
// must do so before it first draws or measures text.
void EnsureFontSystem();

}  // namespace suite
