/*
 * Places a height between the two ends of the range and picks its colour from 15 contour bands or
 * from a continuous ramp, depending on the display depth.
 */
#include "terrain/animator/PlanColours.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Arith.h"
#include "terrain/animator/ColourSchemes.h"

namespace suite {

TColor PlanColour(int height, int lowHeight, int highHeight, int displayDepth) {
    // 64-bit differences cannot overflow for any two int heights.
    const std::int64_t above = std::int64_t{height} - lowHeight;
    const std::int64_t range = std::int64_t{highHeight} - lowHeight;
    if (displayDepth <= 8) {
        // Range 140 gives step 10, so 65 above the lowest is band 6 and colour index 8. The outer
        // max avoids a zero step for ranges below 14.
        const std::int64_t step = std::max<std::int64_t>(std::max<std::int64_t>(range, 10) / 14, 1);
        const std::int64_t band = std::clamp<std::int64_t>(above / step, 0, 14);
        return kContourColours[static_cast<std::size_t>(14 - band)];
    }
    const double part = std::clamp(static_cast<double>(above) / static_cast<double>(std::max<std::int64_t>(range, 1)),
                                   0.0, 1.0);
    // Half way up, f is pi / 2, giving red 180, green 255 and blue 180.
    const double f = part * std::numbers::pi;
    return RGB(static_cast<unsigned>(Round(255 * std::sin(f / 2))), static_cast<unsigned>(Round(255 * std::sin(f))),
               static_cast<unsigned>(Round(255 * std::cos(f / 2))));
}

}  // namespace suite
