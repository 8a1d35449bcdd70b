#include "terrain/core/Net.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>
#include <utility>

#include "platform/base/Arith.h"
#include "terrain/core/MapErrors.h"

namespace suite {

// ---- T3DObject: points and cells -------------------------------------------

T3DObject::T3DObject() { ResetCounts(); }
T3DObject::~T3DObject() = default;

void T3DObject::ResetCounts() {
    pointCounter_ = 0;
    cellCounter_ = 0;
    spareCounter_ = 0;
}

void T3DObject::Clear() {
    cells_.clear();
    cells_.shrink_to_fit();
    points_.clear();
    points_.shrink_to_fit();
    ResetCounts();
}

void T3DObject::AddPoint(double x, double y, double z) {
    AppendPoint(TNetPoint{NarrowToInt16(Round(x)), NarrowToInt16(Round(y)), NarrowToInt16(Round(z))});
}

void T3DObject::AppendPoint(const TNetPoint& p) {
    try {
        points_.push_back(p);
    } catch (const std::bad_alloc&) {
        throw EMapMemory(kMsgMemoryAllocation);
    } catch (const std::length_error&) {
        throw EMapMemory(kMsgMemoryAllocation);
    }
    ++pointCounter_;
}

TNetPoint* T3DObject::GetPoint(std::int32_t index) {
    if (index < 1 || index > GetPointCount()) return nullptr;
    return &points_[static_cast<std::size_t>(index - 1)];
}

void T3DObject::SetPoint(std::int32_t index, const TNetPoint& point) {
    if (index < 1 || index > GetPointCount()) return;
    points_[static_cast<std::size_t>(index - 1)] = point;
}

void T3DObject::AddCell(const TNetCell& cell) {
    try {
        cells_.push_back(cell);
    } catch (const std::bad_alloc&) {
        throw EMapMemory(kMsgMemoryAllocation);
    } catch (const std::length_error&) {
        throw EMapMemory(kMsgMemoryAllocation);
    }
    ++cellCounter_;
}

void T3DObject::SetCell(std::int32_t index, const TNetCell& cell) {
    if (index < 1 || index > GetCellCount()) return;
    cells_[static_cast<std::size_t>(index - 1)] = cell;
}

TNetCell* T3DObject::GetCell(std::int32_t index) {
    if (index < 1 || index > GetCellCount()) return nullptr;
    return &cells_[static_cast<std::size_t>(index - 1)];
}

std::unique_ptr<TNetCell> T3DObject::CopyCell(std::int32_t index) {
    const TNetCell* cell = GetCell(index);
    if (!cell) return nullptr;
    return std::make_unique<TNetCell>(*cell);
}

void T3DObject::FreeCell(std::unique_ptr<TNetCell> cell) { cell.reset(); }

void T3DObject::AddGridCell(std::int32_t c1, std::int32_t, std::int32_t, std::int32_t, std::int32_t offset) {
    TNetCell cell;
    cell.FirstCorner = c1 + offset;
    cell.Terrain = 0;
    cell.IsNull = false;
    cell.MeanHeight = kNullHeight;
    cell.Aspect = -1;
    cell.Slope = 0;
    AddCell(cell);
}

std::int32_t T3DObject::GetPointCount() const { return static_cast<std::int32_t>(points_.size()); }
std::int32_t T3DObject::GetCellCount() const { return static_cast<std::int32_t>(cells_.size()); }

// ---- TNet: grid, scale and shapes ------------------------------------------

TNet::TNet() = default;
TNet::~TNet() = default;

void TNet::Clear() {
    Overlays.clear();
    Texts.clear();
    T3DObject::Clear();
}

void TNet::CalcScale() {
    // Extents must be above 0, and the scale must come out as at least one
    // world unit per mile or kilometre and fit its 16-bit field: otherwise
    // every point of the map would fall on one spot.
    if (Header.ExtentX <= 0 || Header.ExtentY <= 0) throw EMapScale(kMsgInvalidMapSize);
    const double ex = Header.ExtentX * 0.1;
    const double ey = Header.ExtentY * 0.1;
    const double e = Header.ExtentY <= Header.ExtentX ? ey : ex;
    const double unitsPerMile = std::nearbyint((Header.MapUnits == 0 ? 5280.0 : 1000.0) / e);
    if (unitsPerMile < 1 || unitsPerMile > std::numeric_limits<std::int16_t>::max()) {
        throw EMapScale(kMsgInvalidMapSize);
    }
    std::int16_t extentUnits = NarrowToInt16(Round(e));
    Header.UnitsPerMile = static_cast<std::int16_t>(unitsPerMile);
    Header.ExtentUnits = extentUnits == 0 ? 1 : extentUnits;
}

void TNet::BuildCells(int rows, int cols) {
    const std::int64_t capacity = std::int64_t{Header.Rows} * Header.Columns;
    if (capacity > 0 && capacity <= kMaxGridPoints) {
        try {
            points_.reserve(static_cast<std::size_t>(capacity));
            cells_.reserve(static_cast<std::size_t>(capacity));
        } catch (const std::bad_alloc&) {
            throw EMapMemory(kMsgMemoryAllocation);
        }
    }
    for (std::int64_t r = 1; r <= std::int64_t{rows} - 1; ++r) {
        for (std::int64_t c = 1; c <= std::int64_t{cols} - 1; ++c) {
            const std::int32_t i = Narrow<std::int32_t>((r - 1) * cols + c);
            AddGridCell(i, i + 1, i + cols + 1, i + cols, 0);
        }
    }
}

void TNet::CreateGrid(int rows, int cols, double xMin, double xMax, double yMin, double yMax) {
    const double stepX = (xMax - xMin) / cols;
    const double stepY = (yMin - yMax) / rows;
    Header.SetGridBound(0, xMin);
    Header.SetGridBound(1, yMin);
    Header.SetGridBound(2, xMax);
    Header.SetGridBound(3, yMax);
    // Every row has the same run of x values: they are rounded once, in the
    // first row, and the points of later rows reuse them.
    std::vector<std::int16_t> xs;
    xs.reserve(static_cast<std::size_t>(std::max(cols, 0)));
    double y = yMax;
    for (int r = 0; r < rows; ++r) {
        if (r == 0) {
            double x = xMin;
            for (int c = 0; c < cols; ++c) {
                AddPoint(x, y, kNullHeight);
                xs.push_back(points_.back().X);
                x += stepX;
            }
        } else {
            const std::int16_t yRounded = NarrowToInt16(Round(y));
            for (int c = 0; c < cols; ++c) AppendPoint(TNetPoint{xs[static_cast<std::size_t>(c)], yRounded, kNullHeight});
        }
        y += stepY;
    }
}

void TNet::GetMapCorner(int which, TPoint& p) const {
    const std::int32_t u = Header.UnitsPerMile;
    const std::int32_t hx = (u * Header.ExtentX) / 20;
    const std::int32_t hy = (u * Header.ExtentY) / 20;
    switch (which) {
        case 0: p = {-hx, -hy}; break;
        case 1: p = {hx, -hy}; break;
        case 2: p = {-hx, hy}; break;
        case 3: p = {hx, hy}; break;
        default: break;
    }
}

void TNet::GetMapSize(TPoint& size) const {
    TPoint a, b;
    GetMapCorner(0, a);
    GetMapCorner(3, b);
    size = {b.X - a.X, b.Y - a.Y};
}

double TNet::GetZFactor() const {
    const std::int32_t divisor = std::int32_t{Header.Columns} * Header.GridSpacing;
    if (divisor == 0) throw EMapScale(kMsgInvalidMapSize);
    return static_cast<double>(std::int32_t{Header.WorldWidth} * Header.ExtentUnits) / divisor;
}

void TNet::CellShape(const int h[4], std::int16_t& mean, std::int16_t& aspect, std::int16_t& slope,
                     bool& isNull) const {
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    isNull = false;
    int sum = 0;
    int lowest = 0, highest = 0;
    for (int k = 0; k < 4; ++k) {
        if (h[k] == kNullHeight) isNull = true;
        sum += h[k];
        if (h[k] < h[lowest]) lowest = k;
        if (h[k] > h[highest]) highest = k;
    }
    const std::int64_t m = Round(sum * 0.25);
    mean = static_cast<std::int16_t>(m);  // the mean of four 16-bit values fits
    double d[4];
    for (int k = 0; k < 4; ++k) d[k] = static_cast<double>(h[k]) - static_cast<double>(m);
    const double a = d[0] - d[2];  // north-west minus south-east
    const double b = d[1] - d[3];  // north-east minus south-west
    int base;
    if (b > 0 && a >= 0) base = 0;
    else if (b <= 0 && a > 0) base = 90;
    else if (b >= 0 && a < 0) base = 270;
    else if (b < 0 && a <= 0) base = 180;
    else base = -1;
    int result = base;
    if (a != 0 && b != 0) {
        const int t = static_cast<int>(std::trunc(std::fabs(std::atan(b / a)) * kDegrees));
        result = (b / a < 0) ? base + t : base + 90 - t;
    }
    aspect = static_cast<std::int16_t>(result);
    // A spacing of 0 would divide by zero: a rise over no run is vertical.
    const double rise = static_cast<double>(h[highest]) - h[lowest];
    double angle;
    if (Header.GridSpacing != 0) angle = std::atan(rise / Header.GridSpacing) * kDegrees;
    else angle = rise > 0 ? 90.0 : 0.0;
    slope = static_cast<std::int16_t>(std::trunc(angle));
}

void TNet::CalcCellShapes() {
    const std::int32_t count = std::min(CellCounter(), GetCellCount());
    for (std::int32_t i = 1; i <= count; ++i) {
        TNetCell* cell = GetCell(i);
        int h[4];
        for (int k = 0; k < 4; ++k) {
            const TNetPoint* p = GetPoint(CellCorner(*cell, k + 1, Header.Columns));
            h[k] = p ? p->Z : kNullHeight;
        }
        CellShape(h, cell->MeanHeight, cell->Aspect, cell->Slope, cell->IsNull);
    }
}

void TNet::TransferHeader(bool write, TStream& stream) { TransferMapHeader(Header, stream, write); }

}  // namespace suite
