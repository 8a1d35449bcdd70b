/*
 * Checks the size of a new map and builds it, for callers that have no window. The checks throw,
 * while CreateEditorMap turns any standard exception into false, the refusal a host's CreateMap
 * reports.
 */
#include "terrain/editor/MapCreation.h"

#include "terrain/core/NewMap.h"
#include "terrain/core/TerrainConfig.h"
#include "terrain/editor/ImportErrors.h"

namespace suite {

void CheckCreateMapNotTooLarge(int columns, int rows) {
    // Widened before multiplying: 70000 x 70000 would overflow 32 bits.
    if (std::int64_t{columns} * rows > kMaxCreatePoints) throw EInvalidData(kMsgCreateTooManyPoints);
}

void CheckCreateMapSize(int columns, int rows) {
    CheckCreateMapNotTooLarge(columns, rows);
    const std::int64_t points = std::int64_t{columns} * rows;
    // The sides are tested too because two negative ones pass the count: -20 x -30 is 600.
    if (points < kMinCreatePoints || columns <= 0 || rows <= 0) throw EInvalidData(kMsgCreateTooFewPoints);
}

bool CreateEditorMap(TNet& net, int units, int columns, int rows, double spacing) {
    try {
        CheckCreateMapSize(columns, rows);
        CreateNewMap(net, units, columns, rows, spacing, ReadTerrainDefaults());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TMapImportHost::CreateMap(int units, int columns, int rows, double spacing) {
    return CreateEditorMap(net_, units, columns, rows, spacing);
}

bool TMapImportHost::RunImportDialog(TImportOptions& options, bool loadOnly) {
    // Loading into an existing map cannot resize it.
    if (loadOnly) options.AutoSize = false;
    return true;
}

bool TMapImportHost::RunBMPImportDialog(TBMPImportOptions&) { return true; }

}  // namespace suite
