#pragma once
// The colours of the plan image: one pixel per grid point, coloured by its
// height between the lowest and the highest height shown.
#include "platform/raster/Colour.h"

namespace suite {

// The colour of height h for a display of the given depth. Up to 8 bits: 15
// steps of the contour colours, the lowest black and the highest grey.
// Deeper: blue for low, green in the middle and red for high ground. A flat
// range (high not above low) counts as one unit, and heights outside the
// range (null points among them) take the colour of the nearer end.
TColor PlanColour(int height, int lowHeight, int highHeight, int displayDepth);

}  // namespace suite
