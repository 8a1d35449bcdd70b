#pragma once
// The two entry points of the extension library, the only names it exports.
#include "platform/shell/ComTypes.h"

extern "C" {
// A new class factory for the extension's class answering iid in out;
// CLASS_E_CLASSNOTAVAILABLE for any other class, E_OUTOFMEMORY.
suite::HRESULT DllGetClassObject(const suite::CLSID& clsid, const suite::IID& iid, void** out);
// S_OK when nothing from the library is in use any more, else S_FALSE.
suite::HRESULT DllCanUnloadNow();
}
