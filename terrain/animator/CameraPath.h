#pragma once
// The path editor's model: control points and view points laid out on a
// plan of the map, and the camera path made from them. A flight is a
// uniform cubic B-spline through 4..32 control points, each with its own
// view point; an outward panorama is a full turn of the camera on the spot
// of its one control point; an inward panorama comes only from a script.
//
// Plan positions are pixels of the editor's plan (y downwards, north at the
// top) of PlanWidth x PlanHeight; the path points are world units of the map.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/raster/Geometry.h"
#include "terrain/animator/AnimationScript.h"

namespace suite {

class TNet;

// A point on the plan or the height profile: pixels, and a height in map
// height units.
struct TPlanPoint {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::int16_t H = 0;
    friend bool operator==(const TPlanPoint&, const TPlanPoint&) = default;
};

// A view direction in world units.
struct TPathOffset {
    double X = 0;
    double Y = 0;
};

constexpr int kMaxControlPoints = 32;
// A press within this many pixels of a point (each way) hits it.
constexpr int kHitDistance = 6;

// The uniform cubic B-spline of the four values at t (0..1).
double BSplinePoint(int a, int b, int c, int d, double t);
// Steps per spline segment for a speed text, compared exactly: "Very Fast"
// 10, "Fast" 20, "Moderate" 30, "Slow" 40, any other 50.
int SpeedSteps(const std::string& speed);

inline const std::string kSpeedNames[5] = {"Very Slow", "Slow", "Moderate", "Fast", "Very Fast"};

class TCameraPath {
public:
    // --- the map and the plan ---
    // Takes the map's size, bounds and heights (the map must outlive the
    // path) and the eye distance the view targets lie at.
    void SetMap(TNet* map, int eyeDistance);
    int PlanWidth = 321;
    int PlanHeight = 321;

    // --- control and view points (1-based, as ControlCount counts) ---
    std::array<TPlanPoint, kMaxControlPoints + 1> ControlPoints{};
    std::array<TPlanPoint, kMaxControlPoints + 1> ViewPoints{};
    int ControlCount = 0;
    int Selected = 0;  // 0: none

    // --- the generated path ---
    std::vector<TPathPoint> PathPoints;  // at most kMaxPathPoints
    int PathCount() const { return static_cast<int>(PathPoints.size()); }
    // The lines of the curves drawn while generating (plan pixels).
    std::vector<std::pair<TPoint, TPoint>> ControlCurve, ViewCurve;

    // --- type and parameters ---
    std::int32_t PathType = kPathFlight;
    int MinPoints = 4;
    int MaxPoints = kMaxControlPoints;
    int Height = 500;      // above the terrain, 0..9999
    int MinHeight = 0;     // 0..9999
    std::string Speed = "Moderate";

    // A flight (4..32 points) or an outward panorama (1 point); clears the
    // points and the path.
    void SetPathType(std::int32_t type);
    // No points, no selection, no path.
    void Reset();
    // True when there are enough control points to generate.
    bool CanGenerate() const { return ControlCount >= MinPoints; }

    // Mouse on the plan. A press for a view point selects the first view
    // point within reach and moves it there; a press for a control point
    // selects and moves the first control point within reach, or adds a new
    // one (with its view point on it) while there is room. True when a
    // point was hit or added.
    bool Press(int x, int y, bool forView);
    // The first control (or view) point within reach of (x, y); 0 for none.
    int Find(int x, int y, bool forView) const;
    // Moves the selected point to (x, y), a control point taking its height.
    void MoveSelected(int x, int y, bool forView);
    // Adds a control point with its view point on it and selects it; false
    // when the path type allows no more.
    bool AddPoint(int x, int y);
    // Drags the selected point (kept on the plan); a control point takes
    // its view point along when that lies within reach of it.
    void Drag(int x, int y, bool forView);

    // The terrain height under control point k, the grid index clamped to
    // the map; a null height is -1001.
    int TerrainHeightAt(int k) const;
    // Control point k's height := the terrain under it + Height.
    void SetPointHeight(int k);

    // The height profile's range: the map's heights with room above and 50
    // units below.
    void HeightRange(int& low, int& span) const;

    // Makes the path of the path type (an inward panorama makes none).
    void Generate();
    void GenerateFlight();
    void GeneratePanorama();

    // The world position of a plan position.
    void PlanToWorld(double px, double py, double& x, double& y) const;

private:
    void AddPathPoint(const TPathOffset& offset, double px, double py);
    TPathOffset ViewDirection(double x1, double y1, double x2, double y2, const TPathOffset& kept) const;
    void SplinePath(bool isView, int steps);
    void SplineHeights(int steps);

    TNet* map_ = nullptr;
    int eyeDistance_ = 1;
    std::vector<std::pair<double, double>> planOfPoint_;  // where each path point was made
};

}  // namespace suite
