// Fuzz target of the terrain configuration file reader: any text reads
// without fault, and a table it read completely writes back to a text that
// reads to the same colours and names.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terrain/core/TerrainConfig.h"

using namespace suite;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TTerrainSettings settings = TTerrainSettings::Defaults();
    const bool complete = ReadTerrainConfigText(std::string_view(reinterpret_cast<const char*>(data), size), settings);
    for (int i = 8; i < kTerrainCount; ++i) {
        if (settings.Names[static_cast<std::size_t>(i)].size() > kConfigNameLength) std::abort();
    }
    if (!complete) return 0;
    bool clean = true;  // names holding line ends, "=" or ";" cannot travel
    for (int i = 8; i < kTerrainCount; ++i) {
        if (settings.Names[static_cast<std::size_t>(i)].find_first_of("\r\n=") != std::string::npos) clean = false;
    }
    if (!clean) return 0;
    TTerrainSettings back = TTerrainSettings::Defaults();
    if (!ReadTerrainConfigText(TerrainConfigText(settings), back)) std::abort();
    if (back.Colours != settings.Colours) std::abort();
    for (int i = 8; i < kTerrainCount; ++i) {
        if (back.Names[static_cast<std::size_t>(i)] != settings.Names[static_cast<std::size_t>(i)]) std::abort();
    }
    return 0;
}
