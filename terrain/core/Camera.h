#pragma once
// The orbit camera: eye and target as angles, the rotation into view space
// and its inverse, and the helpers that clip a projected cell.
#include <cstdint>

#include "terrain/core/NetTypes.h"

namespace suite {

// Degrees to radians, with the constant the views have always used.
constexpr double kDegToRad = 0.017453;
inline double DegToRad(double degrees) { return degrees * kDegToRad; }

// Azimuth (counter-clockwise from +x, 0 <= a < 360), elevation (0 straight
// above, 90 level, 180 straight below) and distance of an eye looking at a
// target. An eye on the target gives 0, 0, 0; an eye straight above or
// below the target gives azimuth 0.
void CameraAngles(const TVector3& eye, const TVector3& target, double& azimuth, double& elevation, double& distance);

inline TVector3 PointToVector(const TNetPoint& p) { return {double(p.X), double(p.Y), double(p.Z)}; }
double DotProduct(const TVector3& a, const TVector3& b);
inline TVector3 MatrixMultiply(const TMatrix3& m, const TVector3& v) {
    return {m[0][0] * v.X + m[0][1] * v.Y + m[0][2] * v.Z, m[1][0] * v.X + m[1][1] * v.Y + m[1][2] * v.Z,
            m[2][0] * v.X + m[2][1] * v.Y + m[2][2] * v.Z};
}
TVector3 CrossProduct(const TVector3& a, const TVector3& b);
// Gauss-Jordan inverse of the top-left n x n part (n 1..3). True when the
// matrix is singular (a pivot below 1e-10); inv is then incomplete.
bool InvertMatrix(const TMatrix3& m, TMatrix3& inv, int n);
// The camera rotation for the angles (degrees) and its inverse; true when
// the rotation is singular (elevation 0).
bool RotationMatrix(TMatrix3& r, TMatrix3& q, double azimuth, double elevation);

// Outcodes of a view-space point against the view pyramid |x| <= -z,
// |y| <= -z, z <= 0: 1 left, 2 right, 4 below, 8 above, 16 behind.
inline int ClipCode3D(const TVector3& p) {
    int code = 0;
    if (p.X > -p.Z) code = 2;
    else if (p.X < p.Z) code = 1;
    if (p.Y > -p.Z) code |= 8;
    else if (p.Y < p.Z) code |= 4;
    if (p.Z > 0) code |= 16;
    return code;
}
// Clips the edge a-b to the view pyramid; true when part of it is visible,
// a and b then being the visible part.
bool ClipEdge3D(TVector3& a, TVector3& b);

// A polygon cut to the view pyramid is also cut at the near plane
// z = -kNearView: closer to the eye a point has no screen position that can
// be worked out.
constexpr double kNearView = 1e-6;
// The most points a cell cut to the view pyramid may have.
constexpr int kMaxViewPolygon = 32;
// Cuts the closed polygon In (Count points) to the view pyramid and its near
// plane, plane by plane: Out gets the part inside, in the same order; for
// each of its points Planes gets the planes it lies on (1 left, 2 right, 4
// below, 8 above, as ClipCode3D, and 16 the near plane; 0 for a point of
// the polygon itself) and Edges the edge of In the outline runs along from
// it (edge k from point k to point k + 1), -1 where it runs along the view's
// edge. Returns the number of points (0: nothing inside), or -1 when the
// part would have more than kMaxViewPolygon points.
int ClipPolygon3D(const TVector3* in, int count, TVector3* out, int* planes, int* edges);
// Outcodes of a screen vertex against a rectangle whose edges count as
// outside: 1 left, 2 right, 4 bottom, 8 top.
inline int ClipCode2D(const TScreenVertex& v, int left, int right, int top, int bottom) {
    int code = 0;
    if (v.X >= right) code = 2;
    else if (v.X <= left) code = 1;
    if (v.Y >= bottom) code |= 4;
    else if (v.Y <= top) code |= 8;
    return code;
}
// The depth of the view corner (cx, cy) inserted after vertex i, before
// vertex j: each vertex's depth weighted by its own distance (|dx| + |dy|)
// to the corner, as the views have always drawn it. False when both vertices
// sit on the corner or the depth does not fit 16 bits.
bool CornerDepth(const TScreenVertex& i, const TScreenVertex& j, int cx, int cy, std::int16_t& depth);
inline bool SameScreenPoint(const TScreenVertex& a, const TScreenVertex& b) { return a.X == b.X && a.Y == b.Y; }

}  // namespace suite
