// The main window's Tools commands that reach other forms: imports through
// the import dialogs and importers, and the terrain colour settings.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiServices.h"
#include "terrain/editor/Importers.h"
#include "terrain/editor/MapSnapshot.h"
#include "terrain/editor/forms/ColourSet.h"
#include "terrain/editor/forms/ImportDialogs.h"
#include "terrain/editor/forms/Tolvan.h"

namespace suite {

void TTolvanForm::ImportClick() {
    FileDialogOptions options;
    options.filter = kImportFilter;
    options.pathMustExist = true;
    const auto chosen = Ui().OpenFile(options);
    if (!chosen) return;
    // A failed import puts everything back as it was before it began: the
    // importers write into the map as they read, and some first replace it.
    std::optional<TMapSnapshot> before;
    try {
        before.emplace(DefineNet);
    } catch (const std::exception& e) {
        Ui().ShowError(e.what());
        return;
    }
    const bool hadMap = mapExists_;
    const std::string fileName = mapFileName_;
    const bool modified = DefineNet.Modified;
    // The last edit can still be undone on the map put back.
    const std::vector<TUndoRecord> undo = DefineNet.UndoList;
    const bool canUndo = Undo->isEnabled();
    std::string note;
    try {
        note = TImporters(DefineNet, *importDialogs_, importOptions_).Import(chosen->filterIndex, chosen->fileName);
    } catch (const std::exception& e) {
        before->Restore(DefineNet);
        mapFileName_ = fileName;
        if (hadMap) MapChanged();
        else ShowNoMap();
        DefineNet.Modified = modified;
        DefineNet.UndoList = undo;
        Undo->setEnabled(canUndo);
        Ui().ShowError(e.what());
        return;
    }
    MapChanged();
    // The imported heights are not in any file yet.
    DefineNet.Modified = true;
    // The map had no room for all of the file's data: said over the map
    // that shows what was taken.
    if (!note.empty()) Ui().ShowWarning(note);
}

void TTolvanForm::ColourSettingsClick() { EditTerrains(); }

void TTolvanForm::EditTerrainsButtonClick() { EditTerrains(); }

void TTolvanForm::EditTerrains() {
    TColourSettingsDlg dialog(this);
    TTerrainSettings terrains;
    for (int i = 0; i < kTerrainCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        terrains.Colours[at] = DefineNet.Header.TerrainColours[at];
        terrains.Names[at] = DefineNet.Header.TerrainName(i);
    }
    dialog.SetTerrains(terrains);
    if (dialog.exec() != QDialog::Accepted) return;
    const TTerrainSettings chosen = dialog.Terrains();
    for (int i = 0; i < kTerrainCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        DefineNet.Header.TerrainColours[at] = chosen.Colours[at];
        // The standard terrains keep their names.
        if (i >= 8) DefineNet.Header.SetTerrainName(i, chosen.Names[at].substr(0, 30));
    }
    DefineNet.Modified = true;
    UpdateTerrainPalette();
}

}  // namespace suite
