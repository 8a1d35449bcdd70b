/*
 * Does the viewer's geometry: it turns a camera and a target into angles, builds and inverts 3 x 3
 * matrices, clips edges and polygons to the view pyramid, and works out a depth at a corner. In
 * view space the eye is at the origin and looks towards negative Z, so a point is within the side
 * planes when |X| and |Y| are at most -Z. The functions keep no state between calls. Note the
 * return values: InvertMatrix and RotationMatrix give true for failure, the edge clipper and
 * CornerDepth give true for success.
 */
#include "terrain/core/Camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace suite {

namespace {
constexpr double kRadToDeg = 180.0 / std::numbers::pi;
// Rounding can push a ratio such as h / distance just above 1, where asin and acos give NaN.
double Clamp1(double v) { return std::clamp(v, -1.0, 1.0); }
}  // namespace

void CameraAngles(const TVector3& e, const TVector3& t, double& azimuth, double& elevation, double& distance) {
    azimuth = 0;
    elevation = 0;
    const double dx = t.X - e.X, dy = t.Y - e.Y, dz = t.Z - e.Z;
    distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(distance > 0)) return;  // the eye on the target (or no number at all)
    const double h = std::sqrt(dx * dx + dy * dy);
    if (h > 0) {
        // Azimuth is the direction from the target to the eye, counted from +X towards +Y. With
        // the eye at (0, 0) and the target at (1, 1), a is 45 and the result 225. A target at (-1,
        // 0) gives 360 - 0, which the last test turns into 0.
        const double a = std::asin(Clamp1(std::fabs(dy) / h)) * kRadToDeg;
        if (t.X == e.X && t.Y > e.Y) azimuth = 270;
        else if (t.X == e.X && t.Y < e.Y) azimuth = 90;
        else if (t.X > e.X && t.Y >= e.Y) azimuth = a + 180;
        else if (t.X > e.X && t.Y < e.Y) azimuth = 180 - a;
        else if (t.X < e.X && t.Y < e.Y) azimuth = a;
        else azimuth = 360 - a;
        if (azimuth < 0) azimuth += 360;
        if (azimuth >= 360) azimuth -= 360;
    }
    // Elevation is counted from straight up: an eye right above the target has h = 0 and tilt 90,
    // giving 0; level gives 90 and right below gives 180.
    const double tilt = std::acos(Clamp1(h / distance)) * kRadToDeg;
    if (e.Z > t.Z) elevation = 90 - tilt;
    else if (e.Z < t.Z) elevation = 90 + tilt;
    else elevation = 90;
}

double DotProduct(const TVector3& a, const TVector3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

TVector3 CrossProduct(const TVector3& a, const TVector3& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

// Gauss-Jordan elimination with row pivoting on the leading n x n part; the rest of inv stays
// identity. Returns true when singular, and inv is then only partly worked out and must not be
// used.
bool InvertMatrix(const TMatrix3& m, TMatrix3& inv, int n) {
    n = std::clamp(n, 1, 3);
    TMatrix3 a = m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inv[i][j] = i == j ? 1.0 : 0.0;
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
        // A NaN pivot counts as singular too.
        if (!(std::fabs(a[pivot][k]) >= 1e-10)) return true;
        std::swap(a[pivot], a[k]);
        std::swap(inv[pivot], inv[k]);
        const double p = a[k][k];
        for (int j = 0; j < n; ++j) {
            a[k][j] /= p;
            inv[k][j] /= p;
        }
        for (int i = k + 1; i < n; ++i) {
            const double f = a[i][k];
            for (int j = 0; j < n; ++j) {
                a[i][j] -= f * a[k][j];
                inv[i][j] -= f * inv[k][j];
            }
        }
    }
    for (int k = n - 1; k > 0; --k) {
        for (int i = k - 1; i >= 0; --i) {
            const double f = a[i][k];
            for (int j = 0; j < n; ++j) {
                a[i][j] -= f * a[k][j];
                inv[i][j] -= f * inv[k][j];
            }
        }
    }
    return false;
}

bool RotationMatrix(TMatrix3& r, TMatrix3& q, double azimuth, double elevation) {
    const double a = DegToRad(azimuth);
    const double b = DegToRad(elevation);
    const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    r[0] = {-sa, ca, 0};
    r[1] = {-ca * cb, -sa * cb, sb};
    r[2] = {ca * sb, sa * sb, 0};
    return InvertMatrix(r, q, 3);
}

bool ClipEdge3D(TVector3& a, TVector3& b) {
    int ca = ClipCode3D(a);
    int cb = ClipCode3D(b);
    // Each pass moves one outside end onto a plane and codes it again. An edge can be refused
    // after its ends were changed, so a and b are usable only on true.
    for (int pass = 0; pass < 7; ++pass) {
        if (ca == 0 && cb == 0) return true;
        if (ca & cb) return false;
        const int c = ca != 0 ? ca : cb;
        TVector3 n;
        double t;
        if (c & 8) {
            t = (-a.Z - a.Y) / ((b.Y - a.Y) + (b.Z - a.Z));
            n.X = a.X + t * (b.X - a.X);
            n.Y = a.Y + t * (b.Y - a.Y);
            n.Z = -n.Y;
        } else if (c & 4) {
            t = (a.Z - a.Y) / ((b.Y - a.Y) - (b.Z - a.Z));
            n.X = a.X + t * (b.X - a.X);
            n.Y = a.Y + t * (b.Y - a.Y);
            n.Z = n.Y;
        } else if (c & 2) {
            t = (-a.Z - a.X) / ((b.X - a.X) + (b.Z - a.Z));
            n.X = a.X + t * (b.X - a.X);
            n.Y = a.Y + t * (b.Y - a.Y);
            n.Z = -n.X;
        } else if (c & 1) {
            t = (a.Z - a.X) / ((b.X - a.X) - (b.Z - a.Z));
            n.X = a.X + t * (b.X - a.X);
            n.Y = a.Y + t * (b.Y - a.Y);
            n.Z = n.X;
        }
        if (c & 16) {
            t = -a.Z / (b.Z - a.Z);
            n.X = a.X + t * (b.X - a.X);
            n.Y = a.Y + t * (b.Y - a.Y);
            n.Z = 0;
        }
        if (c == ca) {
            a = n;
            ca = ClipCode3D(a);
        } else {
            b = n;
            cb = ClipCode3D(b);
        }
    }
    return false;
}

namespace {

// How far P lies inside plane Plane of the pyramid (negative: outside).
double InsidePlane(const TVector3& p, int plane) {
    switch (plane) {
        case 1: return p.X - p.Z;
        case 2: return -p.Z - p.X;
        case 4: return p.Y - p.Z;
        case 8: return -p.Z - p.Y;
        default: return -p.Z - kNearView;
    }
}

// The point where the edge a-b crosses the plane, put onto it exactly.
TVector3 CrossPlane(const TVector3& a, double da, const TVector3& b, double db, int plane) {
    // The caller passes ends on different sides, so da - db is not 0. With da = 3 and db = -1 the
    // crossing is 0.75 of the way from a to b.
    const double t = da / (da - db);
    TVector3 n{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.Z + t * (b.Z - a.Z)};
    switch (plane) {
        case 1: n.Z = n.X; break;
        case 2: n.Z = -n.X; break;
        case 4: n.Z = n.Y; break;
        case 8: n.Z = -n.Y; break;
        default: n.Z = -kNearView; break;
    }
    return n;
}

}  // namespace

// Clips against one plane after another, swapping two buffers. Returns the new count, 0 when
// nothing is left, or -1 when the outline would exceed kMaxViewPolygon; the output arrays need
// room for that many and are not written on -1.
int ClipPolygon3D(const TVector3* in, int count, TVector3* out, int* planes, int* edges) {
    struct Point {
        TVector3 At;
        int Planes = 0;
        int Edge = -1;  // the edge of In the outline runs along from here
    };
    std::array<Point, kMaxViewPolygon> first{}, second{};
    Point* from = first.data();
    Point* to = second.data();
    if (count > kMaxViewPolygon) return -1;
    int n = std::max(count, 0);
    for (int i = 0; i < n; ++i) from[i] = {in[i], 0, i};
    // The near plane first, so that no point the others make is behind the eye.
    for (const int plane : {16, 1, 2, 4, 8}) {
        if (n == 0) break;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Point& a = from[i];
            const Point& b = from[(i + 1) % n];
            const double da = InsidePlane(a.At, plane);
            const double db = InsidePlane(b.At, plane);
            if (da >= 0) {
                if (m == kMaxViewPolygon) return -1;
                to[m++] = a;
            }
            // The new point keeps the planes both ends share, since the edge between them lies in
            // those planes.
            if ((da >= 0) != (db >= 0)) {
                if (m == kMaxViewPolygon) return -1;
                // Leaving, the outline goes on along the plane; coming back,
                // along the way it came.
                to[m++] = {CrossPlane(a.At, da, b.At, db, plane), (a.Planes & b.Planes) | plane, da >= 0 ? -1 : a.Edge};
            }
        }
        std::swap(from, to);
        n = m;
    }
    for (int i = 0; i < n; ++i) {
        out[i] = from[i].At;
        planes[i] = from[i].Planes;
        edges[i] = from[i].Edge;
    }
    return n;
}

bool CornerDepth(const TScreenVertex& i, const TScreenVertex& j, int cx, int cy, std::int16_t& depth) {
    const double e = std::fabs(double(i.X) - cx) + std::fabs(double(i.Y) - cy);
    const double g = std::fabs(double(j.X) - cx) + std::fabs(double(j.Y) - cy);
    if (e + g == 0) return false;
    const double d = std::nearbyint(e / (e + g) * i.Depth + g / (e + g) * j.Depth);
    // Also refuses NaN; converting a value outside 16 bits would be undefined. On false, depth is
    // left as it was.
    if (!(d >= -32768 && d <= 32767)) return false;
    depth = static_cast<std::int16_t>(d);
    return true;
}

}  // namespace suite
