#pragma once
// The import host of the editor's main window: "Digital Data Import" lives as
// long as the host, "BMP Import Parameters" is made for each bitmap import,
// the hourglass is the application's override cursor, and maps are made by
// the window's own map creation.
#include <functional>
#include <memory>

#include "terrain/editor/ImportOptions.h"
#include "terrain/editor/forms/ImportForm.h"

class QWidget;

namespace suite {

class TImportDialogs : public TImportHost {
public:
    using CreateMapFn = std::function<bool(int units, int columns, int rows, double spacing)>;
    TImportDialogs(QWidget* owner, CreateMapFn createMap);
    ~TImportDialogs() override;

    bool CreateMap(int units, int columns, int rows, double spacing) override;
    bool RunImportDialog(TImportOptions& options, bool loadOnly) override;
    bool RunBMPImportDialog(TBMPImportOptions& options) override;
    void SetBusy(bool busy) override;

    TImportForm& ImportForm() { return *importForm_; }

private:
    QWidget* owner_;
    CreateMapFn createMap_;
    std::unique_ptr<TImportForm> importForm_;
    bool busy_ = false;
};

}  // namespace suite
