// The section tool: a polyline drawn across the map whose heights go to the
// section window, one sample per grid step along each segment.
#include <cmath>

#include "platform/base/Arith.h"
#include "terrain/editor/DefNet.h"

namespace suite {

namespace {

std::int32_t Message32(double value) { return Saturate<std::int32_t>(Round(value)); }

}  // namespace

// Prepares the pen that inverts pixels, so a shape drawn twice in the same place vanishes. Returns
// null when there is no canvas.
Canvas* TDefineNet::InvertingCanvas() {
    Canvas* canvas = GetCanvas();
    if (!canvas) return nullptr;
    canvas->Pen = {RGB(0, 0, 0), 1, PenStyle::Solid, PenMode::Not};
    canvas->Brush.Style = BrushStyle::Clear;
    return canvas;
}

// Draws with whatever pen is set; callers that mean to invert call InvertingCanvas first.
void TDefineNet::InvertLine(TPoint from, TPoint to) {
    if (Canvas* canvas = GetCanvas()) {
        canvas->MoveTo(from.X, from.Y);
        canvas->LineTo(to.X, to.Y);
    }
}

void TDefineNet::SendSectionRange() {
    Broadcast({WM_SECTIONYRANGE, Message32(MaxHeightLimit * 1.1), MinHeightLimit, 0});
}

// Samples the segment every Scale pixels, one grid step: at Scale 4 a segment 10 pixels long is
// read at 0, 4 and 8. SectionLength holds the pixels of the earlier segments, so distances run on
// across corners.
void TDefineNet::SampleSectionSegment() {
    if (!(Scale > 0)) return;
    const double unitsPerPixel = Header.GridSpacing / Scale;
    const int dx = ShapeEnd.X - ShapeStart.X;
    const int dy = ShapeEnd.Y - ShapeStart.Y;
    const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
    if (length == 0) return;
    // The range goes out before the samples it must hold, with 5 percent to spare.
    Broadcast({WM_SECTIONXRANGE, 0, Message32((SectionLength + length) * 1.05 * unitsPerPixel * 10), 0});
    for (int k = 0;; ++k) {
        const double t = k * Scale;
        if (t > length) break;
        const int x = Saturate<std::int32_t>(Round(ShapeStart.X + t / length * dx));
        const int y = Saturate<std::int32_t>(Round(ShapeStart.Y + t / length * dy));
        std::int32_t column = 0;
        std::int32_t row = 0;
        const TNetPoint* point = GetPoint(PointAtPixel(x, y, column, row));
        // A sample with no net point is left out, and the later ones keep their distances.
        if (!point) continue;
        Broadcast({WM_SECTIONPOINT, point->Z, Message32((SectionLength + t) * unitsPerPixel * 10), 0});
    }
    SectionLength += length;
}

void TDefineNet::SectionMouseDown(int x, int y) {
    InvertingCanvas();
    // While a section runs, a click only opens the next segment at the last end; the point and its
    // samples come on mouse-up.
    if (!SectionIdle) {
        ShapeStart = ShapeEnd;
        InvertLine(ShapeStart, {x, y});
        ShapeEnd = {x, y};
        return;
    }
    if (SkipNextSectionDown) {
        SkipNextSectionDown = false;
        return;
    }
    EraseSectionPath();
    // This must follow EraseSectionPath, which sets SectionIdle to true when it finds an old path.
    SectionIdle = false;
    SectionLength = 0;
    SendSectionRange();
    ShapeStart = ShapeEnd = {x, y};
    SectionPoints.push_back({x / Scale, y / Scale});
    DrawSectionDot({x, y});
    SampleSectionSegment();
}

void TDefineNet::SectionMouseMove(int x, int y) {
    if (SectionIdle) return;
    InvertingCanvas();
    InvertLine(ShapeStart, ShapeEnd);
    ShapeEnd = {x, y};
    InvertLine(ShapeStart, ShapeEnd);
}

void TDefineNet::SectionMouseUp() {
    // The mouse-up of the double click that ended the section adds nothing.
    if (SectionIdle) return;
    if (Canvas* canvas = GetCanvas()) canvas->Pen.Mode = PenMode::Copy;
    SectionPoints.push_back({ShapeEnd.X / Scale, ShapeEnd.Y / Scale});
    SampleSectionSegment();
}

void TDefineNet::SectionDblClick() {
    SkipNextSectionDown = true;
    SectionIdle = true;
}

void TDefineNet::DrawSectionDot(TPoint p) {
    if (Canvas* canvas = GetCanvas()) canvas->Rectangle(p.X - 1, p.Y - 1, p.X + 2, p.Y + 2);
}

// Converts the stored grid steps at the current Scale. As it inverts, a second call at the same
// Scale removes the path.
void TDefineNet::DrawSectionPath() {
    if (SectionPoints.empty() || !InvertingCanvas()) return;
    const auto pixel = [this](const TOverlayPoint& p) {
        return TPoint{Saturate<std::int32_t>(Round(p.X * Scale)), Saturate<std::int32_t>(Round(p.Y * Scale))};
    };
    DrawSectionDot(pixel(SectionPoints.front()));
    for (std::size_t k = 1; k < SectionPoints.size(); ++k) {
        InvertLine(pixel(SectionPoints[k - 1]), pixel(SectionPoints[k]));
    }
}

void TDefineNet::EraseSectionPath() {
    if (SectionPoints.empty()) return;
    SectionIdle = true;
    // Drawn once more, the path and the dot at its start go.
    DrawSectionPath();
    if (Canvas* canvas = GetCanvas()) canvas->Pen.Mode = PenMode::Copy;
    // Cleared last, because the erasing draw above still reads the points.
    SectionPoints.clear();
}

}  // namespace suite
