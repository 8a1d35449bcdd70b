/*
 * Serves a fixed list of paths as file-drop data, under a reference count that starts at one and
 * deletes the object at zero.
 */
#include "platform/shell/DropDataObject.h"

#include "platform/shell/DropFiles.h"

namespace suite {

DropDataObject* DropDataObject::Create(std::vector<std::string> paths) { return new DropDataObject(std::move(paths)); }

HRESULT DropDataObject::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IDataObject)) return E_NOINTERFACE;
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
}

ULONG DropDataObject::AddRef() { return ++references_; }

ULONG DropDataObject::Release() {
    // Kept in a local because references_ no longer exists after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT DropDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_INVALIDARG;
    *medium = STGMEDIUM{};
    // The tymed field is a set of bits, so a request that accepts other media besides global
    // memory is still met.
    if (format->cfFormat != CF_HDROP || format->ptd || format->rendering != kRenderContent || format->lindex != -1 ||
        !(format->tymed & TYMED_HGLOBAL))
        return DV_E_FORMATETC;
    HDROP drop = MakeDropFiles(paths_);
    if (!drop) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    // The block now belongs to the receiver; pUnkForRelease stays null, so ReleaseStgMedium frees
    // it.
    medium->hGlobal = drop;
    return S_OK;
}

}  // namespace suite
