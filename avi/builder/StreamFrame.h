#pragma once
// A loaded frame put in the form every frame of a build's stream shares:
// plain rows and, at palette depths, the full palette of the depth.
#include "avi/builder/Dibutil.h"

namespace suite {

// RLE8 and RLE4 pictures are expanded to plain rows of their depth, and a
// palette shorter than its depth's full count (2, 16 or 256 entries) is
// padded with black entries, which no pixel uses. So a stream's format never
// changes between frames but for its palette, and a palette change compares
// and writes whole tables whatever size the frames' own palettes had.
void MakeStreamFrame(TDIBRecord& dib);

}  // namespace suite
