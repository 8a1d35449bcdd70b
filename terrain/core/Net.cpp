#include "terrain/core/Net.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <numbers>
#include <system_error>
#include <thread>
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

namespace {

// Resizes a list of the map by Count elements left for the caller to write
// and gives the first of them.
template <typename List>
auto AppendUnfilled(List& list, std::size_t count) {
    const std::size_t first = list.size();
    try {
        list.resize(first + count);
    } catch (const std::bad_alloc&) {
        throw EMapMemory(kMsgMemoryAllocation);
    } catch (const std::length_error&) {
        throw EMapMemory(kMsgMemoryAllocation);
    }
    return list.data() + first;
}

}  // namespace

TNetPoint* T3DObject::AppendUnfilledPoints(std::size_t count) {
    TNetPoint* first = AppendUnfilled(points_, count);
    pointCounter_ += static_cast<std::int32_t>(count);
    return first;
}

TNetCell* T3DObject::AppendUnfilledCells(std::size_t count) {
    TNetCell* first = AppendUnfilled(cells_, count);
    cellCounter_ += static_cast<std::int32_t>(count);
    return first;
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

void TNet::ReserveGrid() {
    const std::int64_t capacity = std::int64_t{Header.Rows} * Header.Columns;
    if (capacity <= 0 || capacity > kMaxGridPoints) return;
    try {
        points_.reserve(static_cast<std::size_t>(capacity));
        cells_.reserve(static_cast<std::size_t>(capacity));
    } catch (const std::bad_alloc&) {
        throw EMapMemory(kMsgMemoryAllocation);
    }
}

void TNet::BuildCells(int rows, int cols) {
    ReserveGrid();
    if (rows < 2 || cols < 2) return;
    (void)Narrow<std::int32_t>((std::int64_t{rows} - 2) * cols + cols - 1);  // the last first corner fits
    const std::int64_t count = (std::int64_t{rows} - 1) * (std::int64_t{cols} - 1);
    FillGridCells(AppendUnfilledCells(static_cast<std::size_t>(count)), rows, cols, {}, false);
}

namespace {

// Every field of a cell, written one by one: a record put together first
// and then copied whole makes the processor wait for its parts.
void WriteCell(TNetCell& cell, std::int32_t firstCorner, std::int16_t terrain, bool isNull, std::int16_t mean,
               std::int16_t aspect, std::int16_t slope) {
    cell.FirstCorner = firstCorner;
    cell.Terrain = terrain;
    cell.IsNull = isNull;
    cell.MeanHeight = mean;
    cell.Aspect = aspect;
    cell.Slope = slope;
}

}  // namespace

void TNet::FillGridCells(TNetCell* cells, int rows, int cols, std::span<const std::uint8_t> codes, bool shaped) {
    if (rows < 2 || cols < 2) return;
    if (shaped) {
        const std::size_t grid = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
        TCellShaper::ShapeGrid(points_.data() + (points_.size() - grid), rows, cols, cells, Header.GridSpacing, codes);
        return;
    }
    // Terrain from the codes given, no shape yet.
    const std::size_t known = codes.size() / 2;
    std::size_t i = 0;
    for (std::int32_t r = 1; r <= rows - 1; ++r) {
        const std::int32_t rowStart = (r - 1) * cols;
        for (std::int32_t c = 1; c <= cols - 1; ++c, ++i) {
            // The code may lie in the cells' memory ahead of this cell.
            const std::int16_t terrain = i < known ? StoredInt16(codes.data(), i) : std::int16_t{0};
            WriteCell(cells[i], rowStart + c, terrain, false, kNullHeight, -1, 0);
        }
    }
}

void TNet::CreateGrid(int rows, int cols, double xMin, double xMax, double yMin, double yMax) {
    const TGridLines lines = SetGridBounds(rows, cols, xMin, xMax, yMin, yMax);
    FillGridPoints(AppendUnfilledPoints(lines.Xs.size() * lines.Ys.size()), lines, {});
}

TNet::TGridLines TNet::SetGridBounds(int rows, int cols, double xMin, double xMax, double yMin, double yMax) {
    const double stepX = (xMax - xMin) / cols;
    const double stepY = (yMin - yMax) / rows;
    Header.SetGridBound(0, xMin);
    Header.SetGridBound(1, yMin);
    Header.SetGridBound(2, xMax);
    Header.SetGridBound(3, yMax);
    TGridLines lines;
    if (rows <= 0 || cols <= 0) return lines;
    // Every row has the same run of x values and every point of a row the
    // same y: they are rounded once.
    lines.Xs.resize(static_cast<std::size_t>(cols));
    lines.Ys.resize(static_cast<std::size_t>(rows));
    double x = xMin;
    for (std::int16_t& rounded : lines.Xs) {
        rounded = NarrowToInt16(Round(x));
        x += stepX;
    }
    double y = yMax;
    for (std::int16_t& rounded : lines.Ys) {
        rounded = NarrowToInt16(Round(y));
        y += stepY;
    }
    return lines;
}

void TNet::FillGridPoints(TNetPoint* grid, const TGridLines& lines, std::span<const std::uint8_t> heights) {
    const std::size_t width = lines.Xs.size();
    const std::size_t known = heights.size() / 2;
    TNetPoint* point = grid;
    std::size_t i = 0;
    for (const std::int16_t rowY : lines.Ys) {
        const std::size_t end = i + width;
        // The run of this row that takes stored heights, then the rest.
        const std::size_t stored = std::clamp(known, i, end);
        for (std::size_t c = 0; i < stored; ++i, ++c, ++point) {
            const std::int16_t z = StoredInt16(heights.data(), i);
            point->X = lines.Xs[c];
            point->Y = rowY;
            point->Z = z;
        }
        for (std::size_t c = width - (end - i); i < end; ++i, ++c, ++point) {
            point->X = lines.Xs[c];
            point->Y = rowY;
            point->Z = kNullHeight;
        }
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

namespace {

// Where the cell faces: the quarter from the signs of the two diagonal
// differences (a north-west minus south-east, b north-east minus
// south-west), -1 for a level cell.
int AspectBase(int a, int b) {
    if (b > 0 && a >= 0) return 0;
    if (b <= 0 && a > 0) return 90;
    if (b >= 0 && a < 0) return 270;
    if (b < 0 && a <= 0) return 180;
    return -1;
}

int Aspect(int a, int b, int turn) {
    const int base = AspectBase(a, b);
    if (a == 0 || b == 0) return base;
    return (double(b) / a < 0) ? base + turn : base + 90 - turn;
}

}  // namespace

namespace {

// For a row of Count cells between two rows of heights (North and South,
// Count + 1 each): per cell its mean height, its diagonal differences
// (north-west minus south-east, north-east minus south-west) and their key
// in the aspect table, its rise and whether a corner holds no height. The
// arrays do not overlap.
void CornerFigures(const int* __restrict n, const int* __restrict s, std::size_t count, int* __restrict means,
                   int* __restrict keys, int* __restrict as, int* __restrict bs, int* __restrict rises,
                   int* __restrict nulls) {
    for (std::size_t c = 0; c < count; ++c) {
        const int h0 = n[c], h1 = n[c + 1], h2 = s[c + 1], h3 = s[c];
        means[c] = TCellShaper::MeanHeight(h0 + h1 + h2 + h3);
        as[c] = h0 - h2;
        bs[c] = h1 - h3;
        keys[c] = TCellShaper::AspectKey(h0 - h2, h1 - h3);
        rises[c] = std::max(std::max(h0, h1), std::max(h2, h3)) - std::min(std::min(h0, h1), std::min(h2, h3));
        nulls[c] = (h0 == kNullHeight) | (h1 == kNullHeight) | (h2 == kNullHeight) | (h3 == kNullHeight);
    }
}

}  // namespace

int TCellShaper::Turn(int a, int b) {
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    const double ratio = static_cast<double>(b) / static_cast<double>(a);
    return static_cast<int>(std::trunc(std::fabs(std::atan(ratio)) * kDegrees));
}

int TCellShaper::Slope(int rise, std::int16_t gridSpacing) {
    // A spacing of 0 would divide by zero: a rise over no run is vertical.
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    if (gridSpacing == 0) return rise > 0 ? 90 : 0;
    return static_cast<int>(std::trunc(std::atan(static_cast<double>(rise) / gridSpacing) * kDegrees));
}

void TNet::CellShape(const int h[4], std::int16_t& mean, std::int16_t& aspect, std::int16_t& slope,
                     bool& isNull) const {
    isNull = false;
    int sum = 0;
    int lowest = 0, highest = 0;
    for (int k = 0; k < 4; ++k) {
        if (h[k] == kNullHeight) isNull = true;
        sum += h[k];
        if (h[k] < h[lowest]) lowest = k;
        if (h[k] > h[highest]) highest = k;
    }
    mean = static_cast<std::int16_t>(TCellShaper::MeanHeight(sum));  // the mean of four 16-bit values fits
    // The mean drops out of the diagonal differences.
    const int a = h[0] - h[2];
    const int b = h[1] - h[3];
    aspect = TCellShaper::AspectOf(a, b);
    slope = static_cast<std::int16_t>(TCellShaper::Slope(h[highest] - h[lowest], Header.GridSpacing));
}

TCellShaper::TCellShaper(std::int16_t gridSpacing)
    : spacing_(gridSpacing),
      aspects_(static_cast<std::size_t>((2 * kTable + 1) * (2 * kTable + 1)), kUnknown),
      slopes_(kSlopes, kUnknown) {}

void TCellShaper::ShapeGrid(const TNetPoint* points, int rows, int cols, TNetCell* cells, std::int16_t gridSpacing,
                            std::span<const std::uint8_t> codes) {
    if (rows < 2 || cols < 2) return;
    // Starting a thread costs about as much as shaping 100,000 cells (its
    // stack and heap are new memory): a band is worth a thread from a
    // quarter of a million cells on.
    constexpr std::int64_t kCellsPerBand = 250000;
    const std::int64_t cellCount = (std::int64_t{rows} - 1) * (cols - 1);
    const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
    const int bands = static_cast<int>(std::clamp<std::int64_t>(cellCount / kCellsPerBand, 1, std::min(machine, 4u)));
    // Codes in the cells' own memory would be written over by another band.
    std::vector<std::uint8_t> ownCodes;
    const auto* cellBytes = reinterpret_cast<const std::uint8_t*>(cells);
    if (bands > 1 && !codes.empty() && std::less_equal<>()(cellBytes, codes.data()) &&
        std::less<>()(codes.data(), cellBytes + cellCount * static_cast<std::int64_t>(sizeof(TNetCell)))) {
        ownCodes.assign(codes.begin(), codes.end());
        codes = ownCodes;
    }
    std::atomic<bool> outOfMemory = false;
    auto band = [&](int k) {
        try {
            TCellShaper shaper(gridSpacing);
            shaper.ShapeRows(points, cols, (rows - 1) * k / bands, (rows - 1) * (k + 1) / bands, cells, codes);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    std::vector<std::thread> helpers;
    for (int k = 1; k < bands; ++k) {
        try {
            helpers.emplace_back(band, k);
        } catch (const std::system_error&) {
            band(k);  // no thread to be had: this one does the band
        }
    }
    band(0);
    for (std::thread& t : helpers) t.join();
    if (outOfMemory) throw EMapMemory(kMsgMemoryAllocation);
}

void TCellShaper::ShapeRows(const TNetPoint* points, int cols, int firstRow, int endRow, TNetCell* cells,
                            std::span<const std::uint8_t> codes) {
    if (firstRow >= endRow || cols < 2) return;
    const auto width = static_cast<std::size_t>(cols);
    const std::size_t count = width - 1;
    for (auto* v : {&north_, &south_}) v->resize(width);
    for (auto* v : {&means_, &keys_, &a_, &b_, &rises_, &nulls_}) v->resize(count);
    const TNetPoint* first = points + static_cast<std::size_t>(firstRow) * width;
    for (std::size_t c = 0; c < width; ++c) south_[c] = first[c].Z;
    const std::size_t known = codes.size() / 2;
    for (int r = firstRow; r < endRow; ++r) {
        north_.swap(south_);
        const TNetPoint* below = points + (static_cast<std::size_t>(r) + 1) * width;
        for (std::size_t c = 0; c < width; ++c) south_[c] = below[c].Z;
        CornerFigures(north_.data(), south_.data(), count, means_.data(), keys_.data(), a_.data(), b_.data(),
                      rises_.data(), nulls_.data());
        const std::size_t rowFirst = static_cast<std::size_t>(r) * count;
        TNetCell* row = cells + rowFirst;
        // The first corner of each cell, 1-based, and its terrain code.
        const auto cornerBase = static_cast<std::int32_t>(static_cast<std::size_t>(r) * width + 1);
        const std::size_t stored = std::clamp(known, rowFirst, rowFirst + count) - rowFirst;
        for (std::size_t c = 0; c < count; ++c) {
            // Everything is worked out before the cell is written: its code
            // may lie in the cells' memory ahead of it.
            const std::int16_t terrain = c < stored ? StoredInt16(codes.data(), rowFirst + c) : std::int16_t{0};
            const std::int16_t aspect = KnownAspect(keys_[c], a_[c], b_[c]);
            const std::int16_t slope = KnownSlope(rises_[c]);
            WriteCell(row[c], cornerBase + static_cast<std::int32_t>(c), terrain, nulls_[c] != 0,
                      static_cast<std::int16_t>(means_[c]), aspect, slope);
        }
    }
}

std::int16_t TCellShaper::AspectOf(int a, int b) {
    return static_cast<std::int16_t>(Aspect(a, b, a != 0 && b != 0 ? Turn(a, b) : 0));
}

void TNet::CalcCellShapes() {
    const std::int32_t count = std::min(CellCounter(), GetCellCount());
    TCellShaper shaper(Header.GridSpacing);
    for (std::int32_t i = 1; i <= count; ++i) {
        TNetCell* cell = GetCell(i);
        int h[4];
        for (int k = 0; k < 4; ++k) {
            const TNetPoint* p = GetPoint(CellCorner(*cell, k + 1, Header.Columns));
            h[k] = p ? p->Z : kNullHeight;
        }
        shaper.Shape(h, *cell);
    }
}

void TNet::TransferHeader(bool write, TStream& stream) { TransferMapHeader(Header, stream, write); }

}  // namespace suite
