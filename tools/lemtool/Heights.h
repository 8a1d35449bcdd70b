#pragma once
// What lemtool dump says of a map's heights.
#include <span>

#include "terrain/core/NetTypes.h"

namespace suite {

struct THeightSummary {
    int Nulls = 0;   // points that hold no height
    int Lowest = 0;  // of the others; meaningless when there are none
    int Highest = 0;
};

THeightSummary SummariseHeights(std::span<const TNetPoint> points);

}  // namespace suite
