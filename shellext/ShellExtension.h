#pragma once
// The object the file manager makes for a right-click on files: it takes the
// selection (IShellExtInit), adds a preview of a single image, a line with
// its size, colours and format, and the view, print, wallpaper and convert
// commands to the context menu, runs the command chosen and gives the help
// texts (IContextMenu). Each live object counts in the module's object count.
#include <cstdint>
#include <memory>

#include "platform/shell/ComRef.h"
#include "platform/shell/ShellInterfaces.h"

namespace suite {

class ImageDocument;

// Command offsets, added to the first command id the file manager gives.
enum MenuCommand : UINT {
    kCommandView = 0,
    kCommandPrint = 1,
    kCommandWallpaperTiled = 2,
    kCommandWallpaperCentered = 3,
    kCommandWallpaperRemove = 4,
    kCommandConvertBmp = 5,
    kCommandConvertJpeg = 6,
    kLastCommand = kCommandConvertJpeg,
};

// The box the menu preview is fitted into.
constexpr int kPreviewSize = 100;

class ShellExtension final : public IContextMenu, public IShellExtInit {
public:
    // A new object answering iid in out (S_OK), or destroyed again when it
    // cannot; E_OUTOFMEMORY when none can be made.
    static HRESULT CreateAnswering(const IID& iid, void** out);

    // IUnknown and IShellExtInit answer with the IShellExtInit interface,
    // IContextMenu with the IContextMenu one; nothing else is handed out.
    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // Keeps the data object and, when it holds exactly one file, a document
    // for it; always S_OK.
    HRESULT Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* data, HKEY progId) override;
    HRESULT QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT flags) override;
    // Runs a command the menu holds (S_OK, whatever the command did: it says
    // its own errors); E_FAIL for an offset the menu does not hold, so that
    // the caller learns nothing was run; E_INVALIDARG for a verb string.
    HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* info) override;
    HRESULT GetCommandString(std::uintptr_t offset, UINT kind, UINT* reserved, char* buffer, UINT size) override;

private:
    ShellExtension();
    ~ShellExtension();
    // Whether the command did its work.
    bool RunCommand(UINT offset, HWND owner);

    ULONG references_ = 0;
    ComRef<IDataObject> data_;
    std::unique_ptr<ImageDocument> document_;
    HMENU wallpaperMenu_ = nullptr;
    HMENU convertMenu_ = nullptr;
    // The command offsets the last QueryContextMenu put in the menu, one bit
    // each: only these can be invoked.
    std::uint32_t offered_ = 0;
};

}  // namespace suite
