/*
 * Scales overlay points to pixels and strokes them on a canvas, creates the objects by kind
 * number, and supplies line-crossing and colour-sampling arithmetic. A Draw call brackets its
 * strokes with SelectPen and RestorePen, so the canvas gets its own pen and brush back even when
 * the point count rules out drawing. The geometry functions keep no state; IntersectionRatio
 * builds on LineIntersection.
 */
#include "terrain/core/GraphObj.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Arith.h"

namespace suite {

// ---------------------------------------------------------------- objects

int TGraphObject::ToPixel(double scale, double value) {
    const double v = scale * value;
    if (!std::isfinite(v)) return 0;
    // Limited before the cast, because converting a double beyond int's range is undefined; 1.0e9
    // still fits a 32-bit int.
    return static_cast<int>(Round(std::clamp(v, -1.0e9, 1.0e9)));
}

void TGraphObject::SelectPen(Canvas& canvas) {
    // There is one saved slot per object, so a second SelectPen before RestorePen would overwrite
    // the canvas's own pen with this object's.
    savedPen_ = canvas.Pen;
    savedBrush_ = canvas.Brush;
    canvas.Pen = CanvasPen{Colour, std::max<int>(PenWidth, 1), PenStyle::Solid};
    canvas.Brush.Style = BrushStyle::Clear;
}

void TGraphObject::RestorePen(Canvas& canvas) {
    canvas.Pen = savedPen_;
    canvas.Brush = savedBrush_;
}

void TGraphObject::Draw(Canvas& canvas, double) {
    SelectPen(canvas);
    RestorePen(canvas);
}

void TGraphEllipse::Draw(Canvas& canvas, double scale) {
    SelectPen(canvas);
    if (Points.size() == 2) {
        canvas.Ellipse(ToPixel(scale, Points[0].X), ToPixel(scale, Points[0].Y), ToPixel(scale, Points[1].X),
                       ToPixel(scale, Points[1].Y));
    }
    RestorePen(canvas);
}

void TGraphLine::Draw(Canvas& canvas, double scale) {
    SelectPen(canvas);
    if (Points.size() == 2) {
        canvas.MoveTo(ToPixel(scale, Points[0].X), ToPixel(scale, Points[0].Y));
        canvas.LineTo(ToPixel(scale, Points[1].X), ToPixel(scale, Points[1].Y));
    }
    RestorePen(canvas);
}

void TGraphPen::Draw(Canvas& canvas, double scale) {
    SelectPen(canvas);
    if (!Points.empty()) {
        canvas.MoveTo(ToPixel(scale, Points[0].X), ToPixel(scale, Points[0].Y));
        // The first LineTo ends where MoveTo began; the later points then continue from there.
        for (const TOverlayPoint& p : Points) canvas.LineTo(ToPixel(scale, p.X), ToPixel(scale, p.Y));
    }
    RestorePen(canvas);
}

void TGraphSpot::Draw(Canvas& canvas, double scale) {
    SelectPen(canvas);
    if (!Points.empty()) {
        // Scaled before the arms are added, so the cross keeps its size at every scale: x = 10 is
        // drawn from 6 up to, but not including, 15.
        const double x = scale * Points[0].X;
        const double y = scale * Points[0].Y;
        // Lines leave out their last pixel, so each arm reaches 4 pixels.
        canvas.MoveTo(ToPixel(1.0, x - 4), ToPixel(1.0, y));
        canvas.LineTo(ToPixel(1.0, x + 5), ToPixel(1.0, y));
        canvas.MoveTo(ToPixel(1.0, x), ToPixel(1.0, y - 4));
        canvas.LineTo(ToPixel(1.0, x), ToPixel(1.0, y + 5));
    }
    RestorePen(canvas);
}

std::unique_ptr<TGraphObject> MakeGraphObject(std::uint8_t kind) {
    std::unique_ptr<TGraphObject> object;
    switch (kind) {
        case gkEllipse: object = std::make_unique<TGraphEllipse>(); break;
        case gkLine: object = std::make_unique<TGraphLine>(); break;
        case gkSpot: object = std::make_unique<TGraphSpot>(); break;
        default: object = std::make_unique<TGraphPen>(); break;
    }
    // Replaces the constructor's Kind, so an unknown 7 becomes a pen that WriteOverlay still
    // stores as 7.
    object->Kind = kind;
    return object;
}

// --------------------------------------------------------------- geometry

bool LineIntersection(TRealPoint p1, TRealPoint p2, TRealPoint p3, TRealPoint p4, TRealPoint& r) {
    const double d = (p4.Y - p3.Y) * (p2.X - p1.X) - (p4.X - p3.X) * (p2.Y - p1.Y);
    if (d == 0) {
        // R is set here too because IntersectionRatio ignores the result; parallel lines give it a
        // ratio just under 20.
        r = {p3.X + 20 * (p4.X - p3.X), p3.Y + 20 * (p4.Y - p3.Y)};
        return false;
    }
    // U is the fraction of the way from P3 to P4: (0,0)-(2,2) against (0,2)-(2,0) gives -4 / -8 =
    // 0.5, hence (1,1).
    const double u = ((p3.X - p1.X) * (p2.Y - p1.Y) - (p3.Y - p1.Y) * (p2.X - p1.X)) / d;
    r = {p3.X + u * (p4.X - p3.X), p3.Y + u * (p4.Y - p3.Y)};
    return true;
}

double IntersectionRatio(TRealPoint p1, TRealPoint p2, TRealPoint p3, TRealPoint p4) {
    TRealPoint r;
    LineIntersection(p1, p2, p3, p4, r);
    const double along = (p3.X - r.X) * (p3.X - r.X) + (p3.Y - r.Y) * (p3.Y - r.Y);
    // The 0.1 keeps the divisor above zero when P3 equals P4. Being a root of squares, the ratio
    // doesn't tell on which side of P3 the lines meet.
    const double length = (p4.X - p3.X) * (p4.X - p3.X) + (p4.Y - p3.Y) * (p4.Y - p3.Y) + 0.1;
    return std::sqrt(along / length);
}

TColor BilinearPixel(const Image24& bitmap, double x, double y) {
    if (bitmap.Empty()) return 0xFFFFFF;
    if (!std::isfinite(x)) x = 0;
    if (!std::isfinite(y)) y = 0;
    const int lastX = bitmap.Width() - 1, lastY = bitmap.Height() - 1;
    const int x0 = static_cast<int>(std::clamp(std::trunc(x), 0.0, static_cast<double>(lastX)));
    const int y0 = static_cast<int>(std::clamp(std::trunc(y), 0.0, static_cast<double>(lastY)));
    const int x1 = std::min(x0 + 1, lastX);
    const int y1 = std::min(y0 + 1, lastY);
    // The share of the right-hand and lower neighbours; at the last column
    // or row there is no neighbour and the pixel itself takes the whole
    // weight, so the weights always add up to 1.
    const double fx = x1 == x0 ? 0.0 : std::clamp(x - x0, 0.0, 1.0);
    const double fy = y1 == y0 ? 0.0 : std::clamp(y - y0, 0.0, 1.0);
    const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    const TColor c00 = bitmap.PixelAt(x0, y0), c10 = bitmap.PixelAt(x1, y0);
    const TColor c01 = bitmap.PixelAt(x0, y1), c11 = bitmap.PixelAt(x1, y1);
    const auto channel = [&](unsigned (*get)(TColor)) {
        // Each product loses its fraction before the sum, so four pixels of 255 at fx = fy = 0.5
        // give 4 x 63 = 252.
        const double sum = std::trunc(get(c00) * w00) + std::trunc(get(c10) * w10) + std::trunc(get(c01) * w01) +
                           std::trunc(get(c11) * w11);
        return static_cast<unsigned>(std::clamp(sum, 0.0, 255.0));
    };
    return RGB(channel(GetRValue), channel(GetGValue), channel(GetBValue));
}

}  // namespace suite
