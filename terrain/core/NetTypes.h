#pragma once
// The small records of a map: grid points, grid cells with their projected
// polygon, screen vertices, vectors and 3 x 3 matrices.
#include <array>
#include <cstdint>

namespace suite {

// A height that holds no data.
constexpr std::int16_t kNullHeight = -1001;
// The most vertices a projected cell can have: 8 clipped points plus one
// inserted view corner between each pair of them.
constexpr int kMaxCellVertices = 16;

// One grid point in world units: x east, y north, z height.
struct TNetPoint {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::int16_t Z = 0;
    friend bool operator==(const TNetPoint&, const TNetPoint&) = default;
};

// A projected vertex: pixel position and depth.
struct TScreenVertex {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::int16_t Depth = 0;
    friend bool operator==(const TScreenVertex&, const TScreenVertex&) = default;
};

// One grid cell. The four corners follow from FirstCorner and the number of
// columns (CellCorner). A cell holds no screen polygon: the renderer keeps
// the polygons of the line of cells it is drawing (TCellPolygon), so a map
// costs 16 bytes a cell whatever it is drawn at.
struct TNetCell {
    std::int32_t FirstCorner = 0;  // 1-based index of the north-west corner
    std::int16_t Terrain = 0;      // 0..23; negative hides the cell
    bool IsNull = false;           // a corner holds no height
    std::int16_t MeanHeight = kNullHeight;
    std::int16_t Aspect = -1;      // degrees; -1 when level
    std::int16_t Slope = 0;        // whole degrees
};

// The projected polygon of a cell: no vertices when nothing of it is in view.
struct TCellPolygon {
    std::int16_t VertexCount = 0;
    std::array<TScreenVertex, kMaxCellVertices> Vertices{};
};

struct TVector3 {
    double X = 0;
    double Y = 0;
    double Z = 0;
    friend bool operator==(const TVector3&, const TVector3&) = default;
};

// A grid point in view space with its clip code (0: inside the view) and,
// when it is inside and fits, its screen point (OnScreen).
struct TViewVertex {
    TVector3 View;
    int Code = 0;
    bool OnScreen = false;
    TScreenVertex Screen;
};

// Row-major: M[row][column]. A matrix times a vector takes the scalar
// product of each row with the vector.
using TMatrix3 = std::array<std::array<double, 3>, 3>;

// The point index of a cell corner: 1 north-west, 2 north-east, 3 south-east,
// 4 south-west; any other number gives the first corner. Columns is taken
// as a 16-bit value, as the map header holds it.
inline std::int32_t CellCorner(const TNetCell& cell, int corner, std::int16_t columns) {
    switch (corner) {
        case 2: return cell.FirstCorner + 1;
        case 3: return cell.FirstCorner + columns + 1;
        case 4: return cell.FirstCorner + columns;
        default: return cell.FirstCorner;
    }
}

}  // namespace suite
