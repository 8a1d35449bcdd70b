#pragma once
// A new, empty map: the header values a map created in the editor starts
// with, and its grid of null heights.
#include <array>
#include <cstdint>
#include <string>

#include "terrain/core/Net.h"

namespace suite {

// The names and colours of the 24 terrain codes a new map takes.
struct TTerrainSettings {
    std::array<std::string, kTerrainCount> Names;
    std::array<std::uint32_t, kTerrainCount> Colours{};
    // The built-in terrains: Standard, Water, Forest, Buildings, Road, Rock,
    // Sand, Snow and the user terrains _user01.._user16.
    static TTerrainSettings Defaults();
};

// Clears the map and builds a new one of columns x rows points, spacing
// apart (feet for Imperial, metres otherwise): units 0 Imperial, 1 Metric,
// 2 MicroMetric. Fields the editor does not set keep their values. Throws
// EMapScale ("E0004 Invalid map size parameters"), leaving the map as it
// was, when an extent, the scale or the world width or height does not fit
// its field or comes out as 0.
void CreateNewMap(TNet& net, int units, int columns, int rows, double spacing,
                  const TTerrainSettings& terrains = TTerrainSettings::Defaults());

}  // namespace suite
