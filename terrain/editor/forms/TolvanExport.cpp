// Tools > Export: the map's heights in one of the nine export formats.
#include <exception>
#include <string>

#include "platform/ui/UiServices.h"
#include "terrain/editor/Export.h"
#include "terrain/editor/forms/Tolvan.h"

namespace suite {

void TTolvanForm::ExportDataClick() {
    // With no map (a load was refused) there is nothing to export in any
    // format: said before a file is asked for, so none is touched.
    try {
        CheckExportable(DefineNet);
    } catch (const std::exception& e) {
        Ui().ShowError(e.what());
        return;
    }
    FileDialogOptions options;
    options.title = "Export Digital Terrain Data";
    options.overwritePrompt = true;
    for (const TExportFormatInfo& info : kExportFormats) {
        if (!options.filter.empty()) options.filter += '|';
        options.filter += info.filter;
    }
    auto chosen = Ui().SaveFile(options);
    if (!chosen || chosen->filterIndex < 1 || chosen->filterIndex > 9) return;
    const TExportFormatInfo& info = kExportFormats[chosen->filterIndex - 1];
    // The filter's own extension when the name has none.
    const std::string filter = info.filter;
    const std::string fileName = WithDefaultExt(chosen->fileName, filter.substr(filter.rfind('.') + 1));
    std::string note;
    try {
        note = ExportMap(DefineNet, info.format, fileName);
    } catch (const std::exception& e) {
        Ui().ShowError(e.what());
        return;
    }
    // The format could not hold the whole map.
    if (!note.empty()) Ui().ShowWarning(note);
}

}  // namespace suite
