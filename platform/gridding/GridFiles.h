#pragma once
// The gridding library's text files: the known points read ("x y z" a line,
// blanks around the numbers, empty lines skipped) and the grid values
// written with a printf-style number format.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gridding/NaturalNeighbour.h"

namespace suite {

// More known points than a map can have is refused.
constexpr std::size_t kMaxGridSamples = 16777216;

// Reads the points of the text; false with a message naming the line when a
// line does not hold three finite numbers or there are too many points.
bool ParseGridSamples(std::string_view text, std::vector<GridSample>& samples, std::string& error);
bool ReadGridSamples(const std::string& path, std::vector<GridSample>& samples, std::string& error);

// A format for one number: "%" flags, width, precision and one of f, e, g
// (either case), nothing else; anything else is refused.
bool IsNumberFormat(const std::string& format);

}  // namespace suite
