#pragma once
// TPreviewNet: the small grey perspective preview of the camera that the
// projection parameters dialog sets. It is a map of its own (at most 21 x 21
// points) that the dialog fills with a thinned copy of the open map, and it
// paints every cell in one grey from its light, in the painter's order of
// the renderer, outlined in black.
#include <cstdint>
#include <vector>

#include "terrain/core/Net.h"

namespace suite {

// The largest number of preview points along either side.
constexpr int kPreviewSide = 21;

// The least step s with max(columns, rows) div s <= 21.
int PreviewStep(int columns, int rows);

// The cells of a grid of columns x rows points in the painter's order of a
// drawing quadrant (see DrawingQuadrant): 0 column by column from the west,
// rows from the north; 1 descending index order; 2 column by column from
// the east, rows from the north; 3 ascending index order.
std::vector<std::int32_t> PainterOrder(int quadrant, int columns, int rows);

class TPreviewNet : public TNet {
public:
    // 21 x 21 null points over 1000 x 1000 units, seen from (500, 0, 30).
    TPreviewNet();

    // Replaces grid and heights with every step-th point of the map (the
    // step of PreviewStep) and takes the map's size, units and light.
    void ThinFrom(TNet& map);

    // Brightness of a cell from the light, at most 255. A level cell
    // (aspect -1) is set to aspect 0.
    int CellShade(std::int32_t index);

    // Draws the preview on the canvas; nothing when camera and target
    // coincide or no canvas is set.
    void Paint() override;

protected:
    // Fills and outlines one projected cell; the test colouring overrides it.
    virtual void DrawPreviewCell(std::int32_t index, const TCellPolygon& polygon);
};

}  // namespace suite
