#pragma once
// Grid addressing of data that arrives from the south edge upwards.
#include <cstdint>

namespace suite {

// The 1-based point index of column col and row row (both counted from 1 at
// the west and south edges) in a grid of columns x rows, shifted right by
// xOrigin and up by yOrigin whole steps; -1 when the column falls off the
// east edge or the index lies outside 0..count. Callers skip results below 1.
std::int64_t GridIndex(std::int64_t columns, std::int64_t rows, std::int64_t xOrigin, std::int64_t yOrigin,
                       std::int64_t col, std::int64_t row, std::int64_t count);

}  // namespace suite
