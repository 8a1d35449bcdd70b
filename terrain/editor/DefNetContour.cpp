// The contour tools: a manual contour drawn as a path of grid points, and an
// auto contour that follows a coloured line of the background picture. Both
// set the points along the path to one height, every Density-th point that
// is not at that height already, as one undo step.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Arith.h"
#include "terrain/editor/BusyScope.h"
#include "terrain/editor/DefNet.h"

namespace suite {

namespace {

constexpr TColor kWhite = RGB(255, 255, 255);
constexpr TColor kContourPen = RGB(255, 0, 0);
constexpr std::size_t kTraceLimit = 10000;
// Serves as the "no previous point" value, so the first grid point of a trace always differs from
// it.
constexpr TPoint kNoPoint{9999, 9999};

// The channels come out as signed ints, so the differences taken in ColourWithinTolerance can go
// below zero before std::abs.
int Red(TColor c) { return static_cast<int>(c & 0xFF); }
int Green(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

// Offers every grid point of the segment from a to b, stepping one along
// the longer axis; b is offered last.
template <typename Offer>
void WalkSegment(TPoint a, TPoint b, Offer offer) {
    // Leaving here on a zero-length segment also keeps the else branch below from dividing by a dy
    // of 0.
    if (a == b) return;
    const int dx = std::abs(b.X - a.X);
    const int dy = std::abs(b.Y - a.Y);
    if (dy < dx) {
        // The walk starts at the smaller X, so it may run from b back to a, and the order matters
        // because SetContourPoint counts offers. From (0,0) to (3,1), m is 0, 0, 1, 1, which
        // offers (0,0), (1,0), (2,1), (3,1) and then (3,1) once more.
        const TPoint s = a.X < b.X ? a : b;
        const TPoint e = a.X < b.X ? b : a;
        for (int l = 0; l <= dx; ++l) {
            const int m = Round32(static_cast<double>(dy) * l / dx);
            offer(s.X + l, e.Y > s.Y ? s.Y + m : s.Y - m);
        }
    } else {
        const TPoint s = a.Y < b.Y ? a : b;
        const TPoint e = a.Y < b.Y ? b : a;
        for (int l = 0; l <= dy; ++l) {
            const int m = Round32(static_cast<double>(dx) * l / dy);
            offer(e.X > s.X ? s.X + m : s.X - m, s.Y + l);
        }
    }
    offer(b.X, b.Y);
}

// True for a direct horizontal or vertical neighbour; a diagonal neighbour and the same point both
// give false.
bool Adjacent(TPoint p, TPoint q) {
    const int dx = std::abs(p.X - q.X);
    const int dy = std::abs(p.Y - q.Y);
    return (dx == 1 && dy == 0) || (dx == 0 && dy == 1);
}

void Widen(TRect& bounds, TPoint p) {
    bounds.Left = std::min(bounds.Left, p.X);
    bounds.Top = std::min(bounds.Top, p.Y);
    bounds.Right = std::max(bounds.Right, p.X);
    bounds.Bottom = std::max(bounds.Bottom, p.Y);
}

// The limits are inverted so that the first Widen takes over all four sides: the point (4,7) gives
// 4, 7, 4, 7. Bounds that were never widened keep Right below Left, which RedrawContourBounds
// reads as nothing to redraw.
constexpr TRect kEmptyBounds{9999, 9999, -1, -1};

}  // namespace

// Each channel is compared on its own and the limit is inclusive: with AutoTolerance 10, a red of
// 200 accepts 210 but not 211.
bool TDefineNet::ColourWithinTolerance(TColor a, TColor b) const {
    return std::abs(Red(a) - Red(b)) <= AutoTolerance && std::abs(Green(a) - Green(b)) <= AutoTolerance &&
           std::abs(Blue(a) - Blue(b)) <= AutoTolerance;
}

void TDefineNet::ContourMouseDown(int x, int y) {
    if (x >= ViewBitmap.Width() || y >= ViewBitmap.Height()) return;
    // A press that finds this flag set only clears it, and neither starts nor extends a path. A
    // press beyond the bitmap returns earlier and leaves the flag set.
    if (SkipNextContourDown) {
        SkipNextContourDown = false;
        return;
    }
    std::int32_t c = 0;
    std::int32_t r = 0;
    PointAtPixel(x, y, c, r);
    Canvas* canvas = GetCanvas();
    if (!ContourPending) {
        // With LastGridPoint set to the pressed point, the ContourMouseMove call below returns
        // early on the first press, so the start is not stored twice. On later presses that call
        // adds the point.
        LastGridPoint = {c, r};
        ContourPending = true;
        ClearContourPoints();
        ClearUndo();
        ContourPoints.push_back({c, r});
        if (canvas) canvas->Pen = {kContourPen, 2, PenStyle::Solid, PenMode::Copy};
    }
    ContourMouseMove(x, y);
}

void TDefineNet::ContourMouseMove(int x, int y) {
    if (!ContourPending || x >= ViewBitmap.Width() || y >= ViewBitmap.Height()) return;
    std::int32_t c = 0;
    std::int32_t r = 0;
    PointAtPixel(x, y, c, r);
    // Movement within the reach of one grid point adds nothing. A fast move may jump over points;
    // FinishContour fills such gaps through WalkSegment.
    if (TPoint{c, r} == LastGridPoint) return;
    ContourPoints.push_back({c, r});
    if (Canvas* canvas = GetCanvas()) {
        const TPoint from = GridToPixel(LastGridPoint);
        const TPoint to = GridToPixel({c, r});
        canvas->MoveTo(from.X, from.Y);
        canvas->LineTo(to.X, to.Y);
    }
    LastGridPoint = {c, r};
}

bool TDefineNet::AskContourHeight() {
    if (!HeightDialog) return false;
    PrepareHeightDialog();
    HeightDialog->SetActionsEnabled(false);
    HeightDialog->SetHeightEnabled(true);
    HeightDialog->CheckAction(haSetHeight);
    HeightDialog->SetInfo("Set contour height");
    HeightDialog->SetHeightValue(LastHeight);
    if (HeightDialog->Execute()) return true;
    // The path was drawn on the control's canvas and not in ViewBitmap, so a repaint after Cancel
    // takes it off.
    Invalidate();
    return false;
}

void TDefineNet::SetContourPoint(std::int32_t column, std::int32_t row, int& counter) {
    const std::int32_t index = PointIndex(column, row);
    TNetPoint* point = index < 0 ? nullptr : GetPoint(index);
    if (!point) return;
    // A point whose height reads as the contour height is passed over.
    const double height = HeightDialog->HeightValue();
    char wanted[32];
    char own[32];
    // The heights are compared as text because Z holds tenths here: a Z of 3 times 0.1 is not
    // exactly 0.3 as a double, yet both print as "0.3".
    if (Header.MapUnits == 2) {
        std::snprintf(wanted, sizeof wanted, "%.1f", height);
        std::snprintf(own, sizeof own, "%.1f", point->Z * 0.1);
    } else {
        std::snprintf(wanted, sizeof wanted, "%d", Round32(height));
        std::snprintf(own, sizeof own, "%d", point->Z);
    }
    if (std::string(wanted) == own) return;
    ++counter;
    // With Density 3, the third, sixth and ninth counted offers are set. The counter belongs to
    // the caller and runs on across segments; the floor of 1 avoids a modulus by zero.
    if (counter % std::max<std::int32_t>(Density, 1) != 0) return;
    // The record takes the old Z, so it must be made before ApplyHeightAction changes the point.
    PushUndo(MakeUndoRecord(column, row, point->Z, kNotRecorded));
    ApplyHeightAction(*point, haSetHeight, height, 0);
}

void TDefineNet::RedrawContourBounds(const TRect& bounds) {
    ClearContourPoints();
    if (bounds.Right >= bounds.Left) {
        // Contour points count from 0 while Redraw takes an area counted from 1, so (4,7) is
        // redrawn as (5,8).
        Redraw(false, {bounds.Left + 1, bounds.Top + 1, bounds.Right + 1, bounds.Bottom + 1});
    }
    Invalidate();
}

void TDefineNet::FinishContour() {
    // Only a path being drawn is applied: a right click or a double click
    // with no path leaves everything as it is.
    if (!ContourPending) return;
    // Cleared before the dialog opens, so that mouse moves cannot add points meanwhile and Cancel
    // ends the path too.
    ContourPending = false;
    if (!AskContourHeight()) return;
    int counter = 0;
    TRect bounds = kEmptyBounds;
    const auto offer = [&](int c, int r) { SetContourPoint(c, r, counter); };
    for (std::size_t k = 0; k < ContourPoints.size(); ++k) {
        const TPoint p = ContourPoints[k];
        Widen(bounds, p);
        if (k > 0) WalkSegment(ContourPoints[k - 1], p, offer);
        offer(p.X, p.Y);
    }
    RedrawContourBounds(bounds);
}

void TDefineNet::AutoContour(int x, int y) {
    ClearContourPoints();
    ClearUndo();
    // The trace wipes the pixels it visits, so it works on a scratch copy. Stretching the
    // background to the view's size lets the clicked x and y address the copy directly.
    TraceBitmap.Resize(ViewBitmap.Width(), ViewBitmap.Height(), kWhite);
    if (!BackgroundBitmap.Empty() && !TraceBitmap.Empty()) {
        Canvas canvas(TraceBitmap);
        canvas.StretchBlt(0, 0, TraceBitmap.Width(), TraceBitmap.Height(), BackgroundBitmap, 0, 0,
                          BackgroundBitmap.Width(), BackgroundBitmap.Height());
    }
    TraceContour(x, y);
}

void TDefineNet::TraceContour(int x, int y) {
    const int w = TraceBitmap.Width();
    const int h = TraceBitmap.Height();
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const TColor colour = TraceBitmap.Pixel(x, y);
    if (colour == kWhite) return;
    {
        // The inner block ends the busy scope before ApplyTracedContour opens the height dialog.
        BusyScope busy(OnBusy);
        TColor trail = RGB(255 - Red(colour), 255 - Green(colour), 255 - Blue(colour));
        // A black line has white as its inverse, so the trail falls back to the contour pen's red.
        if (trail == kWhite) trail = kContourPen;
        Canvas* canvas = GetCanvas();
        const auto mark = [&](int px, int py) {
            if (canvas) canvas->SetPixel(px, py, trail);
        };
        // A pixel taken is made white, and white is never followed, so each
        // pixel is taken once even when the line's colour is near white.
        const auto follows = [&](int px, int py) {
            const TColor c = TraceBitmap.Pixel(px, py);
            return c != kWhite && ColourWithinTolerance(c, colour);
        };
        // The start goes on the stack so that the trace returns to it after a dead end; a click in
        // the middle of a line is thus followed both ways.
        TracePoints.push_back({x, y});
        mark(x, y);
        TPoint last = kNoPoint;
        while (TracePoints.size() < kTraceLimit && ContourPoints.size() < kTraceLimit) {
            // A branch pixel returned to is already white, so it adds no second contour point.
            if (TraceBitmap.Pixel(x, y) != kWhite) {
                std::int32_t c = 0;
                std::int32_t r = 0;
                PointAtPixel(x, y, c, r);
                if (TPoint{c, r} != last) ContourPoints.push_back({c, r});
                last = {c, r};
            }
            TraceBitmap.SetPixel(x, y, kWhite);
            mark(x, y);
            // At an edge the step is clamped to the current pixel, which has just been made white
            // and so never matches. With w at 100, x = 96 may step to 97, but 97 stays at 97.
            const int left = x > 0 ? x - 1 : x;
            const int right = x < w - 3 ? x + 1 : x;
            const int up = y > 0 ? y - 1 : y;
            const int down = y < h - 3 ? y + 1 : y;
            const TPoint around[] = {{left, y},  {left, up},   {right, y},  {right, up},
                                     {x, up},    {right, down}, {left, down}, {x, down}};
            TPoint next{x, y};
            int matching = 0;
            for (const TPoint& p : around) {
                if (!follows(p.X, p.Y)) continue;
                if (matching == 0) next = p;
                ++matching;
            }
            // Only the first match is followed now. The current pixel is stacked so that its other
            // neighbours are tested again once this branch runs out; an empty stack ends the
            // trace.
            if (matching > 1) TracePoints.push_back({x, y});
            if (matching == 0) {
                if (TracePoints.empty()) break;
                x = TracePoints.back().X;
                y = TracePoints.back().Y;
                TracePoints.pop_back();
                continue;
            }
            x = next.X;
            y = next.Y;
        }
    }
    ClearTracePoints();
    ApplyTracedContour();
}

void TDefineNet::ApplyTracedContour() {
    if (!AskContourHeight()) return;
    int counter = 0;
    TRect bounds = kEmptyBounds;
    TPoint lastAccepted = kNoPoint;
    TPoint beforeLast = kNoPoint;
    // Thinning: a point beside one of the last two accepted points of the
    // trace is not counted on its own.
    for (const TPoint p : ContourPoints) {
        Widen(bounds, p);
        if (!Adjacent(p, lastAccepted) && !Adjacent(p, beforeLast)) {
            SetContourPoint(p.X, p.Y, counter);
            beforeLast = lastAccepted;
            lastAccepted = p;
        }
        SetContourPoint(p.X, p.Y, counter);
    }
    RedrawContourBounds(bounds);
}

}  // namespace suite
