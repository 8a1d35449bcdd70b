#pragma once
// Overlay drawing objects of a map (ellipses, lines, free-hand pen paths and
// spot markers) and the small geometry routines the texture mapping uses.
//
// Overlay units are grid intervals from the map's north-west corner: x from
// 0 at the west edge to Columns - 1, y from 0 at the north edge to Rows - 1.
// Drawing at scale S (pixels per grid interval) puts the point (x, y) at the
// pixel (Round(S x), Round(S y)).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/Canvas.h"
#include "platform/raster/Colour.h"
#include "platform/raster/Image24.h"

namespace suite {

struct TOverlayPoint {
    double X = 0;
    double Y = 0;
    friend bool operator==(const TOverlayPoint&, const TOverlayPoint&) = default;
};

enum TGraphKind : std::uint8_t { gkEllipse = 0, gkLine = 1, gkPen = 2, gkSpot = 3 };

class TGraphObject {
public:
    TGraphObject() { Text.fill(' '); }
    virtual ~TGraphObject() = default;

    std::uint8_t Kind = gkEllipse;
    std::array<double, 4> Bounds{};  // left, top, right, bottom in overlay units
    TColor Colour = 0;               // pen colour
    std::uint8_t PenWidth = 0;       // pixels, not scaled
    std::array<char, 16> Text{};     // blank-filled; carried in the map file
    std::vector<TOverlayPoint> Points;

    // A solid pen of PenWidth and Colour and no brush, keeping the
    // canvas's own pen and brush for RestorePen.
    virtual void SelectPen(Canvas& canvas);
    // Draws the object at scale S (pixels per overlay unit).
    virtual void Draw(Canvas& canvas, double scale);
    virtual void RestorePen(Canvas& canvas);

protected:
    // Overlay units to a pixel coordinate, limited to what a canvas takes.
    static int ToPixel(double scale, double value);

private:
    CanvasPen savedPen_;
    CanvasBrush savedBrush_;
};

// The ellipse bounded by the rectangle from point 0 to point 1 (outline
// only); exactly two points, otherwise nothing.
class TGraphEllipse : public TGraphObject {
public:
    TGraphEllipse() { Kind = gkEllipse; }
    void Draw(Canvas& canvas, double scale) override;
};

// A line from point 0 to point 1; exactly two points, otherwise nothing.
class TGraphLine : public TGraphObject {
public:
    TGraphLine() { Kind = gkLine; }
    void Draw(Canvas& canvas, double scale) override;
};

// A polyline through every point, starting with a line to the first point.
class TGraphPen : public TGraphObject {
public:
    TGraphPen() { Kind = gkPen; }
    void Draw(Canvas& canvas, double scale) override;
};

// A cross at point 0 with arms of 4 pixels on each side.
class TGraphSpot : public TGraphObject {
public:
    TGraphSpot() { Kind = gkSpot; }
    void Draw(Canvas& canvas, double scale) override;
};

// The object class for a kind read from a map file: 0 ellipse, 1 line,
// 2 pen, 3 spot, any other kind a pen that keeps the kind's number.
std::unique_ptr<TGraphObject> MakeGraphObject(std::uint8_t kind);

struct TRealPoint {
    double X = 0;
    double Y = 0;
    friend bool operator==(const TRealPoint&, const TRealPoint&) = default;
};

inline TRealPoint RealPoint(double x, double y) { return {x, y}; }

// Where the unbounded lines P1-P2 and P3-P4 meet. Parallel lines give false
// and R = P3 + 20 (P4 - P3).
bool LineIntersection(TRealPoint p1, TRealPoint p2, TRealPoint p3, TRealPoint p4, TRealPoint& r);

// Distance from P3 to the meeting point relative to the length of P3-P4.
double IntersectionRatio(TRealPoint p1, TRealPoint p2, TRealPoint p3, TRealPoint p4);

// The bilinear sample of the image at (X, Y). Coordinates beyond the first
// or last column or row sample the edge pixel; the four weights always add
// up to 1. An empty image gives white.
TColor BilinearPixel(const Image24& bitmap, double x, double y);

}  // namespace suite
