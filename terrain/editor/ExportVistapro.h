#pragma once
// The editor's Vistapro 3 DEM export, in the layout the import reads.
#include <string>

#include "terrain/core/Net.h"

namespace suite {

// Writes the 258 x 258 points at the map's south-west corner as a Vistapro
// DEM (atomically); points the map does not have are written as 0. Throws
// EFCreateError/EWriteError.
void ExportVistaproDEM(TNet& net, const std::string& fileName);

}  // namespace suite
