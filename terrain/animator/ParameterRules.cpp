/*
 * Holds plain calculations on values passed in, with no state kept between calls. The flag rules
 * compare two map headers and write their result into the second. The two plan conversions undo
 * each other apart from rounding, so a change to the scale or centring of one must be made in the
 * other as well.
 */
#include "terrain/animator/ParameterRules.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/Arith.h"

namespace suite {

namespace {

// Round of a computed coordinate, or Fallback when it is not a number that
// fits.
int RoundOr(double value, int fallback) {
    // The bound of 1e9 keeps the rounded value inside an int, and NaN and infinities are caught
    // before it.
    if (!std::isfinite(value) || std::abs(value) > 1e9) return fallback;
    return static_cast<int>(Round(value));
}

}  // namespace

void ApplyRegenerateRules(const TMapHeader& before, TMapHeader& after, bool newlyLoaded) {
    // A changed light is the one condition that sets both flags.
    const bool lightChanged =
        before.LightAltitude != after.LightAltitude || before.LightAzimuth != after.LightAzimuth;
    const bool overlay = newlyLoaded || before.ColourScheme != after.ColourScheme ||
                         before.FractalLevel != after.FractalLevel ||
                         before.FractalDensity != after.FractalDensity ||
                         (before.UseInternalOverlay == 0 && after.UseInternalOverlay != 0) ||
                         after.ForceGenerate != 0 || lightChanged ||
                         before.InternalOverlayFile.Text() != after.InternalOverlayFile.Text();
    // A shading request already standing in before is carried over, so confirming the dialog again
    // without changes does not lose it.
    const bool shading = before.RegenerateShading != 0 || lightChanged ||
                         before.ShadingDensity != after.ShadingDensity ||
                         before.ShadingContrast != after.ShadingContrast;
    after.RegenerateOverlay = overlay ? 1 : 0;
    after.RegenerateShading = shading ? 1 : 0;
}

TPoint PlanMarkPosition(const PlanGeometry& g, double x, double y, int fallback) {
    // World units per image pixel, divided as doubles to keep the fraction. With a world 1000
    // wide, an image of 200 and a box of 220, x = 100 gives 100 / 5 + 110 = 130.
    const double perPixelX = static_cast<double>(g.WorldWidth) / g.ImageWidth;
    const double perPixelY = static_cast<double>(g.WorldHeight) / g.ImageHeight;
    return {RoundOr(x / perPixelX + g.BoxWidth / 2.0, fallback),
            RoundOr(g.BoxHeight / 2.0 - y / perPixelY, fallback)};
}

void PlanClickToWorld(const PlanGeometry& g, int x, int y, double& worldX, double& worldY) {
    const double perPixelX = static_cast<double>(g.WorldWidth) / g.ImageWidth;
    const double perPixelY = static_cast<double>(g.WorldHeight) / g.ImageHeight;
    // The inverse of PlanMarkPosition: with 5 units per pixel and a box of 220, pixel 130 gives
    // (130 - 110) * 5 = 100.
    worldX = RoundOr((x - g.BoxWidth / 2.0) * perPixelX, 0);
    worldY = RoundOr((g.BoxHeight / 2.0 - y) * perPixelY, 0);
}

void SpreadVistaColours(std::array<std::uint32_t, 12>& colours, int n, int p) {
    if (n < 0 || n > 11 || p < 0 || p > 11) return;
    const int a = std::abs(n - p);
    // Equal or neighbouring swatches have nothing between them, and leaving here also keeps a at
    // zero from reaching the division below.
    if (a < 2) return;
    const std::uint32_t from = colours[static_cast<std::size_t>(std::min(n, p))];
    const std::uint32_t start = colours[static_cast<std::size_t>(p)];
    const std::uint32_t end = colours[static_cast<std::size_t>(n)];
    auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    std::uint32_t result[12];
    for (int k = 1; k < a; ++k) {
        std::uint32_t colour = 0;
        for (int shift : {0, 8, 16}) {
            const double d = static_cast<double>(channel(end, shift) - channel(start, shift)) / a;
            // The steps count up from the lower index, so the sign depends on which end lies
            // there. For channel values 0 at p and 100 at n, four apart, d is 25: with p below n
            // the first step gives 0 + 25, with n below p it gives 100 - 25 = 75.
            const std::int64_t v = p < n ? channel(from, shift) + Trunc(k * d) : channel(from, shift) - Trunc(k * d);
            colour |= static_cast<std::uint32_t>(v & 0xFF) << shift;
        }
        result[k] = colour;
    }
    for (int k = 1; k < a; ++k) colours[static_cast<std::size_t>(std::min(n, p) + k)] = result[k];
}

int LimitTreeLine(int treeLine, int snowLine) {
    if (treeLine >= snowLine) treeLine = snowLine - 1;
    return treeLine > 100 ? 100 : treeLine;
}

int LimitSnowLine(int snowLine, int treeLine) {
    if (snowLine <= treeLine) snowLine = treeLine + 1;
    return snowLine > 100 ? 100 : snowLine;
}

}  // namespace suite
