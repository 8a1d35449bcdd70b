/*
 * Keeps the control and view points edited on the plan and turns them into camera positions and
 * targets in world units. Mouse calls change the 1-based point arrays, and a generate call throws
 * away the old path and rebuilds it from them. A flight takes three passes in a fixed order: the
 * control curve creates the path points, the view curve replaces their targets, and the height
 * curve fills in Z. The later passes find their points by counting steps alone, so all three must
 * use the same step count. Without a map, positions stay in plan pixels and terrain heights are
 * null.
 */
#include "terrain/animator/CameraPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Arith.h"
#include "terrain/core/Net.h"

namespace suite {

namespace {

// Plan points hold 16-bit values, so larger ones stop at the limit: 40000 becomes 32767 instead of
// wrapping to -25536.
std::int16_t Clamp16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

}  // namespace

// The curve runs near its points, not through them: it starts at (a + 4b + c) / 6 and ends at (b +
// 4c + d) / 6, which is where the next segment starts. The values 0, 6, 12, 18 give 6 at t = 0, 9
// at t = 0.5 and 12 at t = 1.
double BSplinePoint(int a, int b, int c, int d, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return ((-a + 3.0 * b - 3.0 * c + d) * t3 + (3.0 * a - 6.0 * b + 3.0 * c) * t2 + (-3.0 * a + 3.0 * c) * t +
            (a + 4.0 * b + c)) /
           6;
}

int SpeedSteps(const std::string& speed) {
    if (speed == "Very Fast") return 10;
    if (speed == "Fast") return 20;
    if (speed == "Moderate") return 30;
    if (speed == "Slow") return 40;
    return 50;
}

void TCameraPath::SetMap(TNet* map, int eyeDistance) {
    map_ = map;
    eyeDistance_ = eyeDistance;
}

void TCameraPath::SetPathType(std::int32_t type) {
    PathType = type;
    // Every type other than a flight gets a limit of one point. The reset follows because points
    // placed under the old type could exceed the new maximum.
    MinPoints = type == kPathFlight ? 4 : 1;
    MaxPoints = type == kPathFlight ? kMaxControlPoints : 1;
    Reset();
}

void TCameraPath::Reset() {
    Selected = 0;
    // The point arrays keep their old contents; a count of 0 puts them out of reach, and AddPoint
    // overwrites both entries before they are used again.
    ControlCount = 0;
    PathPoints.clear();
    planOfPoint_.clear();
    ControlCurve.clear();
    ViewCurve.clear();
}

int TCameraPath::Find(int x, int y, bool forView) const {
    const auto& points = forView ? ViewPoints : ControlPoints;
    for (int k = 1; k <= ControlCount; ++k) {
        const TPlanPoint& p = points[static_cast<std::size_t>(k)];
        // The reach is a square of 13 by 13 pixels, not a circle, and where points overlap the
        // lowest index wins.
        if (std::abs(x - p.X) <= kHitDistance && std::abs(y - p.Y) <= kHitDistance) return k;
    }
    return 0;
}

void TCameraPath::MoveSelected(int x, int y, bool forView) {
    if (Selected < 1 || Selected > ControlCount) return;
    TPlanPoint& p = (forView ? ViewPoints : ControlPoints)[static_cast<std::size_t>(Selected)];
    p.X = Clamp16(x);
    p.Y = Clamp16(y);
    if (!forView) SetPointHeight(Selected);
}

bool TCameraPath::AddPoint(int x, int y) {
    if (ControlCount >= MaxPoints) return false;
    ++ControlCount;
    const auto k = static_cast<std::size_t>(ControlCount);
    ControlPoints[k] = {Clamp16(x), Clamp16(y), 0};
    ViewPoints[k] = ControlPoints[k];
    Selected = ControlCount;
    // Needs the position stored and the count already raised, because TerrainHeightAt answers with
    // the null height for an index above ControlCount.
    SetPointHeight(ControlCount);
    return true;
}

bool TCameraPath::Press(int x, int y, bool forView) {
    if (const int k = Find(x, y, forView)) {
        Selected = k;
        MoveSelected(x, y, forView);
        return true;
    }
    // A view press that hits nothing adds nothing, since view points come into being only together
    // with a control point.
    return !forView && AddPoint(x, y);
}

void TCameraPath::HeightRange(int& low, int& span) const {
    const int minHeight = map_ ? map_->Header.MinHeight : 0;
    const int maxHeight = map_ ? map_->Header.MaxHeight : 0;
    // Heights from 100 to 300 give low = 50 and span = 600. The lower limit of 1 keeps the span
    // usable as a divisor even when the header's range is reversed.
    low = minHeight - 50;
    span = std::max(2 * (maxHeight - minHeight + 100), 1);
}

void TCameraPath::Drag(int x, int y, bool forView) {
    if (Selected < 1 || Selected > ControlCount) return;
    // std::clamp needs its limits in order, so the plan's size must not be negative.
    x = std::clamp(x, 0, PlanWidth);
    y = std::clamp(y, 0, PlanHeight);
    const auto k = static_cast<std::size_t>(Selected);
    if (forView) {
        ViewPoints[k].X = Clamp16(x);
        ViewPoints[k].Y = Clamp16(y);
        return;
    }
    TPlanPoint& c = ControlPoints[k];
    TPlanPoint& v = ViewPoints[k];
    // Decided before the control point moves; measured afterwards, one quick drag of more than 6
    // pixels would leave the view point behind.
    const bool takeView = std::abs(v.X - c.X) <= kHitDistance && std::abs(v.Y - c.Y) <= kHitDistance;
    c.X = Clamp16(x);
    c.Y = Clamp16(y);
    if (takeView) {
        v.X = c.X;
        v.Y = c.Y;
    }
    SetPointHeight(Selected);
}

int TCameraPath::TerrainHeightAt(int k) const {
    if (!map_ || k < 1 || k > ControlCount || PlanWidth <= 0 || PlanHeight <= 0) return kNullHeight;
    const TMapHeader& h = map_->Header;
    if (h.Columns < 1 || h.Rows < 1) return kNullHeight;
    const TPlanPoint& p = ControlPoints[static_cast<std::size_t>(k)];
    // Within the grid: a point at the plan's west or north edge takes the
    // first column or row.
    const auto c = std::clamp<std::int64_t>(Round(static_cast<double>(p.X) / PlanWidth * h.Columns), 1, h.Columns);
    const auto r = std::clamp<std::int64_t>(Round(static_cast<double>(p.Y) / PlanHeight * h.Rows), 1, h.Rows);
    // Map points are numbered from 1, row by row: column 3 of row 2 in a grid of 10 columns is
    // point 13.
    const TNetPoint* point = map_->GetPoint(static_cast<std::int32_t>(c + (r - 1) * h.Columns));
    return point ? point->Z : kNullHeight;
}

void TCameraPath::SetPointHeight(int k) {
    // Added in 64 bits and then clamped. A null terrain height is not singled out: with a Height
    // of 500 it gives -501.
    const std::int16_t h = Clamp16(std::int64_t{TerrainHeightAt(k)} + Height);
    ControlPoints[static_cast<std::size_t>(k)].H = h;
    ViewPoints[static_cast<std::size_t>(k)].H = h;
}

void TCameraPath::PlanToWorld(double px, double py, double& x, double& y) const {
    if (!map_ || PlanWidth <= 0 || PlanHeight <= 0) {
        x = px;
        y = py;
        return;
    }
    const TMapHeader& h = map_->Header;
    x = h.GridBound(0) + px / PlanWidth * h.WorldWidth;
    // Plan y grows downwards and world y upwards, so the top of the plan gets GridBound(3) and
    // lower rows are subtracted from it.
    y = h.GridBound(3) - py / PlanHeight * h.WorldHeight;
}

TPathOffset TCameraPath::ViewDirection(double x1, double y1, double x2, double y2, const TPathOffset& kept) const {
    const double d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // Two equal positions have no direction and would divide by zero, so the previous one is kept.
    if (d == 0) return kept;
    // Scales the step to the eye distance and flips y for the world: from (0, 0) to (3, 4) at eye
    // distance 100 gives (60, -80).
    return {(x2 - x1) * eyeDistance_ / d, (y1 - y2) * eyeDistance_ / d};
}

void TCameraPath::AddPathPoint(const TPathOffset& offset, double px, double py) {
    // Points beyond the buffer size are dropped silently. Both lists grow together below, so one
    // index serves for a path point and its plan position.
    if (PathCount() >= kMaxPathPoints) return;
    TPathPoint p;
    PlanToWorld(px, py, p.X, p.Y);
    // A placeholder: SplineHeights or GeneratePanorama sets the camera height later, while TargetZ
    // stays at -1.
    p.Z = -1.0;
    p.TargetX = p.X + offset.X;
    p.TargetY = p.Y + offset.Y;
    p.TargetZ = -1.0;
    PathPoints.push_back(p);
    planOfPoint_.emplace_back(px, py);
}

void TCameraPath::SplinePath(bool isView, int steps) {
    const int count = ControlCount;
    if (count < 4 || count > 16383) return;
    const auto& points = isView ? ViewPoints : ControlPoints;
    auto& curve = isView ? ViewCurve : ControlCurve;
    // The first step of a flight whose curve starts standing still looks north.
    TPathOffset offset{0, static_cast<double>(eyeDistance_)};
    std::size_t i = 0;
    // Each run of four neighbouring points makes one segment, so 5 points at 30 steps give 60 path
    // points. With 32 points at 30 steps, 870 are worked out and those past 721 are dropped from
    // the end, which leaves the earlier indexes aligned.
    for (int s = 1; s <= count - 3; ++s) {
        const TPlanPoint& a = points[static_cast<std::size_t>(s)];
        const TPlanPoint& b = points[static_cast<std::size_t>(s + 1)];
        const TPlanPoint& c = points[static_cast<std::size_t>(s + 2)];
        const TPlanPoint& d = points[static_cast<std::size_t>(s + 3)];
        auto at = [&](double t, double& x, double& y) {
            x = BSplinePoint(a.X, b.X, c.X, d.X, t);
            y = BSplinePoint(a.Y, b.Y, c.Y, d.Y, t);
        };
        double t = 0;
        double x0, y0;
        at(t, x0, y0);
        // Moved on before the loop so that each round has the start of its step in x0, y0 and the
        // end in x1, y1.
        t += 1.0 / steps;
        for (int n = 0; n < steps; ++n) {
            double x1, y1;
            at(t, x1, y1);
            curve.emplace_back(TPoint{static_cast<int>(Round(x1)), static_cast<int>(Round(y1))},
                               TPoint{static_cast<int>(Round(x0)), static_cast<int>(Round(y0))});
            if (!isView) {
                // Looks along the direction of travel for now; the view pass replaces this target.
                offset = ViewDirection(x0, y0, x1, y1, offset);
                AddPathPoint(offset, x0, y0);
            } else if (i < PathPoints.size()) {
                const auto [cx, cy] = planOfPoint_[i];
                // Aims from the camera's own plan position at the view curve one step ahead. Both
                // ends are in plan pixels, which is why the unrounded plan position was kept.
                offset = ViewDirection(cx, cy, x1, y1, offset);
                TPathPoint& p = PathPoints[i];
                p.TargetX = p.X + offset.X;
                p.TargetY = p.Y + offset.Y;
                ++i;
            }
            t += 1.0 / steps;
            x0 = x1;
            y0 = y1;
        }
    }
}

void TCameraPath::SplineHeights(int steps) {
    const int count = ControlCount;
    if (count < 4 || count > 16383) return;
    std::size_t i = 0;
    for (int s = 1; s <= count - 3; ++s) {
        const auto h = [&](int k) { return ControlPoints[static_cast<std::size_t>(k)].H; };
        double t = 0;
        for (int n = 0; n < steps && i < PathPoints.size(); ++n) {
            const double z = BSplinePoint(h(s), h(s + 1), h(s + 2), h(s + 3), t);
            // MinHeight is a floor for the camera's height itself, not a distance above the
            // terrain.
            PathPoints[i++].Z = std::max(z, static_cast<double>(MinHeight));
            t += 1.0 / steps;
        }
    }
}

void TCameraPath::GenerateFlight() {
    PathPoints.clear();
    planOfPoint_.clear();
    ControlCurve.clear();
    ViewCurve.clear();
    const int steps = SpeedSteps(Speed);
    SplinePath(false, steps);
    SplinePath(true, steps);
    SplineHeights(steps);
}

void TCameraPath::GeneratePanorama() {
    PathPoints.clear();
    planOfPoint_.clear();
    ControlCurve.clear();
    ViewCurve.clear();
    if (ControlCount < 1) return;
    const TPlanPoint c = ControlPoints[1];
    // Steps of 3 degrees clockwise from north: i = 30 looks east, i = 120 is north again, and i =
    // 121 goes one step past the full turn. The targets lie 50 units away whatever the eye
    // distance is.
    for (int i = 0; i <= 121; ++i) {
        const double a = i * 2 * std::numbers::pi / 120;
        AddPathPoint({50 * std::sin(a), 50 * std::cos(a)}, c.X, c.Y);
    }
    // Worked out again so that a Height or map changed since the point was placed takes effect.
    for (int k = 1; k <= ControlCount; ++k) SetPointHeight(k);
    // The height is added to a control point height that already holds it.
    for (TPathPoint& p : PathPoints) p.Z = Height + ControlPoints[1].H;
}

void TCameraPath::Generate() {
    if (PathType == kPathFlight) {
        GenerateFlight();
    } else if (PathType == kPathOutPanorama) {
        GeneratePanorama();
    } else {
        // An inward panorama comes only from a script: no points are made.
        PathPoints.clear();
        planOfPoint_.clear();
        ControlCurve.clear();
        ViewCurve.clear();
    }
}

}  // namespace suite
