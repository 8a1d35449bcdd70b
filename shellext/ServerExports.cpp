/*
 * Creates class factories for one class identifier and answers unload queries from the module's
 * object count.
 */
#include "shellext/ServerExports.h"

#include "shellext/ClassFactory.h"
#include "shellext/ExtensionIds.h"
#include "shellext/ModuleState.h"

using namespace suite;

extern "C" HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The out pointer is already null here, so a refused caller keeps no stale value.
    if (!(clsid == CLSID_Oblimar32)) return CLASS_E_CLASSNOTAVAILABLE;
    return ClassFactory::CreateAnswering(iid, out);
}

extern "C" HRESULT DllCanUnloadNow() { return ObjectCount() == 0 ? S_OK : S_FALSE; }
