#pragma once
// The file manager's side of a context menu handler in a shared library:
// loads the library, gets its class object, makes the handler, initialises
// it with a selection of files, lets it fill a popup menu, runs a command
// and asks for help texts, then releases everything and asks the library
// whether it may be unloaded. The library itself is unloaded only on
// request, never while objects from it may still live.
#include <string>
#include <vector>

#include "platform/shell/ComRef.h"
#include "platform/shell/ComTypes.h"
#include "platform/shell/Menus.h"
#include "platform/shell/ShellInterfaces.h"

namespace suite {

class ShellExtensionHost {
public:
    // First command id given to the handler; ids below it are the file
    // manager's own (id 0 is what handlers use for items with no command).
    static constexpr UINT kFirstCommandId = 1;
    static constexpr UINT kLastCommandId = 0x7FFF;

    ShellExtensionHost() = default;
    ~ShellExtensionHost();
    ShellExtensionHost(const ShellExtensionHost&) = delete;
    ShellExtensionHost& operator=(const ShellExtensionHost&) = delete;

    // Loads the library and finds its two entry points; false with Error().
    bool Load(const std::string& libraryPath);
    // Makes the handler of class clsid for the selection and initialises it;
    // false with Error().
    bool Open(const CLSID& clsid, const std::vector<std::string>& paths);
    // A new popup menu filled by the handler; QueryResult() holds its answer.
    bool BuildMenu(UINT flags = CMF_NORMAL);
    HMENU Menu() const { return menu_.Get(); }
    HRESULT QueryResult() const { return queryResult_; }
    // Runs command offset with the CMIC_MASK_ flags mask; the handler's
    // result.
    HRESULT Invoke(UINT offset, std::uint32_t mask = 0);
    HRESULT InvokeVerb(const char* verb, std::uint32_t mask = 0);
    // The help text of offset, asked with a buffer of size characters.
    std::string HelpText(UINT offset, UINT size = 256);
    // Releases the handler and destroys the menu.
    void Close();
    // The library's answer (S_OK, S_FALSE), E_FAIL when nothing is loaded.
    HRESULT CanUnloadNow() const;
    // Unloads the library when it says it may be; true when it was unloaded.
    bool UnloadIfAllowed();

    const std::string& Error() const { return error_; }

private:
    bool Fail(std::string message);

    void* library_ = nullptr;
    DllGetClassObjectProc getClassObject_ = nullptr;
    DllCanUnloadNowProc canUnloadNow_ = nullptr;
    ComRef<IContextMenu> contextMenu_;
    UniqueMenu menu_;
    HRESULT queryResult_ = E_FAIL;
    std::string error_;
};

// "0x80004002" and so on; "S_OK" and "S_FALSE" by name.
std::string HResultText(HRESULT hr);

}  // namespace suite
