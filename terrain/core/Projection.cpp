// The orbit camera of a map: SetCamera fixes the view, the projections map
// cells and points to the screen and back.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "terrain/core/Camera.h"
#include "terrain/core/Net.h"

namespace suite {

namespace {

// A screen value rounded (halves to even) into 16 bits; false when it is no
// number or does not fit. What lies within 16 bits of the range is rounded
// as nearbyint rounds it: adding and taking away 1.5 x 2^52 leaves the
// nearest whole number, halves to even.
bool ToScreen16(double v, std::int16_t& out) {
    if (!(v > -32769.0 && v < 32768.0)) return false;  // also no number
    constexpr double kWhole = 6755399441055744.0;
    const double r = (v + kWhole) - kWhole;
    if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max()) return false;
    out = static_cast<std::int16_t>(r);
    return true;
}

bool Finite(const TVector3& v) { return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z); }

}  // namespace

// What ViewPoint and ScreenOfView work out from the camera and the
// distance alone, worked out once for many points.
struct TNet::PointProjection {
    TVector3 target;
    double scaleViewX, scaleViewY;  // fx * perspective, fy * perspective
    double distance;
    double zScale;
    double scaleX, scaleY;          // view to pixels
    double halfWidth, halfHeight;   // w / 2, h / 2 as the screen takes them
};

TNet::PointProjection TNet::ProjectionFor(double distance, double zScale) const {
    const double p = Header.Perspective;
    const int w = viewWidth_, h = viewHeight_;
    return {Header.Target, fx_ * p, fy_ * p, distance, zScale, w / distance * kx_, -h / distance * ky_,
            static_cast<double>(w / 2), static_cast<double>(h / 2)};
}

inline bool TNet::ViewPointBy(const PointProjection& k, const TVector3& world, TVector3& view) const {
    const TVector3 v{world.X - k.target.X, world.Y - k.target.Y, world.Z * k.zScale - k.target.Z};
    TVector3 r = MatrixMultiply(rotation_, v);
    r.X = r.X / k.scaleViewX;
    r.Y = r.Y / k.scaleViewY;
    r.Z = (r.Z - k.distance) / focalLength_;
    view = r;
    return Finite(r);
}

inline bool TNet::ScreenBy(const PointProjection& k, const TVector3& view, TScreenVertex& screen) const {
    const double d = k.distance;
    TVector3 c = view;
    c.X *= fx_;
    c.Y *= fy_;
    c.Z = d + c.Z * focalLength_;
    const double f = d / (d - c.Z);
    c.X *= f;
    c.Y *= f;
    return ToScreen16(k.scaleX * c.X + k.halfWidth, screen.X) && ToScreen16(k.scaleY * c.Y + k.halfHeight, screen.Y) &&
           ToScreen16(c.Z, screen.Depth);
}

bool T3DObject::SetCamera(int width, int height, int focal, double azimuth, double elevation, double distance) {
    viewWidth_ = width;
    viewHeight_ = height;
    focal_ = focal <= 0 ? 1 : focal;
    const double f = focal_;
    sx_ = std::sin(std::atan(width * 0.5 / f));
    sy_ = std::sin(std::atan(height * 0.5 / f));
    focalLength_ = f;
    fx_ = f * sx_;
    fy_ = f * sy_;
    const double d = distance;
    const int hw = width / 2;
    const int hh = height / 2;
    const double xm = width / d * (-fx_) * (d / f) + hw;
    const double xp = width / d * fx_ * (d / f) + hw;
    const double ym = height / d * (-fy_) * (d / f) + hh;
    const double yp = height / d * fy_ * (d / f) + hh;
    kx_ = width / (xp - xm);
    ky_ = height / (yp - ym);
    clip_ = {0, 0, width - 1, height - 1};
    return RotationMatrix(rotation_, inverse_, azimuth, elevation);
}

bool TNet::ViewPoint(const TVector3& world, double distance, double zScale, TVector3& view) const {
    return ViewPointBy(ProjectionFor(distance, zScale), world, view);
}

bool TNet::ProjectCell(TCellPolygon& polygon, const TVector3 corners[4], double distance, double zScale) const {
    polygon.VertexCount = 0;
    TVector3 view[4];
    for (int k = 0; k < 4; ++k) {
        if (!ViewPoint(corners[k], distance, zScale, view[k])) return false;
    }
    return ProjectViewCell(polygon, view, distance);
}

bool TNet::ScreenOfView(const TVector3& view, double distance, TScreenVertex& screen) const {
    return ScreenBy(ProjectionFor(distance, 0), view, screen);
}

void TNet::PrepareViewVertex(TViewVertex& vertex, double distance) const {
    vertex.Code = ClipCode3D(vertex.View);
    vertex.OnScreen = vertex.Code == 0 && ScreenOfView(vertex.View, distance, vertex.Screen);
}

void TNet::PrepareViewVertices(const TNetPoint* const* points, std::size_t count, double distance, double zScale,
                               TViewVertex* vertices, std::uint8_t* viewed) const {
    const PointProjection k = ProjectionFor(distance, zScale);
    for (std::size_t i = 0; i < count; ++i) {
        TViewVertex& vertex = vertices[i];
        viewed[i] = points[i] != nullptr && ViewPointBy(k, PointToVector(*points[i]), vertex.View);
        if (!viewed[i]) continue;
        vertex.Code = ClipCode3D(vertex.View);
        vertex.OnScreen = vertex.Code == 0 && ScreenBy(k, vertex.View, vertex.Screen);
    }
}

bool TNet::ProjectViewCell(TCellPolygon& polygon, const TViewVertex* const corners[4], double distance) const {
    // Four corners inside the view: every edge is kept whole, so the
    // polygon is made of the corners' own screen points.
    if (corners[0]->OnScreen && corners[1]->OnScreen && corners[2]->OnScreen && corners[3]->OnScreen) {
        // As FinishPolygon keeps them: the corners from the second on, each
        // unless it repeats the last one kept (the first corner to begin
        // with); when all are inside the clip rectangle that is the polygon.
        const TScreenVertex* order[4] = {&corners[1]->Screen, &corners[2]->Screen, &corners[3]->Screen,
                                         &corners[0]->Screen};
        const TScreenVertex* previous = &corners[0]->Screen;
        int kept = 0;
        bool inside = true;
        for (const TScreenVertex* v : order) {
            if (SameScreenPoint(*v, *previous)) continue;
            inside = inside && ClipCode2D(*v, clip_.Left, clip_.Right, clip_.Top, clip_.Bottom) == 0;
            polygon.Vertices[static_cast<std::size_t>(kept++)] = *v;
            previous = v;
        }
        if (kept > 0 && inside) {
            polygon.VertexCount = static_cast<std::int16_t>(kept);
            return true;
        }
        polygon.VertexCount = 0;
        const TScreenVertex screen[8] = {corners[0]->Screen, corners[1]->Screen, corners[1]->Screen,
                                         corners[2]->Screen, corners[2]->Screen, corners[3]->Screen,
                                         corners[3]->Screen, corners[0]->Screen};
        return FinishPolygon(polygon, screen, 8);
    }
    const TVector3 view[4] = {corners[0]->View, corners[1]->View, corners[2]->View, corners[3]->View};
    return ProjectViewCell(polygon, view, distance);
}

bool TNet::ProjectViewCell(TCellPolygon& polygon, const TVector3 view[4], double distance) const {
    polygon.VertexCount = 0;
    // A cell partly out of view is drawn as the visible parts of its edges,
    // joined along the edge of the picture, a corner of the picture put in
    // between two parts on neighbouring sides (FinishPolygon).
    TVector3 clipped[8];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        TVector3 a = view[k], b = view[(k + 1) % 4];
        if (ClipEdge3D(a, b)) {
            clipped[count++] = a;
            clipped[count++] = b;
        }
    }
    bool done = true;
    int corners = 0;
    if (count > 0) {
        TScreenVertex screen[8];
        for (int i = 0; i < count && done; ++i) done = ScreenOfView(clipped[i], distance, screen[i]);
        done = done && FinishPolygon(polygon, screen, count, &corners);
    }

    // Where the cell runs on past two corners of the picture between two of
    // its edges (the ground under a low eye, from one side of the picture
    // round its lower edge to the other), all round it, up to the eye, or
    // over a corner of the picture that the outline did not put in (a part
    // of an edge ending in the picture's corner), that outline leaves out
    // part of the cell: such a cell is cut to the view whole. (A part of
    // fewer than three points covers nothing either way.)
    const int c0 = ClipCode3D(view[0]), c1 = ClipCode3D(view[1]), c2 = ClipCode3D(view[2]), c3 = ClipCode3D(view[3]);
    if ((c0 | c1 | c2 | c3) == 0 || (c0 & c1 & c2 & c3) != 0) return done;
    TVector3 part[kMaxViewPolygon];
    int planes[kMaxViewPolygon], edges[kMaxViewPolygon];
    const int parts = ClipPolygon3D(view, 4, part, planes, edges);
    if (parts < 3 || (done && !OutlineLeavesOut(planes, parts, corners))) return done;

    // Where an edge comes into view and where it leaves, the part takes the
    // ends of the edge's visible part as the cell beside it has them (it goes
    // along the edge the other way), so that the two meet without a crack:
    // a point on the view's edge can land on either side of a pixel boundary.
    TVector3 ends[4][2];
    bool seen[4];
    for (int k = 0; k < 4; ++k) {
        ends[k][0] = view[k];
        ends[k][1] = view[(k + 1) % 4];
        seen[k] = ClipEdge3D(ends[k][1], ends[k][0]);
    }
    int cameAlong = edges[parts - 1];
    for (int i = 0; i < parts; ++i) {
        const int along = edges[i];
        if (planes[i] != 0 && (planes[i] & 16) == 0) {
            if (along >= 0 && seen[along]) {
                part[i] = ends[along][0];
            } else if (along < 0 && cameAlong >= 0 && seen[cameAlong]) {
                part[i] = ends[cameAlong][1];
            }
        }
        cameAlong = along;
    }
    TCellPolygon whole;
    if (!ProjectViewPart(whole, part, parts, distance)) return done;
    polygon = whole;
    return true;
}

bool TNet::OutlineLeavesOut(const int* planes, int count, int outlineCorners) {
    bool ownEdge = false;
    for (int i = 0; i < count; ++i) {
        const int a = planes[i];
        const int b = planes[(i + 1) % count];
        if ((a & 16) != 0) return true;
        if ((a & b) == 0) ownEdge = true;
        // Two corners of the pyramid one after the other: a run along the
        // picture's edge past two of its corners.
        const bool corner = std::popcount(static_cast<unsigned>(a)) >= 2;
        if (corner && std::popcount(static_cast<unsigned>(b)) >= 2) return true;
        if (corner && (outlineCorners & PictureCornerBit(a)) == 0) return true;
    }
    return !ownEdge;
}

int TNet::PictureCornerBit(int code) {
    switch (code) {
        case 5: return 1;   // left, bottom
        case 6: return 2;   // right, bottom
        case 9: return 4;   // left, top
        case 10: return 8;  // right, top
        default: return 0;
    }
}

bool TNet::ProjectViewPart(TCellPolygon& polygon, const TVector3* part, int count, double distance) const {
    polygon.VertexCount = 0;
    TScreenVertex screen[kMaxViewPolygon];
    for (int i = 0; i < count; ++i) {
        if (!ScreenOfView(part[i], distance, screen[i])) return false;
    }
    // The part holds the corners of the picture it reaches; only repeats go.
    int kept = 0;
    const TScreenVertex* previous = &screen[count - 1];
    for (int i = 0; i < count; ++i) {
        if (SameScreenPoint(screen[i], *previous)) continue;
        if (kept == kMaxCellVertices) return false;
        polygon.Vertices[static_cast<std::size_t>(kept++)] = screen[i];
        previous = &screen[i];
    }
    if (kept == 0) polygon.Vertices[static_cast<std::size_t>(kept++)] = screen[0];
    polygon.VertexCount = static_cast<std::int16_t>(kept);
    return true;
}

bool TNet::FinishPolygon(TCellPolygon& polygon, const TScreenVertex* screen, int count, int* corners) const {
    // Points that repeat the previous kept point (the last one to begin with)
    // go; a polygon of one repeated point keeps that point.
    TScreenVertex kept[8];
    int keptCount = 0;
    TScreenVertex previous = screen[count - 1];
    for (int i = 0; i < count; ++i) {
        if (SameScreenPoint(screen[i], previous)) continue;
        kept[keptCount++] = screen[i];
        previous = screen[i];
    }
    if (keptCount == 0) kept[keptCount++] = screen[0];

    // Where the polygon passes around a corner of the view, the corner goes
    // in, with a depth weighted from its two neighbours. A polygon whose
    // points all lie inside passes no corner.
    const int left = clip_.Left, top = clip_.Top, right = clip_.Right, bottom = clip_.Bottom;
    int codes[8];
    bool inside = true;
    for (int i = 0; i < keptCount; ++i) {
        codes[i] = ClipCode2D(kept[i], left, right, top, bottom);
        inside = inside && codes[i] == 0;
    }
    if (inside) {
        for (int i = 0; i < keptCount; ++i) polygon.Vertices[static_cast<std::size_t>(i)] = kept[i];
        polygon.VertexCount = static_cast<std::int16_t>(keptCount);
        return true;
    }
    int n = 0;
    auto append = [&](const TScreenVertex& v) {
        if (n >= kMaxCellVertices) return false;
        polygon.Vertices[static_cast<std::size_t>(n++)] = v;
        return true;
    };
    for (int i = 0; i < keptCount; ++i) {
        const TScreenVertex& a = kept[i];
        const TScreenVertex& b = kept[(i + 1) % keptCount];
        if (!append(a)) {
            n = 0;
            break;
        }
        const int ca = codes[i];
        const int cb = codes[(i + 1) % keptCount];
        if (ca == 0 || cb == 0 || ca == cb) continue;
        int cx, cy;
        switch (ca | cb) {
            case 9: cx = left; cy = top; break;
            case 10: cx = right; cy = top; break;
            case 5: cx = left; cy = bottom; break;
            case 6: cx = right; cy = bottom; break;
            default: continue;
        }
        if (corners) *corners |= PictureCornerBit(ca | cb);
        TScreenVertex corner;
        if (!ToScreen16(cx, corner.X) || !ToScreen16(cy, corner.Y) || !CornerDepth(a, b, cx, cy, corner.Depth) ||
            !append(corner)) {
            n = 0;
            break;
        }
    }
    if (n == 0) return false;
    polygon.VertexCount = static_cast<std::int16_t>(n);
    return true;
}

bool TNet::ProjectCellAt(std::int32_t index, double distance, double zScale, TCellPolygon& polygon) {
    polygon.VertexCount = 0;
    TNetCell* cell = GetCell(index);
    if (!cell) return true;
    TVector3 corners[4];
    for (int k = 0; k < 4; ++k) {
        const TNetPoint* p = GetPoint(CellCorner(*cell, k + 1, Header.Columns));
        if (!p) return false;
        corners[k] = PointToVector(*p);
    }
    return ProjectCell(polygon, corners, distance, zScale);
}

void TNet::ProjectCellCentre(std::int32_t index, TVector3& screen, double distance, double zScale) {
    const TNetCell* cell = GetCell(index);
    if (!cell) return;
    TVector3 m;
    for (int k = 0; k < 4; ++k) {
        const TNetPoint* p = GetPoint(CellCorner(*cell, k + 1, Header.Columns));
        if (!p) return;
        m.X += p->X;
        m.Y += p->Y;
        m.Z += p->Z;
    }
    m.X /= 4;
    m.Y /= 4;
    m.Z /= 4;
    const double d = distance;
    const TVector3& t = Header.Target;
    TVector3 r = MatrixMultiply(rotation_, {m.X - t.X, m.Y - t.Y, m.Z * zScale - t.Z});
    const double f = d / (d - r.Z);
    r.X *= f;
    r.Y *= f;
    screen.X = std::trunc(viewWidth_ / d * kx_ * r.X + viewWidth_ / 2);
    screen.Y = std::trunc(-viewHeight_ / d * ky_ * r.Y + viewHeight_ / 2);
    screen.Z = std::nearbyint(r.Z);
}

int TNet::ProjectedHeight(std::int32_t index, double distance, double zScale, double height) {
    const TNetCell* cell = GetCell(index);
    if (!cell) return 0;
    const TNetPoint* p = GetPoint(cell->FirstCorner);
    if (!p) return 0;
    const double d = distance;
    const TVector3& t = Header.Target;
    const TVector3 base{p->X - t.X, p->Y - t.Y, p->Z * zScale - t.Z};
    const TVector3 top{base.X, base.Y, base.Z + height};
    auto screenY = [&](const TVector3& v) {
        const TVector3 r = MatrixMultiply(rotation_, v);
        return std::nearbyint(-viewHeight_ / d * ky_ * (d / (d - r.Z)) * r.Y + viewHeight_ / 2);
    };
    const double difference = std::fabs(screenY(base) - screenY(top));
    if (!std::isfinite(difference)) return 0;
    if (difference > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(difference);
}

void TNet::ScreenToWorld(const TScreenVertex& vertex, TVector3& world, double distance, double zScale) const {
    const double d = distance;
    const double p = Header.Perspective;
    const TVector3& t = Header.Target;
    double x = (vertex.X - viewWidth_ / 2) / (viewWidth_ / d * kx_);
    double y = (vertex.Y - viewHeight_ / 2) / (-viewHeight_ / d * ky_);
    const double z = vertex.Depth;
    const double f = d / (d - z);
    x = x / f * p;
    y = y / f * p;
    const TVector3 w = MatrixMultiply(inverse_, {x, y, z});
    world = {w.X + t.X, w.Y + t.Y, (w.Z + t.Z) / zScale};
}

}  // namespace suite
