#pragma once
// The two interfaces through which the file manager drives a context menu
// handler: IShellExtInit hands it the selection, IContextMenu lets it add
// items to the menu, run the one chosen and give its help text.
#include <cstdint>

#include "platform/shell/ComTypes.h"
#include "platform/shell/DataObject.h"
#include "platform/shell/Menus.h"

namespace suite {

// Opaque handles the file manager passes along and handlers here never read.
struct ItemIdList;
struct RegistryKeyObject;
struct WindowObject;
using PCIDLIST_ABSOLUTE = const ItemIdList*;
using HKEY = RegistryKeyObject*;
using HWND = WindowObject*;

// QueryContextMenu flags.
constexpr UINT CMF_NORMAL = 0x0000;
constexpr UINT CMF_DEFAULTONLY = 0x0001;

// GetCommandString kinds.
constexpr UINT GCS_VERBA = 0x0000;
constexpr UINT GCS_HELPTEXTA = 0x0001;
constexpr UINT GCS_VALIDATEA = 0x0002;

// A verb is either a string or, with its high bits clear, a command offset.
inline const char* MakeIntVerb(UINT offset) { return reinterpret_cast<const char*>(std::uintptr_t{offset & 0xFFFFu}); }
inline bool IsIntVerb(const char* verb) { return (reinterpret_cast<std::uintptr_t>(verb) >> 16) == 0; }
inline UINT VerbOffset(const char* verb) { return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(verb) & 0xFFFFu); }

// fMask: the caller can show nothing and answer nothing (no screen, or no
// one at it). The handler then shows no window and no message box, and a
// command that cannot work so is not run.
constexpr std::uint32_t CMIC_MASK_FLAG_NO_UI = 0x00000400;

struct CMINVOKECOMMANDINFO {
    std::uint32_t cbSize = sizeof(CMINVOKECOMMANDINFO);
    std::uint32_t fMask = 0;
    HWND hwnd = nullptr;
    const char* lpVerb = nullptr;
    const char* lpParameters = nullptr;
    const char* lpDirectory = nullptr;
    std::int32_t nShow = 1;
};

class IShellExtInit : public IUnknown {
public:
    virtual HRESULT Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* data, HKEY progId) = 0;

protected:
    ~IShellExtInit() = default;
};

class IContextMenu : public IUnknown {
public:
    // Adds items from position index on, with ids from first to last; a
    // success code whose number is the highest offset used + 1.
    virtual HRESULT QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT flags) = 0;
    virtual HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* info) = 0;
    // Writes the text of offset (help text, verb or validation by kind) into
    // buffer, at most size characters with the terminating zero.
    virtual HRESULT GetCommandString(std::uintptr_t offset, UINT kind, UINT* reserved, char* buffer, UINT size) = 0;

protected:
    ~IContextMenu() = default;
};

}  // namespace suite
