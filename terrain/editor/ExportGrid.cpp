/*
 * Gives the writers a read-only view of a net: the constructor checks the grid, copies its size
 * and units and scans the points once for the lowest and highest height, while later lookups go
 * back to the net. The net must therefore outlive the grid, and heights edited afterwards do not
 * move the range.
 */
#include <algorithm>
#include <cstdio>

#include "terrain/editor/Export.h"
#include "terrain/editor/ExportWriters.h"

namespace suite {

TExportGrid::TExportGrid(TNet& net) : net_(&net) {
    CheckExportable(net);
    columns_ = net.Header.Columns;
    rows_ = net.Header.Rows;
    units_ = net.Header.MapUnits;
    spacing_ = net.Header.GridSpacing > 0 ? net.Header.GridSpacing : 1;
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            const std::int16_t z = Stored(c, r);
            if (z == kNullHeight) continue;
            // The first real height starts both ends; compared with the initial 0 instead, a map
            // of heights 200 to 300 would keep 0 as its lowest.
            min_ = hasHeights_ ? std::min(min_, z) : z;
            max_ = hasHeights_ ? std::max(max_, z) : z;
            hasHeights_ = true;
        }
    }
}

std::int16_t TExportGrid::Stored(int column, int row) const {
    // Points are numbered from 1 along each row: with 10 columns, column 3 of row 2 is 3 + 20 + 1
    // = 24.
    const TNetPoint* point = net_->GetPoint(column + row * columns_ + 1);
    return point ? point->Z : kNullHeight;
}

std::string TExportGrid::HeightText(std::int16_t stored) const {
    char text[32];
    if (units_ == 2) std::snprintf(text, sizeof text, "%.1f", stored * 0.1);
    else std::snprintf(text, sizeof text, "%d", stored);
    return text;
}

int TExportGrid::Terrain(int column, int row) const {
    const TNetCell* cell = net_->GetCell(column + (columns_ - 1) * (row - 1));
    // A row has one cell fewer than it has points, so without the range test a column past the
    // east end would read the first cell of the next row.
    return cell && column >= 1 && column < columns_ && row >= 1 && row < rows_ ? cell->Terrain : 0;
}

}  // namespace suite
