/*
 * Stores the map's points and cells in two growing lists, builds regular grids in them and derives
 * scale and cell shapes from the header. CreateGrid rounds the grid lines and appends the points,
 * BuildCells appends the cells over them, and CalcCellShapes then fills in mean height, aspect and
 * slope from the corner heights. A cell keeps just its first corner, so shaping relies on
 * Header.Columns matching the grid. CalcScale sets the units that GetMapCorner, GetMapSize and
 * GetZFactor work with, so it comes before them when the extents change. Failed allocations while
 * adding or reserving records leave as EMapMemory.
 */
#include "terrain/core/Net.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/base/Arith.h"
#include "terrain/core/MapErrors.h"

namespace suite {

// ---- T3DObject: points and cells -------------------------------------------

T3DObject::T3DObject() { ResetCounts(); }
T3DObject::~T3DObject() = default;

// Touches the counters alone: the lists keep their records, and GetPointCount and GetCellCount,
// which read the lists, do not change.
void T3DObject::ResetCounts() {
    pointCounter_ = 0;
    cellCounter_ = 0;
    spareCounter_ = 0;
}

// clear() by itself keeps the capacity. Asking for it to be given back matters to ReserveGrid,
// which prepares a new shared block only while both lists are too small.
void T3DObject::Clear() {
    cells_.clear();
    cells_.shrink_to_fit();
    points_.clear();
    points_.shrink_to_fit();
    ResetCounts();
}

// All three coordinates are rounded and narrowed before AppendPoint is entered, so one that does
// not fit throws with the list untouched. Halves go to even: 2.5 becomes 2 and 3.5 becomes 4.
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
    // Reached only when the point was stored, so a failed append leaves the counter in step.
    ++pointCounter_;
}

namespace {

// Resizes a list of the map by Count elements left for the caller to write
// and gives the first of them.
template <typename List>
auto AppendUnfilled(List& list, std::size_t count) {
    // Kept as an index, because the resize may move the elements. The pointer given back holds
    // only until the list next grows or is cleared.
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
    // The count must fit 32 bits; the cast does not check it.
    pointCounter_ += static_cast<std::int32_t>(count);
    return first;
}

TNetCell* T3DObject::AppendUnfilledCells(std::size_t count) {
    TNetCell* first = AppendUnfilled(cells_, count);
    cellCounter_ += static_cast<std::int32_t>(count);
    return first;
}

// The pointer leads into the list itself: writing through it changes the map, and adding points or
// clearing may leave it dangling.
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

// Changes to the copy do not reach the map until it is handed to SetCell.
std::unique_ptr<TNetCell> T3DObject::CopyCell(std::int32_t index) {
    const TNetCell* cell = GetCell(index);
    if (!cell) return nullptr;
    return std::make_unique<TNetCell>(*cell);
}

void T3DObject::FreeCell(std::unique_ptr<TNetCell> cell) { cell.reset(); }

// Only the first corner is used; the other three follow from it and the number of columns when the
// cell is shaped. The null height and aspect -1 stand for a shape not yet worked out.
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
    // The shorter side sets the scale. With MapUnits 0, ExtentX 50 and ExtentY 30, e is 3.0, which
    // gives 5280 / 3 = 1760 units per mile and ExtentUnits 3.
    const double e = Header.ExtentY <= Header.ExtentX ? ey : ex;
    const double unitsPerMile = std::nearbyint((Header.MapUnits == 0 ? 5280.0 : 1000.0) / e);
    // Compared as a double, before the cast to 16 bits: an extent of 1 with MapUnits 0 gives 52800
    // and is refused. The header is written only after this test and the narrowing below have
    // passed.
    if (unitsPerMile < 1 || unitsPerMile > std::numeric_limits<std::int16_t>::max()) {
        throw EMapScale(kMsgInvalidMapSize);
    }
    std::int16_t extentUnits = NarrowToInt16(Round(e));
    Header.UnitsPerMile = static_cast<std::int16_t>(unitsPerMile);
    // A short side of 4 tenths rounds to 0 and is raised to 1, so that ExtentUnits does not turn
    // GetZFactor's result into 0.
    Header.ExtentUnits = extentUnits == 0 ? 1 : extentUnits;
}

void TNet::ReserveGrid() {
    const std::int64_t capacity = std::int64_t{Header.Rows} * Header.Columns;
    // Reserving only saves later growth, so a size that is empty or above the limit is passed over
    // without an error.
    if (capacity <= 0 || capacity > kMaxGridPoints) return;
    const auto records = static_cast<std::size_t>(capacity);
    try {
        // The block serves both lists, so it is prepared only when neither has room yet, and
        // before either reserve asks for memory.
        if (points_.capacity() < records && cells_.capacity() < records) {
            grid_.Prepare(records * sizeof(TNetPoint), records * sizeof(TNetCell));
        }
        points_.reserve(records);
        cells_.reserve(records);
    } catch (const std::bad_alloc&) {
        throw EMapMemory(kMsgMemoryAllocation);
    }
}

void TNet::BuildCells(int rows, int cols) {
    ReserveGrid();
    if (rows < 2 || cols < 2) return;
    (void)Narrow<std::int32_t>((std::int64_t{rows} - 2) * cols + cols - 1);  // the last first corner fits
    // A 3 x 4 grid has 2 x 3 = 6 cells, and its last first corner is point 7. That corner number
    // is never below the cell count, so the check above also keeps the count within 32 bits.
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
        // The grid is taken from the tail of the point list, so the list must already hold at
        // least rows x cols points; with fewer the subtraction would wrap.
        TCellShaper::ShapeGrid(points_.data() + (points_.size() - grid), rows, cols, cells, Header.GridSpacing, codes);
        return;
    }
    // Terrain from the codes given, no shape yet.
    const std::size_t known = codes.size() / 2;
    // Counts cells without gaps, while corner numbers skip the last point of each row. With 4
    // columns, the first cell of row 2 is entry 3 and its first corner is point 5.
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
    // Comes before the append, so a grid line that does not fit 16 bits throws with no points
    // added, though the new bounds are then already in the header.
    const TGridLines lines = SetGridBounds(rows, cols, xMin, xMax, yMin, yMax);
    FillGridPoints(AppendUnfilledPoints(lines.Xs.size() * lines.Ys.size()), lines, {});
}

TNet::TGridLines TNet::SetGridBounds(int rows, int cols, double xMin, double xMax, double yMin, double yMax) {
    // The step divides by the number of lines, so the last line lies one step inside the far
    // bound: 0 to 100 in 4 columns gives 0, 25, 50, 75. The y step is negative because rows run
    // from yMax southwards.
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
        // Only the stored value is rounded; x itself keeps its fraction, so rounding errors do not
        // add up. Steps of 2.5 from 0 give 0, 2, 5, 8.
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
            // Read before X and Y are written, since those writes may land on the bytes of this
            // very height.
            const std::int16_t z = StoredInt16(heights.data(), i);
            point->X = lines.Xs[c];
            point->Y = rowY;
            point->Z = z;
        }
        // Picks up at the column where the stored run stopped: in row two of that example, 4 - (8
        // - 5) = 1.
        for (std::size_t c = width - (end - i); i < end; ++i, ++c, ++point) {
            point->X = lines.Xs[c];
            point->Y = rowY;
            point->Z = kNullHeight;
        }
    }
}

void TNet::GetMapCorner(int which, TPoint& p) const {
    const std::int32_t u = Header.UnitsPerMile;
    // Extents are in tenths and the map is centred on the origin, hence 10 x 2. With 1760 units
    // and ExtentX 50, hx is 4400. The product of two 16-bit values fits 32 bits.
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
    // Both products are taken in 32 bits, where two 16-bit factors cannot overflow.
    const std::int32_t divisor = std::int32_t{Header.Columns} * Header.GridSpacing;
    if (divisor == 0) throw EMapScale(kMsgInvalidMapSize);
    return static_cast<double>(std::int32_t{Header.WorldWidth} * Header.ExtentUnits) / divisor;
}

void TNet::CellShape(const int h[4], std::int16_t& mean, std::int16_t& aspect, std::int16_t& slope,
                     bool& isNull) const {
    isNull = false;
    int sum = 0;
    int lowest = 0, highest = 0;
    for (int k = 0; k < 4; ++k) {
        // A null corner marks the cell but does not stop the work: its value still enters the sum
        // and the extremes, so callers must look at isNull before using the shape.
        if (h[k] == kNullHeight) isNull = true;
        sum += h[k];
        // Strict comparisons keep the first of equal heights, so in a flat cell both stay at
        // corner 0 and the height difference is 0.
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

void TNet::CalcCellShapes() {
    // The smaller of the two bounds the loop, because ResetCounts can zero the counter while the
    // cells remain.
    const std::int32_t count = std::min(CellCounter(), GetCellCount());
    TCellShaper shaper(Header.GridSpacing);
    for (std::int32_t i = 1; i <= count; ++i) {
        TNetCell* cell = GetCell(i);
        int h[4];
        for (int k = 0; k < 4; ++k) {
            const TNetPoint* p = GetPoint(CellCorner(*cell, k + 1, Header.Columns));
            // A corner outside the point list counts as a null height, so the cell comes out as
            // null instead of reading past the points.
            h[k] = p ? p->Z : kNullHeight;
        }
        shaper.Shape(h, *cell);
    }
}

void TNet::TransferHeader(bool write, TStream& stream) { TransferMapHeader(Header, stream, write); }

}  // namespace suite
