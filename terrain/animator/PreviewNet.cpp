/*
 * Keeps a small net of its own, fills it with heights sampled from a larger map and draws it as
 * shaded polygons. ThinFrom rebuilds grid, cells and shapes together; Paint then sets the camera,
 * projects the cells and draws them in the order PainterOrder gives for the viewing direction.
 * Camera, target, perspective and vertical scale are not taken over by ThinFrom, so they stay as
 * last set in Header. PreviewStep and the point loop in ThinFrom must agree on how the step is
 * used.
 */
#include "terrain/animator/PreviewNet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/base/Arith.h"
#include "platform/raster/Canvas.h"
#include "terrain/animator/Landview.h"
#include "terrain/core/Camera.h"

namespace suite {

namespace {

// The radian factor the preview's light has always used.
constexpr double kPreviewRadian = 0.0174532862792735;

}  // namespace

// A longer side of 43 gives step 2 and 21 points; 44 gives step 3 and 14 points, since step 2
// would leave 22.
int PreviewStep(int columns, int rows) { return std::max({columns, rows, 0}) / (kPreviewSide + 1) + 1; }

// Cells are numbered from 1, row by row, with one column fewer than the points. For 4 x 3 points,
// quadrant 0 gives 1, 4, 2, 5, 3, 6 and quadrant 1 gives 6 down to 1.
std::vector<std::int32_t> PainterOrder(int quadrant, int columns, int rows) {
    std::vector<std::int32_t> order;
    // Fewer than two points along a side enclose no cell.
    if (columns < 2 || rows < 2) return order;
    const int cellColumns = columns - 1;
    order.reserve(static_cast<std::size_t>(cellColumns) * static_cast<std::size_t>(rows - 1));
    auto add = [&](int col, int row) { order.push_back(col + row * cellColumns); };
    switch (quadrant) {
        case 1:
            for (int r = rows - 2; r >= 0; --r)
                for (int c = columns - 1; c >= 1; --c) add(c, r);
            break;
        case 2:
            for (int c = columns - 1; c >= 1; --c)
                for (int r = 0; r <= rows - 2; ++r) add(c, r);
            break;
        case 3:
            for (int r = 0; r <= rows - 2; ++r)
                for (int c = 1; c <= columns - 1; ++c) add(c, r);
            break;
        // Takes quadrant 0 and any value outside 1 to 3.
        default:
            for (int c = 1; c <= columns - 1; ++c)
                for (int r = 0; r <= rows - 2; ++r) add(c, r);
            break;
    }
    return order;
}

TPreviewNet::TPreviewNet() {
    Header.Columns = kPreviewSide;
    Header.Rows = kPreviewSide;
    Header.WorldWidth = 1000;
    Header.WorldHeight = 1000;
    Header.ExtentUnits = 10;
    Header.UnitsPerMile = 100;
    Header.MapUnits = 0;
    Header.Perspective = 3.0;
    Header.VerticalScale = 50.0;
    Header.Camera = {500, 0, 30};
    Header.Target = {0, 0, 0};
    BuildCells(kPreviewSide, kPreviewSide);
    CreateGrid(kPreviewSide, kPreviewSide, -500, 500, -500, 500);
}

void TPreviewNet::ThinFrom(TNet& map) {
    const TMapHeader& m = map.Header;
    const int s = PreviewStep(m.Columns, m.Rows);
    // Integer division drops the points left over past the last full step.
    const int columns = m.Columns / s;
    const int rows = m.Rows / s;
    Header.Columns = static_cast<std::int16_t>(columns);
    Header.Rows = static_cast<std::int16_t>(rows);
    Header.WorldWidth = m.WorldWidth;
    Header.WorldHeight = m.WorldHeight;
    Header.ExtentUnits = m.ExtentUnits;
    Header.UnitsPerMile = m.UnitsPerMile;
    Header.MapUnits = m.MapUnits;
    Header.GridSpacing = m.GridSpacing;
    Header.LightAltitude = m.LightAltitude;
    Header.LightAzimuth = m.LightAzimuth;
    Clear();
    BuildCells(rows, columns);
    const std::int32_t u = m.UnitsPerMile;
    // Half the width, so the grid lies centred on the origin. Multiplying first keeps precision:
    // 100 * 30 / 20 is 150, while 30 / 20 first would give 100.
    const std::int32_t hx = u * m.ExtentX / 20;
    const std::int32_t hy = u * m.ExtentY / 20;
    CreateGrid(rows, columns, -hx, hx, -hy, hy);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            // Takes the last point of each step, not the first. With step 2 and 42 columns, r = c
            // = 1 reads point (2 - 1) * 42 + 2 = 44, which is row 2, column 2.
            const TNetPoint* from = map.GetPoint((r * s - 1) * m.Columns + c * s);
            TNetPoint* to = GetPoint((r - 1) * columns + c);
            if (from && to) to->Z = from->Z;
        }
    }
    // Must follow the copying of heights, or the cells would keep shapes from before it.
    CalcCellShapes();
}

int TPreviewNet::CellShade(std::int32_t index) {
    TNetCell* cell = GetCell(index);
    if (!cell) return 0;
    // Written into the cell itself, so the level mark -1 is gone after the first shading.
    if (cell->Aspect == -1) cell->Aspect = 0;
    const int d = std::abs(cell->Aspect - 225 + Header.LightAzimuth);
    const int s = std::abs(cell->Slope - Header.LightAltitude);
    // With d and s both 0 the light is 1 and the shade is Ambient; with d at 180 and s at 0 it is
    // -1 and the shade is 200 + Ambient.
    const double light = std::cos(d * kPreviewRadian) * std::cos(s * kPreviewRadian);
    std::int64_t shade;
    if (d <= 90) {
        shade = 100 - Trunc(light * 100) + Ambient;
    } else {
        shade = 100 + Trunc(light * -100) + Ambient;
    }
    return static_cast<int>(std::min<std::int64_t>(shade, 255));
}

void TPreviewNet::Paint() {
    Canvas* canvas = GetCanvas();
    if (!canvas) return;
    // With the constructor's scale 50 and extent 10, zScale below is 5, or 500 when MapUnits is 2.
    const int step = Header.MapUnits == 2 ? 100 : 1;
    double azimuth = 0, elevation = 0, distance = 0;
    CameraAngles(Header.Camera, Header.Target, azimuth, elevation, distance);
    // Coinciding camera and target give no direction to look in, so this leaves before the camera
    // is set.
    if (distance == 0) return;
    const double perspective = std::isfinite(Header.Perspective) ? Header.Perspective : 0;
    // The clamp keeps the rounded value inside an int; a perspective that is not finite has
    // already become 0.
    SetCamera(Width(), Height(), static_cast<int>(Round(std::clamp(perspective, -1e6, 1e6))), azimuth, elevation,
              distance);
    // A map whose extent is under one unit counts one, as the renderer does.
    const double zScale = Header.VerticalScale / std::max<int>(Header.ExtentUnits, 1) * step;
    // The preview's few hundred cells keep their polygons for the frame.
    std::vector<TCellPolygon> polygons(static_cast<std::size_t>(std::max<std::int32_t>(CellCounter(), 0)));
    // Cell i has its polygon at i - 1. A failed projection gets a vertex count of 0, which the
    // drawing loop skips.
    for (std::int32_t i = 1; i <= CellCounter(); ++i)
        if (!ProjectCellAt(i, distance, zScale, polygons[static_cast<std::size_t>(i - 1)]))
            polygons[static_cast<std::size_t>(i - 1)].VertexCount = 0;
    // The pen set here outlines the cells, as DrawPreviewCell replaces the brush alone.
    canvas->Brush = {RGB(255, 255, 255), BrushStyle::Solid};
    canvas->Pen = {RGB(0, 0, 0), 1, PenStyle::Solid};
    for (const std::int32_t index : PainterOrder(DrawingQuadrant(azimuth), Header.Columns, Header.Rows)) {
        const TNetCell* cell = GetCell(index);
        // The order is computed from the header's size, so indices are checked against the cells
        // that really exist.
        if (!cell || index < 1 || index > CellCounter()) continue;
        const TCellPolygon& polygon = polygons[static_cast<std::size_t>(index - 1)];
        if (polygon.VertexCount >= 1 && cell->Terrain >= 0) DrawPreviewCell(index, polygon);
    }
}

void TPreviewNet::DrawPreviewCell(std::int32_t index, const TCellPolygon& polygon) {
    // Paint has already made sure that a canvas is set; another caller must do the same.
    Canvas& canvas = *GetCanvas();
    // Squeezes shades 0 to 255 into greys 127 to 254, so the black outlines stay visible.
    const int g = CellShade(index) / 2 + 127;
    canvas.Brush = {RGB(g, g, g), BrushStyle::Solid};
    // Never more vertices than the fixed array below can hold.
    const int count = std::min<int>(polygon.VertexCount, kMaxCellVertices);
    std::array<TPoint, kMaxCellVertices> points;
    for (int i = 0; i < count; ++i) {
        const TScreenVertex& v = polygon.Vertices[static_cast<std::size_t>(i)];
        points[static_cast<std::size_t>(i)] = {v.X, v.Y};
    }
    canvas.Polygon(points.data(), static_cast<std::size_t>(count));
}

}  // namespace suite
