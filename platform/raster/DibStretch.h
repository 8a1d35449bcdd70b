#pragma once
// Smooth resizing of a true-colour picture, as the halftone drawing mode does
// when a frame is drawn at another size: shrinking averages the source area
// each target pixel covers; enlarging interpolates linearly between the
// centres of the nearest source pixels. An equal size copies.
#include "platform/raster/DibConvert.h"

namespace suite {

// Throws ERangeError for a target width or height below 1.
BgrImage StretchSmooth(const BgrImage& source, int width, int height);

}  // namespace suite
