#pragma once
// The terrain configuration file (*.cfg) both terrain programs load and save,
// and the terrain defaults kept in the editor's settings.
//
// The file has 25 lines, each ended by CR LF:
//   [Terrain Colours]
//   8 lines: the colours of terrains 0..7, one decimal integer each
//   16 lines: terrains 8..23 as  name=colour
// Colours are 0x00BBGGRR values. Reading accepts CR LF or LF, ignores the
// first line, takes a user terrain's name as the text before the first "="
// (at most 29 characters) and its colour from the text after it; a ";" ends
// the colour text (the rest is a comment). A colour is an integer with
// optional leading blanks, an optional sign, then decimal digits or "$" and
// hexadecimal digits, and nothing else.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terrain/core/NewMap.h"

namespace suite {

// The longest user terrain name the file reader takes.
constexpr std::size_t kConfigNameLength = 29;

// The integer text rule of the configuration file: optional leading blanks,
// optional sign, decimal digits or "$" with hexadecimal digits, nothing
// after. Decimal values must fit 32 bits signed, hexadecimal ones 32 bits.
std::optional<std::int32_t> ParseConfigInteger(std::string_view text);

// Reads a configuration file's text into the settings, applying each line
// as it is read: names of terrains 8..23 and all 24 colours (names 0..7 are
// not in the file). A colour that does not convert (a missing line reads as
// empty) stops the reading there and gives false; the name of that line is
// already applied and later terrains keep their values. True after the 24th
// terrain line; further lines are ignored.
bool ReadTerrainConfigText(std::string_view text, TTerrainSettings& settings);
// The same from a file. Throws EFOpenError/EReadError when it cannot be read.
bool ReadTerrainConfig(const std::string& fileName, TTerrainSettings& settings);

// The file's text for the settings, CR LF line ends; names as they stand.
std::string TerrainConfigText(const TTerrainSettings& settings);
// Writes the file (atomically). Throws EFCreateError/EWriteError.
void WriteTerrainConfig(const std::string& fileName, const TTerrainSettings& settings);

// The editor's settings key and the section the terrain defaults live in.
inline const std::string kTolvanSettingsKey = "software\\Harrowfen\\Tolvan\\2.0";
inline const std::string kTerrainSection = "Terrains";

// "TerrainName0".."TerrainName23" and "TerrainColor0".."TerrainColor23" of the
// editor's settings, each missing value taken from TTerrainSettings::Defaults().
TTerrainSettings ReadTerrainDefaults();
// Stores all 48 values. Throws ERegistryException/EFCreateError/EWriteError.
void WriteTerrainDefaults(const TTerrainSettings& settings);

}  // namespace suite
