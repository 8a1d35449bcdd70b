/*
 * Runs one context menu handler from a shared library, in the order Load, Open, BuildMenu, Invoke
 * or HelpText, Close, UnloadIfAllowed. The setup steps report failure as false with a text in
 * error_, while running a command hands back the handler's own HRESULT. Of the interfaces Open
 * obtains, only the context menu is kept in a member for the later calls.
 */
#include "platform/shell/ShellExtensionHost.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/shell/DropDataObject.h"

namespace suite {

ShellExtensionHost::~ShellExtensionHost() {
    // The library stays loaded: objects or windows it made may outlive us.
    Close();
}

bool ShellExtensionHost::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

bool ShellExtensionHost::Load(const std::string& libraryPath) {
    if (library_) return Fail("A library is loaded already.");
    // RTLD_NOW resolves the symbols here, so a missing one fails the load and not some later call.
    // RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded after it.
    library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        // dlerror may return null, which must not reach the string concatenation.
        const char* why = dlerror();
        return Fail("Cannot load " + libraryPath + ": " + (why ? why : "unknown error"));
    }
    getClassObject_ = reinterpret_cast<DllGetClassObjectProc>(dlsym(library_, "DllGetClassObject"));
    canUnloadNow_ = reinterpret_cast<DllCanUnloadNowProc>(dlsym(library_, "DllCanUnloadNow"));
    if (!getClassObject_ || !canUnloadNow_) return Fail(libraryPath + " is not an in-process server.");
    return true;
}

bool ShellExtensionHost::Open(const CLSID& clsid, const std::vector<std::string>& paths) {
    // The previous handler and menu go first, so a failed Open does not leave them in use.
    Close();
    if (!getClassObject_) return Fail("No library is loaded.");
    ComRef<IClassFactory> factory;
    HRESULT hr = getClassObject_(clsid, IID_IClassFactory, factory.Out());
    if (Failed(hr)) return Fail("DllGetClassObject: " + HResultText(hr));
    ComRef<IShellExtInit> init;
    hr = factory->CreateInstance(nullptr, IID_IShellExtInit, init.Out());
    if (Failed(hr)) return Fail("CreateInstance: " + HResultText(hr));
    ComRef<IDataObject> data(DropDataObject::Create(paths));
    hr = init->Initialize(nullptr, data.Get(), nullptr);
    if (Failed(hr)) return Fail("Initialize: " + HResultText(hr));
    // Asked of the same object that was just initialised, so the handler already has its selection
    // when the menu is built.
    hr = init->QueryInterface(IID_IContextMenu, contextMenu_.Out());
    if (Failed(hr)) return Fail("QueryInterface(IContextMenu): " + HResultText(hr));
    return true;
}

bool ShellExtensionHost::BuildMenu(UINT flags) {
    if (!contextMenu_) return Fail("No handler is open.");
    // Destroys the menu of an earlier call, so a handle got from Menu() before is dead afterwards.
    menu_.Reset(CreatePopupMenu());
    // Ids start at 1 while commands are run by offset: the item with id 5 is offset 4.
    queryResult_ = contextMenu_->QueryContextMenu(menu_.Get(), 0, kFirstCommandId, kLastCommandId, flags);
    if (Failed(queryResult_)) return Fail("QueryContextMenu: " + HResultText(queryResult_));
    return true;
}

// Only the low 16 bits of offset survive: 3 travels as the pointer value 3, and so would 0x10003.
HRESULT ShellExtensionHost::Invoke(UINT offset, std::uint32_t mask) { return InvokeVerb(MakeIntVerb(offset), mask); }

HRESULT ShellExtensionHost::InvokeVerb(const char* verb, std::uint32_t mask) {
    if (!contextMenu_) return E_FAIL;
    CMINVOKECOMMANDINFO info;
    info.fMask = mask;
    info.lpVerb = verb;
    return contextMenu_->InvokeCommand(&info);
}

std::string ShellExtensionHost::HelpText(UINT offset, UINT size) {
    if (!contextMenu_ || size == 0) return {};
    // The filler is not zero, so a zero found below was written by the handler. With size 8 and
    // "Open" plus its zero written, the result is "Open"; with no zero at all, it is the whole
    // buffer.
    std::string buffer(size, '\x7F');
    if (Failed(contextMenu_->GetCommandString(offset, GCS_HELPTEXTA, nullptr, buffer.data(), size))) return {};
    const auto end = buffer.find('\0');
    return end == std::string::npos ? buffer : buffer.substr(0, end);
}

void ShellExtensionHost::Close() {
    // Explorer destroys its menu before it lets go of the handler.
    menu_.Reset();
    contextMenu_.Reset();
}

HRESULT ShellExtensionHost::CanUnloadNow() const { return canUnloadNow_ ? canUnloadNow_() : E_FAIL; }

bool ShellExtensionHost::UnloadIfAllowed() {
    // Compared with S_OK itself because S_FALSE, the refusal, is a success code as well.
    if (!library_ || CanUnloadNow() != S_OK) return false;
    dlclose(library_);
    library_ = nullptr;
    // Both pointers lead into the unloaded code; clearing them makes Open and CanUnloadNow fail
    // cleanly until another Load.
    getClassObject_ = nullptr;
    canUnloadNow_ = nullptr;
    return true;
}

std::string HResultText(HRESULT hr) {
    if (hr == S_OK) return "S_OK";
    if (hr == S_FALSE) return "S_FALSE";
    if (hr == E_FAIL) return "E_FAIL";
    if (hr == E_INVALIDARG) return "E_INVALIDARG";
    if (hr == E_ERROR_CANCELLED) return "HRESULT_FROM_WIN32(ERROR_CANCELLED)";
    // "0x", eight digits and the zero take 11 characters.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

}  // namespace suite
