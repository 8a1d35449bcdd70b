/*
 * Draws lines, polygons, rectangles, ellipses and block copies straight into the bytes of a 24-bit
 * image. Shapes are cut into horizontal runs that end in FillSpan, while thin lines and the sides
 * of thin rectangles write single pixels; both paths stop at the image's edges and at the row
 * band, and both follow the pen's mode. Pen, Brush and FillMode are read at the moment of each
 * call, so they must be set before drawing. Wide lines need PrepareDisc before StampDisc, which
 * share one cached table. The blits clip against both images themselves and heed neither the row
 * band nor the pen's mode.
 */
#include "platform/raster/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace suite {

namespace {

// Floor of a / b for b > 0, wide enough for products of two coordinate
// differences.
using Wide = __int128;
// C++ division cuts towards zero, so an inexact negative quotient is lowered by one: -7 / 2 gives
// -3 with remainder -1, and the result becomes -4.
Wide FloorDiv(Wide a, Wide b) {
    Wide q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

}  // namespace

// In a LOGFONT a negative height asks for the height of the characters, a positive one for that of
// the whole cell.
LogFont CanvasFont::DefaultLogFont() {
    LogFont f;
    f.lfHeight = -12;
    f.lfWeight = FW_NORMAL;
    return f;
}

// Only the address is kept, so the image must outlive the canvas.
Canvas::Canvas(Image24& image) : image_(&image) {}

Canvas::~Canvas() = default;

// ---------------------------------------------------------------- pixels

TColor Canvas::Pixel(int x, int y) const { return image_->Pixel(x, y); }

// Only the band is tested here, and the colour replaces the pixel whatever the pen's mode is;
// PutPixel is the variant that heeds the mode.
void Canvas::SetPixel(int x, int y, TColor colour) {
    if (InBand(y)) image_->SetPixel(x, y, colour);
}

namespace {

// One pixel's three bytes combined with a colour by a pen mode.
inline void MixPixel(std::uint8_t* p, std::uint8_t b, std::uint8_t g, std::uint8_t r, PenMode mode) {
    // Not ignores the colour. Xor and NotXor undo themselves when applied twice with the same
    // colour: in NotXor a byte 0xF0 with 0x3C gives 0x33, and 0x33 with 0x3C gives 0xF0 again.
    switch (mode) {
        case PenMode::Copy:
            p[0] = b, p[1] = g, p[2] = r;
            break;
        case PenMode::Not:
            // The operator ~ widens a byte to int and sets the high bits, so each result is cut
            // back to a byte.
            p[0] = static_cast<std::uint8_t>(~p[0]), p[1] = static_cast<std::uint8_t>(~p[1]),
            p[2] = static_cast<std::uint8_t>(~p[2]);
            break;
        case PenMode::Xor:
            p[0] ^= b, p[1] ^= g, p[2] ^= r;
            break;
        case PenMode::NotXor:
            p[0] = static_cast<std::uint8_t>(~(p[0] ^ b)), p[1] = static_cast<std::uint8_t>(~(p[1] ^ g)),
            p[2] = static_cast<std::uint8_t>(~(p[2] ^ r));
            break;
    }
}

}  // namespace

// The bounds test must come first, because the mixing path below forms a raw pointer into the row.
void Canvas::PutPixel(int x, int y, TColor colour) {
    if (!image_->Contains(x, y) || !InBand(y)) return;
    if (Pen.Mode == PenMode::Copy) {
        image_->SetPixelAt(x, y, colour);
        return;
    }
    // A pixel lies in memory as blue, green, red, three bytes each, hence the factor 3 and the
    // order of the arguments.
    MixPixel(image_->Row(y) + 3 * x, static_cast<std::uint8_t>(GetBValue(colour)),
             static_cast<std::uint8_t>(GetGValue(colour)), static_cast<std::uint8_t>(GetRValue(colour)), Pen.Mode);
}

// Takes x0 as included and x1 as excluded, so neighbouring runs that share a boundary never touch
// a pixel twice. Callers may pass ends outside the image.
void Canvas::FillSpan(int y, int x0, int x1, TColor colour, PenMode mode) {
    if (y < 0 || y >= image_->Height() || !InBand(y)) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, image_->Width());
    // The loops below stop only when p equals end, so an empty or inverted run has to leave here;
    // with x0 beyond x1 the pointer would start past the end and run on.
    if (x0 >= x1) return;
    const std::uint8_t b = static_cast<std::uint8_t>(GetBValue(colour));
    const std::uint8_t g = static_cast<std::uint8_t>(GetGValue(colour));
    const std::uint8_t r = static_cast<std::uint8_t>(GetRValue(colour));
    std::uint8_t* p = image_->Row(y) + 3 * x0;
    std::uint8_t* const end = image_->Row(y) + 3 * x1;
    if (mode != PenMode::Copy) {
        for (; p != end; p += 3) MixPixel(p, b, g, r, mode);
        return;
    }
    for (; p != end; p += 3) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
}

// ----------------------------------------------------------------- lines

// A Bresenham line: the pixel of step i along the major axis lies at the
// minor offset round-half-up(i * minor / major). Only the steps whose major
// coordinate falls inside the image are walked, so a line of any length
// costs at most the image's width or height.
void Canvas::ThinLine(int x0, int y0, int x1, int y1, bool includeLast, TColor colour) {
    // The difference of two ints may not fit an int, so the lengths are held in 64 bits.
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady;
    const std::int64_t minor = xMajor ? ady : adx;
    // A line whose ends coincide has no steps and draws nothing unless the last pixel is asked
    // for, which makes it one pixel.
    const std::int64_t count = major + (includeLast ? 1 : 0);
    if (count <= 0) return;
    const int majorStart = xMajor ? x0 : y0;
    const int minorStart = xMajor ? y0 : x0;
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int majorLimit = xMajor ? image_->Width() : image_->Height();
    const int minorLimit = xMajor ? image_->Height() : image_->Width();

    // Steps i with 0 <= majorStart + majorStep * i < majorLimit.
    std::int64_t first = 0;
    std::int64_t last = count;  // exclusive
    if (majorStep > 0) {
        // From x -5 to x 10 in an image 8 wide, the steps are cut to 5..12, which are the pixels
        // 0..7.
        first = std::max<std::int64_t>(first, -static_cast<std::int64_t>(majorStart));
        last = std::min<std::int64_t>(last, static_cast<std::int64_t>(majorLimit) - majorStart);
    } else {
        // Here the coordinate falls as i grows: starting at 10 with a limit of 8, the first step
        // inside is 3, at coordinate 7, and the last is the one that reaches 0.
        first = std::max<std::int64_t>(first, static_cast<std::int64_t>(majorStart) - majorLimit + 1);
        last = std::min<std::int64_t>(last, static_cast<std::int64_t>(majorStart) + 1);
    }
    if (first >= last) return;

    const bool copy = Pen.Mode == PenMode::Copy;
    // A single-point line has a major length of 0; taking at least 1 keeps the divisor and the
    // error limit above zero.
    const std::int64_t twoMajor = 2 * std::max<std::int64_t>(major, 1);
    // The error term at the first step walked (a line starting inside the
    // image needs no division).
    const Wide numerator = Wide{2} * first * minor + major;
    // Adding major before dividing by twice major rounds halves up. The quotient is the number of
    // minor steps already taken and the remainder is the error to go on with, so a clipped line
    // sets the same pixels as an unclipped one.
    const Wide steps = first == 0 ? 0 : FloorDiv(numerator, twoMajor);
    std::int64_t minorPos = minorStart + minorStep * static_cast<std::int64_t>(steps);
    std::int64_t error = static_cast<std::int64_t>(numerator - steps * twoMajor);
    std::int64_t majorPos = majorStart + static_cast<std::int64_t>(majorStep) * first;
    // From (0, 0) to (4, 2) the error starts at 4 with a limit of 8 and grows by 4 a step, which
    // gives (0, 0), (1, 1), (2, 1) and (3, 2).
    for (std::int64_t i = first; i < last; ++i) {
        if (minorPos >= 0 && minorPos < minorLimit) {
            const int px = static_cast<int>(xMajor ? majorPos : minorPos);
            const int py = static_cast<int>(xMajor ? minorPos : majorPos);
            // Both coordinates are known to be inside the image by now, so copy mode tests only
            // the band.
            if (copy) {
                if (InBand(py)) image_->SetPixelAt(px, py, colour);
            } else {
                PutPixel(px, py, colour);
            }
        }
        majorPos += majorStep;
        error += 2 * minor;
        // One subtraction is enough, because minor is at most major and the error grows by no more
        // than the limit in a step.
        if (error >= twoMajor) {
            error -= twoMajor;
            minorPos += minorStep;
        }
    }
}

// Builds the table StampDisc reads: for each row of the disc, its first and last column relative
// to the stamped point, both included. It is rebuilt only when the width changes. An even width
// has no middle pixel and leans left and up: width 4 gives rows -2..1 with the columns -1..0,
// -2..1, -2..1 and -1..0.
void Canvas::PrepareDisc(int width) {
    if (width == discWidth_) return;
    discWidth_ = width;
    discHalfWidths_.clear();
    const int lo = -(width / 2);
    const double centre = lo + (width - 1) / 2.0;
    const double radius2 = (width / 2.0) * (width / 2.0) + 1e-9;
    for (int oy = lo; oy < lo + width; ++oy) {
        // A first column greater than the last marks a row without pixels, and also tells the loop
        // that no pixel has been found yet.
        int xmin = 1, xmax = 0;
        for (int ox = lo; ox < lo + width; ++ox) {
            const double ddx = ox - centre, ddy = oy - centre;
            if (ddx * ddx + ddy * ddy <= radius2) {
                if (xmin > xmax) xmin = ox;
                xmax = ox;
            }
        }
        discHalfWidths_.push_back(xmin);
        discHalfWidths_.push_back(xmax);
    }
}

// Uses the disc of the last PrepareDisc call, so that must have been made for the present pen
// width. The stored last column is included, hence the + 1 for FillSpan.
void Canvas::StampDisc(int cx, int cy, TColor colour) {
    const int lo = -(discWidth_ / 2);
    for (int k = 0; k < discWidth_; ++k) {
        const int xmin = discHalfWidths_[2 * k], xmax = discHalfWidths_[2 * k + 1];
        if (xmin > xmax) continue;
        FillSpan(cy + lo + k, cx + xmin, cx + xmax + 1, colour);
    }
}

// Chooses between the one-pixel line and the wide one. Only the thin line looks at includeLast.
void Canvas::DrawLine(int x0, int y0, int x1, int y1, bool includeLast) {
    if (Pen.Style == PenStyle::Clear) return;
    const TColor colour = PlainColour(Pen.Colour);
    if (Pen.Width <= 1) {
        ThinLine(x0, y0, x1, y1, includeLast, colour);
        return;
    }
    // A wide pen: a disc at every pixel of the line, both ends included.
    PrepareDisc(Pen.Width);
    // The margin is the whole pen width although a disc reaches only about half of it, so a point
    // left out beyond the margin cannot have marked the image.
    const int margin = Pen.Width;
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0, dy = static_cast<std::int64_t>(y1) - y0;
    const std::int64_t steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    // Walk only the steps whose points can touch the image (the line's
    // parameter range inside the image grown by the pen's width).
    std::int64_t first = 0, last = steps;
    if (steps > 0) {
        double t0 = 0.0, t1 = 1.0;
        // Narrows t0..t1, the part of the line between its start (0) and end (1), to where one
        // coordinate lies in lo..hi.
        const auto clipAxis = [&](double start, double delta, double lo, double hi) {
            if (delta == 0.0) {
                // A line that does not move along this axis is either wholly inside or wholly
                // outside; 2 lies beyond any t1 and so rejects it.
                if (start < lo || start > hi) t0 = 2.0;
                return;
            }
            double a = (lo - start) / delta, b = (hi - start) / delta;
            // A line running towards smaller coordinates meets the upper limit first.
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        };
        clipAxis(x0, static_cast<double>(dx), -margin, image_->Width() + margin);
        clipAxis(y0, static_cast<double>(dy), -margin, image_->Height() + margin);
        if (t0 > t1) return;
        // The range is widened by a step at both ends so that rounding in the floating-point clip
        // drops no point; the exact test in the loop removes the surplus.
        first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(t0 * steps)) - 1);
        last = std::min<std::int64_t>(steps, static_cast<std::int64_t>(std::ceil(t1 * steps)) + 1);
    }
    for (std::int64_t i = first; i <= last; ++i) {
        // Start plus i * dx / steps, with halves rounded to the larger coordinate. For an extent
        // of -2 over 4 steps, step 1 (-0.5) gives 0 and step 3 (-1.5) gives -1, which needs the
        // floor and not plain division.
        const std::int64_t px =
            steps == 0 ? x0 : x0 + static_cast<std::int64_t>(FloorDiv(Wide{2} * i * dx + steps, Wide{2} * steps));
        const std::int64_t py =
            steps == 0 ? y0 : y0 + static_cast<std::int64_t>(FloorDiv(Wide{2} * i * dy + steps, Wide{2} * steps));
        if (px < -margin || py < -margin || px >= image_->Width() + margin || py >= image_->Height() + margin) {
            continue;
        }
        StampDisc(static_cast<int>(px), static_cast<int>(py), colour);
    }
}

void Canvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

// With a thin pen the end pixel is left for the next LineTo to begin with, so a joint is combined
// once, which matters in the inverting modes.
void Canvas::LineTo(int x, int y) {
    DrawLine(penPos_.X, penPos_.Y, x, y, false);
    penPos_ = {x, y};
}

// Neither uses nor moves the pen position. With a thin pen the last point stays unset, and fewer
// than two points draw nothing.
void Canvas::Polyline(const TPoint* points, std::size_t count) {
    for (std::size_t i = 1; i < count; ++i) {
        DrawLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y, false);
    }
}

// --------------------------------------------------------------- polygons

void Canvas::FillPolygon(const TPoint* points, std::size_t count, TColor colour) {
    // RowEnd asks the virtual Height, which a derived surface may answer differently, so the
    // image's own height bounds the rows too. The crossings_ buffer is lent as scratch to spare an
    // allocation.
    ScanPolygon(points, count, FillMode, RowFirst(), std::min(RowEnd(), image_->Height()), crossings_,
                [&](int y, std::int64_t x0, std::int64_t x1) {
                    // The ends arrive in 64 bits and are brought near the image before the cast to
                    // int; FillSpan does the final clipping.
                    FillSpan(y, static_cast<int>(std::max<std::int64_t>(x0, -1)),
                             static_cast<int>(std::min<std::int64_t>(x1, image_->Width())), colour);
                });
}

// Two points have no inside and get only the outline, drawn there and back. The fill comes first
// so that the outline lies on top.
void Canvas::Polygon(const TPoint* points, std::size_t count) {
    if (count < 2) return;
    if (count >= 3 && Brush.Style == BrushStyle::Solid) {
        FillPolygon(points, count, PlainColour(Brush.Colour));
    }
    if (Pen.Style == PenStyle::Clear) return;
    for (std::size_t i = 0; i < count; ++i) {
        const TPoint& a = points[i];
        // The last point joins back to the first. As each thin edge omits its end, which the next
        // edge starts with, a corner is not drawn by both.
        const TPoint& b = points[i + 1 == count ? 0 : i + 1];
        DrawLine(a.X, a.Y, b.X, b.Y, false);
    }
}

// ------------------------------------------------------------- rectangles

void Canvas::FillRect(const TRect& rect) {
    if (Brush.Style == BrushStyle::Clear) return;
    // An inverted rectangle is empty, as for a device context.
    const int top = std::max(rect.Top, 0);
    const int bottom = std::min(rect.Bottom, image_->Height());
    const TColor colour = PlainColour(Brush.Colour);
    // Copy is passed explicitly, so this fill ignores the pen's mode, unlike FillShapeRect.
    for (int y = top; y < bottom; ++y) FillSpan(y, rect.Left, rect.Right, colour, PenMode::Copy);
}

// Fills the inside of Rectangle through the shorter FillSpan, which applies the pen's mode.
void Canvas::FillShapeRect(int left, int top, int right, int bottom) {
    if (Brush.Style == BrushStyle::Clear) return;
    const TColor colour = PlainColour(Brush.Colour);
    for (int y = std::max(top, 0); y < std::min(bottom, image_->Height()); ++y) FillSpan(y, left, right, colour);
}

// The thin border sets each pixel exactly once, so that Xor and Not do not cancel themselves. The
// rows carry the corners and the sides run between them; the tests against top and left catch
// rectangles one pixel high or wide.
void Canvas::PenRectOutline(int left, int top, int right, int bottom) {
    // The border pixels of Left..Right-1, Top..Bottom-1.
    const int r = right - 1, b = bottom - 1;
    if (Pen.Width <= 1) {
        const TColor colour = PlainColour(Pen.Colour);
        FillSpan(top, left, right, colour);
        if (b != top) FillSpan(b, left, right, colour);
        for (int y = std::max(top + 1, 0); y < std::min(b, image_->Height()); ++y) {
            PutPixel(left, y, colour);
            if (r != left) PutPixel(r, y, colour);
        }
        return;
    }
    // The discs are centred on the border pixels, so a wide outline also reaches outside the
    // rectangle.
    DrawLine(left, top, r, top, true);
    DrawLine(r, top, r, b, true);
    DrawLine(r, b, left, b, true);
    DrawLine(left, b, left, top, true);
}

// Corners may come in any order, and an empty extent draws nothing. With a pen, the fill leaves
// out the one-pixel border, so a thin outline never combines with pixels just filled.
void Canvas::Rectangle(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right <= left || bottom <= top) return;
    if (Pen.Style == PenStyle::Clear) {
        // Without a pen, (0, 0) to (10, 10) fills 0..8 both ways.
        FillShapeRect(left, top, right - 1, bottom - 1);
        return;
    }
    // The inside, then the border over it.
    FillShapeRect(left + 1, top + 1, right - 1, bottom - 1);
    PenRectOutline(left, top, right, bottom);
}

// --------------------------------------------------------------- ellipses

namespace {

// Pixel span [lo, hi] of row y inside the ellipse with centre (cx, cy) and
// semi-axes a, b (pixel centres tested); false when the row misses it.
bool EllipseSpan(double cx, double cy, double a, double b, int y, int& lo, int& hi) {
    // The shrunken inner ellipse of a wide pen can have axes of zero or less; it then counts as
    // having no pixels.
    if (a <= 0 || b <= 0) return false;
    const double t = (y - cy) / b;
    if (t * t > 1.0) return false;
    // The small addition keeps a pixel centre that lies exactly on the curve from being lost to
    // rounding.
    const double half = a * std::sqrt(1.0 - t * t) + 1e-9;
    const double l = std::ceil(cx - half), h = std::floor(cx + half);
    // Near the tips a row can pass between two pixel centres and hold none.
    if (l > h) return false;
    // The limits keep the casts within the range of int.
    lo = static_cast<int>(std::max(l, -1e9));
    hi = static_cast<int>(std::min(h, 1e9));
    return true;
}

}  // namespace

// Works row by row from EllipseSpan, the fill first and the pen over it. Unlike in Rectangle, the
// fill includes the border pixels. Bounds (0, 0) to (4, 4) give centre 1.5 and semi-axis 2, and so
// the columns 1..2, 0..3, 0..3 and 1..2.
void Canvas::Ellipse(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right <= left || bottom <= top) return;
    const double width = static_cast<double>(right) - left, height = static_cast<double>(bottom) - top;
    const double cx = left + (width - 1) / 2.0;
    const double cy = top + (height - 1) / 2.0;
    const double a = width / 2.0;
    const double b = height / 2.0;
    const int rowFirst = std::max(top, 0);
    const int rowEnd = std::min(bottom, image_->Height());

    if (Brush.Style == BrushStyle::Solid) {
        const TColor colour = PlainColour(Brush.Colour);
        for (int y = rowFirst; y < rowEnd; ++y) {
            int lo, hi;
            if (EllipseSpan(cx, cy, a, b, y, lo, hi)) FillSpan(y, lo, hi + 1, colour);
        }
    }
    if (Pen.Style == PenStyle::Clear) return;
    const TColor colour = PlainColour(Pen.Colour);
    if (Pen.Width <= 1) {
        // The pixels of the filled shape that have a neighbour outside it.
        for (int y = rowFirst; y < rowEnd; ++y) {
            int lo, hi;
            if (!EllipseSpan(cx, cy, a, b, y, lo, hi)) continue;
            int upLo, upHi, dnLo, dnHi;
            const bool up = EllipseSpan(cx, cy, a, b, y - 1, upLo, upHi);
            const bool dn = EllipseSpan(cx, cy, a, b, y + 1, dnLo, dnHi);
            // A missing row above or below makes this the shape's top or bottom row, which is
            // border throughout.
            if (!up || !dn) {
                FillSpan(y, lo, hi + 1, colour);
                continue;
            }
            // Inner pixels have both side neighbours and the pixels above and below in the shape.
            // In row 1 of the 4 by 4 example this leaves 1..2, so only columns 0 and 3 are drawn.
            const int inLo = std::max({lo + 1, upLo, dnLo});
            const int inHi = std::min({hi - 1, upHi, dnHi});
            if (inLo > inHi) {
                FillSpan(y, lo, hi + 1, colour);
            } else {
                FillSpan(y, lo, inLo, colour);
                FillSpan(y, inHi + 1, hi + 1, colour);
            }
        }
        return;
    }
    // A wide pen: the band between an ellipse grown and one shrunk by half
    // the pen's width.
    const double grow = (Pen.Width - 1) / 2.0;
    // Together grow and shrink equal the pen's width: for width 3 they are 1 and 2, so a semi-axis
    // of 10 gives a band between 8 and 11.
    const double shrink = Pen.Width / 2.0 + 0.5;
    // The grown ellipse passes the bounding rectangle, so the rows start above top and end below
    // bottom.
    const int bandFirst = std::max(static_cast<int>(std::floor(top - grow)), 0);
    const int bandEnd = std::min(static_cast<int>(std::ceil(bottom + grow)), image_->Height());
    for (int y = bandFirst; y < bandEnd; ++y) {
        int lo, hi;
        if (!EllipseSpan(cx, cy, a + grow, b + grow, y, lo, hi)) continue;
        int inLo, inHi;
        // A row that misses the inner ellipse, at the tips or because the pen leaves no hole, is
        // drawn solid.
        if (EllipseSpan(cx, cy, a - shrink, b - shrink, y, inLo, inHi)) {
            FillSpan(y, lo, inLo, colour);
            FillSpan(y, inHi + 1, hi + 1, colour);
        } else {
            FillSpan(y, lo, hi + 1, colour);
        }
    }
}

// ------------------------------------------------------------------ blits

namespace {

inline void Combine(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, RasterOp op) {
    switch (op) {
        case RasterOp::SrcCopy:
            // Within one image a row may be copied onto itself with a shift; memmove allows that
            // overlap and memcpy does not.
            std::memmove(dst, src, bytes);
            break;
        case RasterOp::SrcAnd:
            for (std::size_t i = 0; i < bytes; ++i) dst[i] &= src[i];
            break;
        case RasterOp::SrcPaint:
            for (std::size_t i = 0; i < bytes; ++i) dst[i] |= src[i];
            break;
        case RasterOp::SrcInvert:
            for (std::size_t i = 0; i < bytes; ++i) dst[i] ^= src[i];
            break;
    }
}

}  // namespace

void Canvas::BitBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY, RasterOp op) {
    // In 64 bits the sums of positions and sizes below cannot overflow.
    std::int64_t dx = x, dy = y, sx = srcX, sy = srcY, w = width, h = height;
    if (w <= 0 || h <= 0) return;
    // Cutting the target's left side moves the source start along: x -3 with width 10 becomes x 0,
    // width 7 and a source start 3 further right.
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    // A source start left of its image pushes the target right instead. This must follow the
    // target cuts; it only increases dx, which therefore stays at zero or more.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min({w, image_->Width() - dx, source.Width() - sx});
    h = std::min({h, image_->Height() - dy, source.Height() - sy});
    if (w <= 0 || h <= 0) return;
    const std::size_t bytes = static_cast<std::size_t>(w) * 3;
    // Within one image, walk the rows so that no source row is overwritten
    // before it is read.
    const bool upwards = &source == image_ && dy > sy;
    for (std::int64_t k = 0; k < h; ++k) {
        const std::int64_t row = upwards ? h - 1 - k : k;
        std::uint8_t* dst = image_->Row(static_cast<int>(dy + row)) + 3 * dx;
        const std::uint8_t* src = source.Row(static_cast<int>(sy + row)) + 3 * sx;
        Combine(dst, src, bytes, op);
    }
}

void Canvas::StretchBlt(int x, int y, int width, int height, const Image24& source, int srcX, int srcY, int srcWidth,
                        int srcHeight, RasterOp op) {
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return;
    if (&source == image_) {
        // The call below passes the copy, whose address differs from the canvas's image, so it
        // recurses only once.
        const Image24 copy = source;  // overlapping stretch inside one image
        StretchBlt(x, y, width, height, copy, srcX, srcY, srcWidth, srcHeight, op);
        return;
    }
    std::int64_t dx = x, dy = y, dw = width, dh = height, sx = srcX, sy = srcY, sw = srcWidth, sh = srcHeight;
    bool mirrorX = false, mirrorY = false;
    // A negative extent runs from its start pixel towards smaller values.
    if (dw < 0) { dx += dw + 1; dw = -dw; mirrorX = !mirrorX; }
    // Start 10 with extent -4 becomes start 7 with extent 4, the same pixels 7..10. The flag is
    // toggled and not set, so a negative extent in both source and target cancels out.
    if (dh < 0) { dy += dh + 1; dh = -dh; mirrorY = !mirrorY; }
    if (sw < 0) { sx += sw + 1; sw = -sw; mirrorX = !mirrorX; }
    if (sh < 0) { sy += sh + 1; sh = -sh; mirrorY = !mirrorY; }
    // Only the loop range is clipped; the scale still uses the full extents, so a partly hidden
    // picture samples the same pixels.
    const std::int64_t colFirst = std::max<std::int64_t>(0, -dx);
    const std::int64_t colEnd = std::min<std::int64_t>(dw, image_->Width() - dx);
    const std::int64_t rowFirst = std::max<std::int64_t>(0, -dy);
    const std::int64_t rowEnd = std::min<std::int64_t>(dh, image_->Height() - dy);
    for (std::int64_t j = rowFirst; j < rowEnd; ++j) {
        // Samples at the centre of the target pixel: 2 source rows over 4 target rows give 0, 0,
        // 1, 1, and 4 over 2 give 1 and 3.
        std::int64_t sj = (2 * j + 1) * sh / (2 * dh);
        if (mirrorY) sj = sh - 1 - sj;
        const std::int64_t srow = sy + sj;
        // Target pixels whose sample falls outside the source keep what they had.
        if (srow < 0 || srow >= source.Height()) continue;
        const std::uint8_t* srcRow = source.Row(static_cast<int>(srow));
        std::uint8_t* dstRow = image_->Row(static_cast<int>(dy + j));
        for (std::int64_t i = colFirst; i < colEnd; ++i) {
            std::int64_t si = (2 * i + 1) * sw / (2 * dw);
            if (mirrorX) si = sw - 1 - si;
            const std::int64_t scol = sx + si;
            if (scol < 0 || scol >= source.Width()) continue;
            Combine(dstRow + 3 * (dx + i), srcRow + 3 * scol, 3, op);
        }
    }
}

}  // namespace suite
