#pragma once
// The rules of the projection parameters dialog that need no window: which
// changes ask for a new internal overlay or shading transform, where the
// camera and target marks sit on the plan, the spreading of the vista
// colours and the tree and snow lines.
#include <array>
#include <cstdint>

#include "platform/raster/Geometry.h"
#include "terrain/core/MapHeader.h"

namespace suite {

// Sets RegenerateOverlay and RegenerateShading of After (the values the
// user confirmed, ForceGenerate and UseInternalOverlay as their boxes
// show them) from what changed since Before. RegenerateOverlay is
// NewlyLoaded, or set by a changed colour scheme, fractal level or density,
// the internal overlay switched on, ForceGenerate, a changed light or a
// changed internal overlay file. RegenerateShading keeps Before's value, or
// is set by a changed light, shading density or contrast.
void ApplyRegenerateRules(const TMapHeader& before, TMapHeader& after, bool newlyLoaded);

// The plan image's geometry: the box the marks are drawn on (W x H), the
// plan image (FW x FH) and the world it shows (PW x PH).
struct PlanGeometry {
    int BoxWidth = 0;
    int BoxHeight = 0;
    int ImageWidth = 0;
    int ImageHeight = 0;
    int WorldWidth = 0;
    int WorldHeight = 0;
};

// The mark position of world point (x, y): plan y grows downwards, world y
// upwards. A coordinate that cannot be computed (a zero size) is Fallback.
TPoint PlanMarkPosition(const PlanGeometry& g, double x, double y, int fallback);
// The world point of a click at (x, y) on the box; a coordinate that
// cannot be computed is 0.
void PlanClickToWorld(const PlanGeometry& g, int x, int y, double& worldX, double& worldY);

// Spreads the vista colours between the swatch clicked (n) and the one
// selected before (p) when they are at least two apart: the swatches between
// them take colours in equal steps per channel from p towards n.
void SpreadVistaColours(std::array<std::uint32_t, 12>& colours, int n, int p);

// A tree line not below the snow line becomes snow line - 1; above 100, 100.
int LimitTreeLine(int treeLine, int snowLine);
// A snow line not above the tree line becomes tree line + 1; above 100, 100.
int LimitSnowLine(int snowLine, int treeLine);

}  // namespace suite
