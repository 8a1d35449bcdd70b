#pragma once
// The data object the file manager hands a context menu handler for a
// selection of files: it offers the selection in the file-drop format in a
// global memory block, a fresh copy for every request.
#include <string>
#include <vector>

#include "platform/shell/DataObject.h"

namespace suite {

class DropDataObject final : public IDataObject {
public:
    // Made with one reference, which the maker releases.
    static DropDataObject* Create(std::vector<std::string> paths);

    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Only {CF_HDROP, no target device, content, index -1, global memory}.
    HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override;

private:
    explicit DropDataObject(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    ~DropDataObject() = default;
    std::vector<std::string> paths_;
    ULONG references_ = 1;
};

}  // namespace suite
