/*
 * Starts from the built-in terrains and replaces each name and colour in turn with the stored one,
 * handing the built-in value over as the fallback.
 */
#include "terrain/editor/TerrainSettings.h"

#include <string>

#include "terrain/core/WinRegistry.h"

namespace suite {

TTerrainSettings ReadTerrainSettings() {
    TTerrainSettings settings = TTerrainSettings::Defaults();
    const TWinRegistry store(kTolvanRegistryKey);
    for (int i = 0; i < kTerrainCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The cut to 30 is made on the result, so it holds for the fallback name too.
        settings.Names[at] = store.ReadString("Terrains", "TerrainName" + std::to_string(i), settings.Names[at])
                                 .substr(0, kMaxTerrainName);
        settings.Colours[at] = static_cast<std::uint32_t>(store.ReadInteger(
            "Terrains", "TerrainColor" + std::to_string(i), static_cast<std::int32_t>(settings.Colours[at])));
    }
    return settings;
}

}  // namespace suite
