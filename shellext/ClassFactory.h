#pragma once
// The class factory of the extension: makes shell-extension objects. Each
// live factory counts in the module's object count.
#include "platform/shell/ComTypes.h"

namespace suite {

class ClassFactory final : public IClassFactory {
public:
    // A new factory answering iid in out (S_OK), or destroyed again when it
    // cannot (E_NOINTERFACE); E_OUTOFMEMORY when none can be made.
    static HRESULT CreateAnswering(const IID& iid, void** out);

    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Aggregation is refused (CLASS_E_NOAGGREGATION).
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override;
    // Counts nothing: the object count alone keeps the library loaded.
    HRESULT LockServer(bool lock) override;

private:
    ClassFactory();
    ~ClassFactory();
    ULONG references_ = 0;
};

}  // namespace suite
