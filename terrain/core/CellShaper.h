#pragma once
// The shapes of a map's cells (mean height, aspect, slope, whether a corner
// holds no height) from their corner heights, for a whole grid at a time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "terrain/core/NetTypes.h"

namespace suite {

// Cell shapes as TNet::CellShape gives them, for every cell of a map: the
// angles of the height differences most maps have (up to kTable in size)
// are worked out once and looked up after that.
class TCellShaper {
public:
    explicit TCellShaper(std::int16_t gridSpacing);

    void Shape(const int h[4], TNetCell& cell) {
        const int lowest = std::min(std::min(h[0], h[1]), std::min(h[2], h[3]));
        const int highest = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
        const bool isNull = (h[0] == kNullHeight) | (h[1] == kNullHeight) | (h[2] == kNullHeight) | (h[3] == kNullHeight);
        // a: north-west minus south-east, b: north-east minus south-west.
        Finish(cell, h[0] + h[1] + h[2] + h[3], h[0] - h[2], h[1] - h[3], highest - lowest, isNull);
    }

    // Writes the cells of a grid of Rows x Cols points whole, as BuildCells
    // makes them (row by row, each row west to east) with the shapes of
    // their corners; the first take the terrain codes of Codes (16-bit
    // values, least significant byte first), the others terrain 0. The rows
    // of cells from FirstRow to EndRow - 1 only, counting from 0.
    void ShapeRows(const TNetPoint* points, int cols, int firstRow, int endRow, TNetCell* cells,
                   std::span<const std::uint8_t> codes = {});
    // All of them, a large grid in parallel bands of rows.
    static void ShapeGrid(const TNetPoint* points, int rows, int cols, TNetCell* cells, std::int16_t gridSpacing,
                          std::span<const std::uint8_t> codes = {});

    // Whole degrees of |atan(b / a)| for a and b not 0, and of the slope of
    // a rise over the grid spacing (90 for a rise over no spacing).
    static int Turn(int a, int b);
    static int Slope(int rise, std::int16_t gridSpacing);
    // The aspect of a cell whose diagonal differences are a and b.
    static std::int16_t AspectOf(int a, int b);
    // The mean of four heights from their sum, rounded halves to even.
    static int MeanHeight(int sum) {
        const int whole = sum >> 2;  // floor
        const int quarters = sum & 3;
        return (quarters > 2 || (quarters == 2 && (whole & 1) != 0)) ? whole + 1 : whole;
    }
    // The place of the aspect of a and b in the table, -1 outside it.
    static int AspectKey(int a, int b) {
        const bool inTable =
            static_cast<unsigned>(a + kTable) <= 2u * kTable && static_cast<unsigned>(b + kTable) <= 2u * kTable;
        return inTable ? (a + kTable) * (2 * kTable + 1) + (b + kTable) : -1;
    }

private:
    // The shape from the sum of the corner heights, the diagonal differences,
    // the rise from the lowest to the highest corner and whether a corner
    // holds no height.
    void Finish(TNetCell& cell, int sum, int a, int b, int rise, bool isNull) {
        cell.IsNull = isNull;
        cell.MeanHeight = static_cast<std::int16_t>(MeanHeight(sum));
        cell.Aspect = KnownAspect(AspectKey(a, b), a, b);
        cell.Slope = KnownSlope(rise);
    }
    // The aspect of a and b whose key is Key, and the slope of a rise,
    // through the tables.
    std::int16_t KnownAspect(int key, int a, int b) {
        if (key < 0) return AspectOf(a, b);
        std::int16_t& known = aspects_[static_cast<std::size_t>(key) + 1];
        if (known == kUnknown) known = AspectOf(a, b);
        return known;
    }
    std::int16_t KnownSlope(int rise) {
        if (rise >= kSlopes) return static_cast<std::int16_t>(Slope(rise, spacing_));
        std::int16_t& known = slopes_[static_cast<std::size_t>(rise)];
        if (known == kUnknown) known = static_cast<std::int16_t>(Slope(rise, spacing_));
        return known;
    }
    // One row of Count cells between the heights of two rows of points
    // (North and South, Count + 1 each) whose first corner is FirstCorner,
    // taking the first Stored terrain codes of Codes: eight cells at a time
    // where the processor can, the last ones (or all) one by one.
    void ShapeRow(const std::int16_t* north, const std::int16_t* south, std::size_t count, std::int32_t firstCorner,
                  const std::uint8_t* codes, std::size_t stored, TNetCell* cells);
    // Cells From to Count - 1 of such a row, one by one.
    void ShapeRowOneByOne(const std::int16_t* north, const std::int16_t* south, std::size_t from, std::size_t count,
                          std::int32_t firstCorner, const std::uint8_t* codes, std::size_t stored, TNetCell* cells);

    static constexpr int kTable = 63;
    static constexpr int kSlopes = 4096;
    static constexpr std::int16_t kUnknown = -32768;
    std::int16_t spacing_;
    // The aspect of each pair of diagonal differences a, b in -kTable..kTable
    // at its key + 1, the first entry standing for the pairs outside; and the
    // slope of each rise below kSlopes, the last entry standing for the rises
    // above. Met so far; kUnknown where not, and always in the two entries
    // that stand for the others.
    std::vector<std::int16_t> aspects_;
    std::vector<std::int16_t> slopes_;
    // Scratch of ShapeRows: the heights of two rows of points.
    std::vector<std::int16_t> north_, south_;
};

}  // namespace suite
