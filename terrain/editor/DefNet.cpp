/*
 * Does the arithmetic of the plan view: zoom and bitmap size, conversion between pixels and grid
 * positions, and the display form of heights and terrains. ZoomStep only changes Zoom;
 * SizeViewBitmap must follow to resize the bitmap and, through UpdateScale, set the Scale that the
 * pixel conversions use. Point and cell indexes start at 1, and -1 means no such position.
 */
#include "terrain/editor/DefNet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "platform/base/Arith.h"
#include "platform/ui/UiServices.h"
#include "terrain/core/MapErrors.h"

namespace suite {

namespace {
// A point or cell outside the grid.
SUITE_DECLARE_ERROR(EInvalidPoint);
}  // namespace

TDefineNet::TDefineNet() = default;
TDefineNet::~TDefineNet() = default;

void TDefineNet::UpdateScale() {
    const double w = ViewBitmap.Width();
    const double h = ViewBitmap.Height();
    const double columns = Header.Columns;
    const double rows = Header.Rows;
    // An empty map keeps the previous Scale and avoids a division by zero.
    if (columns < 1 || rows < 1) return;
    // Taking off half a step leaves half a step of room after the last point. For 10 x 10 points
    // at zoom 5 the bitmap is 50 pixels, Scale is 50 / 9.5 = 5.26 and the last point lies at 47.
    if (w / columns >= h / rows) Scale = h / (rows - 0.5);
    else Scale = w / (columns - 0.5);
}

std::int64_t TDefineNet::ViewBitmapBytes(int zoom) const {
    const std::int64_t width = std::int64_t{std::max<std::int16_t>(Header.Columns, 0)} * zoom;
    const std::int64_t height = std::int64_t{std::max<std::int16_t>(Header.Rows, 0)} * zoom;
    // A pixel takes 3 bytes and each row is padded to a multiple of 4: 15 pixels need 45 bytes and
    // occupy 48. The 64-bit type matters, as the largest maps exceed 32 bits at high zooms.
    return (width * 3 + 3) / 4 * 4 * height;
}

bool TDefineNet::ZoomStep(bool zoomIn) {
    int next = Zoom;
    if (zoomIn) {
        // The table must stay in ascending order for both searches. A Zoom that is not in it still
        // works: from 6 the steps lead to 7 and 5.
        auto larger = std::upper_bound(kZoomTable.begin(), kZoomTable.end(), Zoom);
        if (larger == kZoomTable.end()) return false;
        next = *larger;
    } else {
        auto smaller = std::lower_bound(kZoomTable.begin(), kZoomTable.end(), Zoom);
        if (smaller == kZoomTable.begin()) return false;
        next = *(smaller - 1);
    }
    if (ViewBitmapBytes(next) > kMaxViewBitmapBytes) {
        Ui().ShowMessage(kMsgViewTooLarge);
        return false;
    }
    Zoom = next;
    return true;
}

bool TDefineNet::SizeViewBitmap() {
    if (ViewBitmapBytes(Zoom) > kMaxViewBitmapBytes) {
        Ui().ShowMessage(kMsgViewTooLarge);
        int fitting = kZoomTable.front();
        for (int z : kZoomTable) {
            // Entries ascend, so the last one to pass is the largest that fits. If none passes,
            // the smallest zoom remains and is tested again below.
            if (z < Zoom && ViewBitmapBytes(z) <= kMaxViewBitmapBytes) fitting = z;
        }
        Zoom = fitting;
        if (ViewBitmapBytes(Zoom) > kMaxViewBitmapBytes) {
            ViewBitmap.Resize(0, 0);
            return false;
        }
    }
    try {
        // Memory can run out even below the size limit. Either failure leaves an empty bitmap,
        // with the control size and Scale as they were.
        ViewBitmap.Resize(Header.Columns * Zoom, Header.Rows * Zoom);
    } catch (const std::bad_alloc&) {
        ViewBitmap.Resize(0, 0);
        Ui().ShowError(kMsgMemoryAllocation);
        return false;
    }
    SetSize(ViewBitmap.Width(), ViewBitmap.Height());
    // Must come after the resize, since it reads the bitmap's new width and height.
    UpdateScale();
    return true;
}

std::int32_t TDefineNet::PointIndex(std::int32_t column, std::int32_t row) const {
    if (column < 0 || column >= Header.Columns || row < 0 || row >= Header.Rows) return -1;
    // Points are numbered row by row: with 10 columns, column 3 of row 2 is 3 + 20 + 1 = 24.
    return column + row * Header.Columns + 1;
}

std::int32_t TDefineNet::PointAtPixel(int x, int y, std::int32_t& column, std::int32_t& row) const {
    try {
        // Adding half a step picks the nearest point: at Scale 5, pixel 12 gives 2 and pixel 13
        // gives 3. Positions past the last point are pulled back to it; those well before the
        // first give -1, with column and row already overwritten.
        column = std::min<std::int32_t>(Trunc32((x + Scale / 2) / Scale), Header.Columns - 1);
        row = std::min<std::int32_t>(Trunc32((y + Scale / 2) / Scale), Header.Rows - 1);
        return PointIndex(column, row);
    } catch (const ESuiteError&) {
        return -1;
    }
}

std::int32_t TDefineNet::CellIndex(std::int32_t column, std::int32_t row) const {
    // Cells run 1..Columns-1 across and 1..Rows-1 down; a column of 0 would
    // otherwise name the last cell of the row above.
    try {
        if (column < 1 || column >= Header.Columns || row < 1 || row >= Header.Rows) {
            throw EInvalidPoint(kMsgPointOutsideGrid);
        }
        // A row has one cell fewer than it has points: with 10 columns, cell (9, 1) is 9 and cell
        // (1, 2) is 10.
        return column + (Header.Columns - 1) * (row - 1);
    } catch (const EInvalidPoint&) {
        return -1;
    }
}

std::int32_t TDefineNet::CellAtPixel(int x, int y, std::int32_t& column, std::int32_t& row) const {
    try {
        // No half step here, because a cell fills the space between points: at Scale 5, pixel 12
        // lies between points 2 and 3, which is cell 3.
        column = std::min<std::int32_t>(Trunc32(x / Scale) + 1, Header.Columns - 1);
        row = std::min<std::int32_t>(Trunc32(y / Scale) + 1, Header.Rows - 1);
        return CellIndex(column, row);
    } catch (const ESuiteError&) {
        return -1;
    }
}

TPoint TDefineNet::GridToPixel(TPoint p) const {
    return {Saturate<std::int32_t>(Round(p.X * Scale)), Saturate<std::int32_t>(Round(p.Y * Scale))};
}

TPoint TDefineNet::PixelToGrid(TPoint p) const {
    // Written as a negation so that a Scale that is not a number is caught along with zero and
    // negative ones.
    if (!(Scale > 0)) return {0, 0};
    return {Saturate<std::int32_t>(Round(p.X / Scale)), Saturate<std::int32_t>(Round(p.Y / Scale))};
}

std::int32_t TDefineNet::DisplayHeight(std::int32_t stored) const {
    // Tested before scaling, so the null mark reaches the caller unchanged.
    if (stored == kNullHeight) return kNullHeight;
    if (Header.MapUnits == 2) return Round32(stored * 0.1);
    return stored;
}

std::string TDefineNet::HeightText(const TNetPoint& point) const {
    char text[32];
    // Map unit 2 stores tenths: 123 is shown here as 12.3, while DisplayHeight rounds it to 12.
    if (Header.MapUnits == 2) std::snprintf(text, sizeof text, "%6.1f", point.Z * 0.1);
    else std::snprintf(text, sizeof text, "%d", point.Z);
    return text;
}

void TDefineNet::PrepareHeightDialog() {
    if (!HeightDialog) return;
    switch (Header.MapUnits) {
        case 0: HeightDialog->SetPrecision(5, 0); break;
        case 1: HeightDialog->SetPrecision(4, 0); break;
        // Map unit 2 lands here, the only branch whose second argument is not 0, in line with its
        // heights in tenths.
        default: HeightDialog->SetPrecision(4, 1); break;
    }
}

std::int32_t TDefineNet::CellTerrain(std::int32_t column, std::int32_t row) {
    const TNetCell* cell = GetCell(CellIndex(column, row));
    // A null cell reads as terrain 0, which CellTerrainColour reports as having no colour.
    return cell ? cell->Terrain : 0;
}

// The colour is set only when the result is true; otherwise the caller's variable keeps its old
// value.
bool TDefineNet::CellTerrainColour(std::int32_t column, std::int32_t row, TColor& colour) {
    const std::int32_t terrain = CellTerrain(column, row);
    // Code 0 is drawn as nothing; codes a map file may carry beyond the
    // colour table have no colour either.
    if (terrain <= 0 || terrain >= kTerrainCount) return false;
    colour = Header.TerrainColours[static_cast<std::size_t>(terrain)];
    return true;
}

}  // namespace suite
