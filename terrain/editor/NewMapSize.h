#pragma once
// The size of a new map as the "Create New Map" dialog shows it while the
// user types.
#include <string>

namespace suite {

// The most and fewest grid points a new map may have.
constexpr long long kMaxNewMapPoints = 170000;
constexpr long long kMinNewMapPoints = 400;
inline const std::string kMsgTooManyPoints = "Map has too many grid points";
inline const std::string kMsgTooFewPoints = "Map has too few grid points";

// The extent of a map of columns x rows points, spacing apart: miles with
// one decimal (Imperial), kilometres with one decimal (Metric) or whole
// metres (MicroMetric), as "W<unit> x H<unit>".
std::string DisplayMapSize(int units, long long columns, long long rows, double spacing);

// The text of the dialog's size label: "MapSize: " and the size, or the
// message that refuses the point count.
std::string MapSizeCaption(int units, long long columns, long long rows, double spacing);

}  // namespace suite
