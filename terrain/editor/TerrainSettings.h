#pragma once
// The terrain names and colours every new map of the editor takes: the
// user's defaults in the editor's settings, section "Terrains", each value
// falling back to the built-in terrain when it is missing.
#include "terrain/core/NewMap.h"

namespace suite {

inline const char* const kTolvanRegistryKey = "software\\Harrowfen\\Tolvan\\2.0";
// The longest terrain name a map keeps.
constexpr std::size_t kMaxTerrainName = 30;

TTerrainSettings ReadTerrainSettings();

}  // namespace suite
