#pragma once
// The map as the renderer last saw it, written as a plain mesh description
// for an independent renderer (the POV-Ray comparison of the tests):
//   view W H / perspective P / eye X Y Z / target X Y Z / zscale Z /
//   grid COLUMNS ROWS, then one line "x y height" per point in map order.
#include <string>

namespace suite {

class TViewNet;

// Throws EFCreateError/EWriteError when the file cannot be written.
void WriteMeshDescription(TViewNet& view, const std::string& fileName);

}  // namespace suite
