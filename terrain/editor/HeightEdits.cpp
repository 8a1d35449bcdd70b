// The height tools (spot height, default spot height, level area) and the
// single level of undo every edit of the view records into.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Arith.h"
#include "terrain/editor/DefNet.h"

namespace suite {

// The value is in stored units, so a MicroMetric caller multiplies by ten first: 12.3 arrives as
// 123. NaN becomes 0, since clamping would not remove it.
std::int16_t StoredHeight(double value) {
    // Outside the 16-bit range a height is held at the nearest end rather
    // than wrapped; a result that happens to equal the null value would
    // silently empty the point, so it is stored one unit higher.
    if (std::isnan(value)) return 0;
    // Limited before the cast because 40000, for instance, does not fit in 16 bits; it ends as
    // 32767.
    const double limited = std::clamp(value, -32768.0, 32767.0);
    const auto stored = static_cast<std::int16_t>(Round(limited));
    return stored == kNullHeight ? static_cast<std::int16_t>(kNullHeight + 1) : stored;
}

// Computes from base and not from the point's present height, so the caller decides where the
// change starts: a spot edit passes the dialog's height, an area edit each point's own. For
// haSetHeight the difference is 0 and base itself is stored.
void TDefineNet::ApplyHeightAction(TNetPoint& point, int action, double base, double amount) {
    if (action == haSetNull) {
        point.Z = kNullHeight;
        return;
    }
    // An empty point stays empty: adding to the null marker would turn it into a false height.
    if ((action == haAdd || action == haSubtract) && base == kNullHeight) return;
    const double delta = action == haAdd ? amount : action == haSubtract ? -amount : 0.0;
    // Keeps the height before the difference, while LastStoredHeight keeps the result in stored
    // units. Adding 5 to 100 on a metric map leaves 100 and 105; LevelArea offers the first again
    // and SetDefaultSpotHeight writes the second. Setting a point to null changes neither.
    LastHeight = base;
    if (Header.MapUnits == 2) point.Z = StoredHeight((base + delta) * 10);
    else point.Z = StoredHeight(std::max(base + delta, -1000.0));
    LastStoredHeight = point.Z;
}

// A field given as kNotRecorded is left alone by Undo, so the height tools pass it for the
// terrain.
TUndoRecord TDefineNet::MakeUndoRecord(std::int32_t column, std::int32_t row, std::int32_t oldHeight,
                                       std::int32_t oldTerrain) {
    return {column, row, oldHeight, oldTerrain};
}

void TDefineNet::ClearUndo() { UndoList.clear(); }

// Has to be called before the point is changed, as the record takes the old height from it.
void TDefineNet::PushUndo(const TUndoRecord& record) {
    UndoList.push_back(record);
    Modified = true;
    Broadcast({WM_ENABLEUNDO, 0, 0, 0});
}

void TDefineNet::Undo() {
    // Newest first, so a point or cell changed twice in one edit ends with
    // the value it had before the edit.
    for (auto record = UndoList.rbegin(); record != UndoList.rend(); ++record) {
        if (record->OldHeight != kNotRecorded) {
            TNetPoint* point = GetPoint(PointIndex(record->Column, record->Row));
            // A position that no longer has a point is passed over, its terrain included, and the
            // older records are still restored.
            if (!point) continue;
            point->Z = static_cast<std::int16_t>(record->OldHeight);
        }
        if (record->OldTerrain != kNotRecorded) {
            if (TNetCell* cell = GetCell(CellIndex(record->Column, record->Row))) {
                cell->Terrain = static_cast<std::int16_t>(record->OldTerrain);
            }
        }
    }
    Modified = true;
    Broadcast({WM_DISABLEUNDO, 0, 0, 0});
    Redraw(true);
    Invalidate();
}

// Returns null both for a pixel without a point index and for an index without a point, so callers
// need a single test. Column and row come back through the references.
TNetPoint* TDefineNet::PointNear(int x, int y, std::int32_t& column, std::int32_t& row) {
    const std::int32_t index = PointAtPixel(x, y, column, row);
    return index < 0 ? nullptr : GetPoint(index);
}

void TDefineNet::RedrawPoints(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2) {
    Redraw(false, {c1 + 1, r1 + 1, c2 + 1, r2 + 1});
    Invalidate();
}

void TDefineNet::EditSpotHeight(int x, int y) {
    std::int32_t c = 0;
    std::int32_t r = 0;
    TNetPoint* point = PointNear(x, y, c, r);
    if (!point || !HeightDialog) return;
    HeightDialog->SetActionsEnabled(true);
    // The row is shown counted from the south edge: on a map of 100 rows, row 0 is displayed as
    // 99.
    HeightDialog->SetInfo("Grid Point " + std::to_string(c) + "," + std::to_string(Header.Rows - r - 1));
    PrepareHeightDialog();
    // An empty point opens with "Set to Null" checked and 0 in a disabled field, so the null
    // marker is not offered as a height.
    if (point->Z == kNullHeight) {
        HeightDialog->CheckAction(haSetNull);
        HeightDialog->SetHeightEnabled(false);
        HeightDialog->SetHeightValue(0);
    } else {
        HeightDialog->CheckAction(haSetHeight);
        HeightDialog->SetHeightEnabled(true);
        HeightDialog->SetHeightText(HeightText(*point));
    }
    if (!HeightDialog->Execute()) return;
    // Cleared only after OK, so a cancelled dialog leaves the previous edit open to undo.
    ClearUndo();
    PushUndo(MakeUndoRecord(c, r, point->Z, kNotRecorded));
    ApplyHeightAction(*point, HeightDialog->HeightAction(), HeightDialog->HeightValue(),
                      HeightDialog->ActionHeightValue());
    RedrawPoints(c, r, c, r);
}

void TDefineNet::SetDefaultSpotHeight(int x, int y) {
    std::int32_t c = 0;
    std::int32_t r = 0;
    TNetPoint* point = PointNear(x, y, c, r);
    if (!point) return;
    ClearUndo();
    PushUndo(MakeUndoRecord(c, r, point->Z, kNotRecorded));
    // Already in stored units, so no scaling is applied here: 12.3 on a MicroMetric map was kept
    // as 123 and is written as 123.
    point->Z = static_cast<std::int16_t>(LastStoredHeight & 0xFFFF);
    RedrawPoints(c, r, c, r);
}

void TDefineNet::LevelArea(int x, int y) {
    RubberBand.Right = x;
    RubberBand.Bottom = y;
    if (!HeightDialog) return;
    HeightDialog->SetActionsEnabled(true);
    HeightDialog->SetInfo("Set area height");
    PrepareHeightDialog();
    HeightDialog->SetHeightValue(LastHeight);
    if (!HeightDialog->Execute()) return;
    std::int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    // The corners are sorted in pixels first, so a drag from (200,150) to (50,90) covers the same
    // area as one from (50,90) to (200,150).
    PointAtPixel(std::min(RubberBand.Left, RubberBand.Right), std::min(RubberBand.Top, RubberBand.Bottom), c1, r1);
    PointAtPixel(std::max(RubberBand.Left, RubberBand.Right), std::max(RubberBand.Top, RubberBand.Bottom), c2, r2);
    ClearUndo();
    const THeightAction action = HeightDialog->HeightAction();
    const double base = HeightDialog->HeightValue();
    const double amount = HeightDialog->ActionHeightValue();
    for (std::int32_t c = c1; c <= c2; ++c) {
        for (std::int32_t r = r1; r <= r2; ++r) {
            TNetPoint* point = GetPoint(PointIndex(c, r));
            if (!point) continue;
            // The list was cleared once before the loops, so the records of all points add up to
            // one edit and a single Undo restores the whole area.
            PushUndo(MakeUndoRecord(c, r, point->Z, kNotRecorded));
            if (action == haSetHeight) {
                ApplyHeightAction(*point, action, base, amount);
            } else {
                // Each point moves from its own height, tenths included.
                const double own = point->Z == kNullHeight ? double{kNullHeight}
                                   : Header.MapUnits == 2  ? point->Z * 0.1
                                                           : static_cast<double>(point->Z);
                ApplyHeightAction(*point, action, own, amount);
            }
        }
    }
    RedrawPoints(c1, r1, c2, r2);
}

}  // namespace suite
