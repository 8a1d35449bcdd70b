/*
 * Hands out a reference-counted factory whose CreateInstance makes ShellExtension objects. A
 * factory starts with no references, a successful QueryInterface adds one, and the Release that
 * brings the count back to zero deletes it.
 */
#include "shellext/ClassFactory.h"

#include <new>

#include "shellext/ModuleState.h"
#include "shellext/ShellExtension.h"

namespace suite {

ClassFactory::ClassFactory() { ObjectCountUp(); }
ClassFactory::~ClassFactory() { ObjectCountDown(); }

HRESULT ClassFactory::CreateAnswering(const IID& iid, void** out) {
    return AnswerWithNewObject(new (std::nothrow) ClassFactory, iid, out);
}

HRESULT ClassFactory::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IClassFactory)) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

ULONG ClassFactory::AddRef() { return ++references_; }

ULONG ClassFactory::Release() {
    // The new count is kept in a local because references_ is gone once the object is deleted.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return ShellExtension::CreateAnswering(iid, out);
}

HRESULT ClassFactory::LockServer(bool) { return S_OK; }

}  // namespace suite
