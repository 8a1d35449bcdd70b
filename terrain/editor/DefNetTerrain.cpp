// Terrain painting: a stroke of single cells, or a dragged rectangle of
// cells, takes the terrain chosen in the palette. Each stroke or area is one
// undo step holding a record per cell painted.
#include <algorithm>

#include "terrain/editor/DefNet.h"

namespace suite {

namespace {

void PaintCell(TDefineNet& net, std::int32_t i, std::int32_t j, TNetCell& cell) {
    net.PushUndo(TDefineNet::MakeUndoRecord(i, j, kNotRecorded, cell.Terrain));
    cell.Terrain = static_cast<std::int16_t>(net.SelectedTerrain);
}

}  // namespace

void TDefineNet::PaintTerrainDown(int x, int y) {
    LastGridPoint = {-1, -1};
    std::int32_t i = 0;
    std::int32_t j = 0;
    const std::int32_t index = CellAtPixel(x, y, i, j);
    if (index < 0) return;
    ClearUndo();
    TNetCell* cell = GetCell(index);
    if (!cell) return;
    PaintCell(*this, i, j, *cell);
    PaintingTerrain = true;
    LastGridPoint = {i, j};
    Redraw(false, {i + 1, j + 1, i + 1, j + 1});
    Invalidate();
}

void TDefineNet::PaintTerrainMove(int x, int y) {
    if (!PaintingTerrain) return;
    std::int32_t i = 0;
    std::int32_t j = 0;
    const std::int32_t index = CellAtPixel(x, y, i, j);
    if (TPoint{i, j} == LastGridPoint) return;
    LastGridPoint = {i, j};
    TNetCell* cell = index < 0 ? nullptr : GetCell(index);
    if (!cell) return;
    // A cell passed twice in one stroke is recorded twice; undo runs newest
    // first, so it still ends with its terrain from before the stroke.
    PaintCell(*this, i, j, *cell);
    Redraw(false, {i + 1, j + 1, i + 1, j + 1});
    Invalidate();
}

void TDefineNet::StopPaintingTerrain() { PaintingTerrain = false; }

void TDefineNet::PaintAreaTerrain(int x, int y) {
    RubberBand.Right = x;
    RubberBand.Bottom = y;
    const int maxX = std::max(ViewBitmap.Width() - 1, 0);
    const int maxY = std::max(ViewBitmap.Height() - 1, 0);
    const int x1 = std::clamp(std::min(RubberBand.Left, RubberBand.Right), 0, maxX);
    const int x2 = std::clamp(std::max(RubberBand.Left, RubberBand.Right), 0, maxX);
    const int y1 = std::clamp(std::min(RubberBand.Top, RubberBand.Bottom), 0, maxY);
    const int y2 = std::clamp(std::max(RubberBand.Top, RubberBand.Bottom), 0, maxY);
    std::int32_t i1 = 0, j1 = 0, i2 = 0, j2 = 0;
    CellAtPixel(x1, y1, i1, j1);
    CellAtPixel(x2, y2, i2, j2);
    ClearUndo();
    for (std::int32_t i = i1; i <= i2; ++i) {
        for (std::int32_t j = j1; j <= j2; ++j) {
            if (TNetCell* cell = GetCell(CellIndex(i, j))) PaintCell(*this, i, j, *cell);
        }
    }
    Redraw(false, {i1, j1, i2, j2});
    Invalidate();
}

}  // namespace suite
