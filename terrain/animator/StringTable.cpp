/*
 * Turns a numeric id into a display name by subtracting a base and indexing a fixed table, or by
 * building a numbered user name.
 */
#include "terrain/animator/StringTable.h"

#include <array>

namespace suite {

namespace {

// The position is the id's offset from kSchemeNameBase, so inserting or reordering entries changes
// what existing ids return.
constexpr std::array<const char*, 15> kSchemeNames = {
    "Wireframe",          "GIS Framework", "Summer",           "Summer (256 Colours)",
    "Winter",             "Winter (256 Colours)", "Desert",    "Polar",
    "Contour (stepped)",  "Contour (gradual)",    "Mono",      "BMP Overlay",
    "Gradients",          "Vista",                "Nautical Horizon"};

constexpr std::array<const char*, 8> kStandardTerrainNames = {
    "Base - standard terrain", "Water - sea, river, loch etc.", "Forest or Wood", "Town, Buildings",
    "Road or Track",           "Rocks, Cliffs",                 "Sand",           "Snow or Ice"};

}  // namespace

std::string LoadResString(int id) {
    const int scheme = id - kSchemeNameBase;
    if (scheme >= 0 && scheme < static_cast<int>(kSchemeNames.size())) return kSchemeNames[static_cast<std::size_t>(scheme)];
    const int terrain = id - kTerrainNameBase;
    if (terrain >= 0 && terrain < static_cast<int>(kStandardTerrainNames.size()))
        return kStandardTerrainNames[static_cast<std::size_t>(terrain)];
    // Offsets 8 to 23 follow the eight standard names and give _User01 to _User16: offset 8
    // becomes 1, padded to 01, and offset 17 becomes 10.
    if (terrain >= 8 && terrain < 24) {
        const int user = terrain - 7;
        return std::string("_User") + (user < 10 ? "0" : "") + std::to_string(user);
    }
    // An id outside these ranges gives an empty string, not an error.
    return {};
}

}  // namespace suite
