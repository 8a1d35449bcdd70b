/*
 * Converts a position counted from the south-west into a point number counted from the north-west.
 */
#include "terrain/editor/GridIndex.h"

namespace suite {

std::int64_t GridIndex(std::int64_t columns, std::int64_t rows, std::int64_t xOrigin, std::int64_t yOrigin,
                       std::int64_t col, std::int64_t row, std::int64_t count) {
    // Without this test, column 11 of a 10-column grid would become the first point of the next
    // row south.
    if (xOrigin + col > columns) return -1;
    // On a 10 x 5 grid without shift, column 3 of row 1 gives 10 * 4 + 3 = 43, and of row 5 gives
    // 3.
    const std::int64_t index = columns * (rows - row - yOrigin) + xOrigin + col;
    if (index < 0 || index > count) return -1;
    return index;
}

}  // namespace suite
