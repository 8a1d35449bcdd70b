#pragma once
// Exports of a map's heights to files other programs read, in the order the
// export dialog lists them. Every export is written through an atomic save.
// Heights are written in the map's own units (feet or metres; MicroMetric
// maps with one decimal); see docs/decisions.md for each layout.
#include <optional>
#include <string>
#include <string_view>

#include "terrain/core/Net.h"

namespace suite {

enum class TExportFormat { Ascii, Dxf, Bmp, Pgm, Ntf, Tin, Vistapro, Xyz, Vrml };

// The formats in dialog order, with their command-line names and filters.
struct TExportFormatInfo {
    TExportFormat format;
    const char* name;    // ascii, dxf, bmp, pgm, ntf, tin, vistapro, xyz, vrml
    const char* filter;  // one "description|pattern" pair
};
extern const TExportFormatInfo kExportFormats[9];
std::optional<TExportFormat> ExportFormatByName(std::string_view name);

// Throws ESuiteError "The map has no grid of heights to export" when the
// map holds no grid of points (a load was refused): no format can be
// written then, and the window says so before it asks for a file name.
void CheckExportable(const TNet& net);

// Writes the map in the format. Throws (EWriteError, EFCreateError, or
// ESuiteError for a map with no grid) and leaves no file behind on failure.
// Returns what the user is to be told when the format could not hold the
// whole map (the Vistapro DEM and the NTF tile have fixed sizes), else
// nothing.
std::string ExportMap(TNet& net, TExportFormat format, const std::string& fileName);

}  // namespace suite
