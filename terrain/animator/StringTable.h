#pragma once
// The texts the terrain programs keep by number: colour scheme names
// (2001 + scheme code) and terrain type names (2051 + terrain code).
#include <string>

namespace suite {

constexpr int kSchemeNameBase = 2001;
constexpr int kTerrainNameBase = 2051;

// The text of a number, or an empty text when there is none.
std::string LoadResString(int id);

}  // namespace suite
