#pragma once
// The editor's map creation where no window is involved: the same size rule
// as the main window and a new map with the terrain defaults of the settings.
#include <cstdint>
#include <string>

#include "terrain/core/Net.h"
#include "terrain/editor/ImportOptions.h"
#include "terrain/editor/NewMapSize.h"

namespace suite {

constexpr std::int64_t kMaxCreatePoints = kMaxNewMapPoints;
constexpr std::int64_t kMinCreatePoints = kMinNewMapPoints;
inline const std::string kMsgCreateTooManyPoints = "E0005 Create Map Failed: too many grid points";
inline const std::string kMsgCreateTooFewPoints = "E0006 Create Map Failed: has too few grid points";

// Throws EInvalidData with the E0005 or E0006 text when a map of columns x
// rows points is outside 400..170000 points (or a side is not above 0).
void CheckCreateMapSize(int columns, int rows);
// The upper half of that rule alone (E0005), for imports that learn the
// size from a file's header before they read the rest.
void CheckCreateMapNotTooLarge(int columns, int rows);

// Replaces the map by an empty grid of null heights; false with nothing
// shown when the size is refused (the map untouched when the number of
// points is outside 400..170000) or the map cannot be built.
bool CreateEditorMap(TNet& net, int units, int columns, int rows, double spacing);

// Imports without a window: maps are made by CreateEditorMap, the dialogs
// are answered with the options as the importer preset them.
class TMapImportHost : public TImportHost {
public:
    explicit TMapImportHost(TNet& net) : net_(net) {}
    bool CreateMap(int units, int columns, int rows, double spacing) override;
    bool RunImportDialog(TImportOptions& options, bool loadOnly) override;
    bool RunBMPImportDialog(TBMPImportOptions& options) override;

protected:
    TNet& net_;
};

}  // namespace suite
