#include "shellext/ShellExtension.h"

#include <new>
#include <string>

#include "platform/shell/DropFiles.h"
#include "platform/ui/ConsoleUiServices.h"
#include "shellext/Commands.h"
#include "shellext/ModuleState.h"
#include "shellext/ModuleStrings.h"
#include "shellext/imaging/ImageDocument.h"

namespace suite {

namespace {

// String table ids of the help texts, by command offset.
constexpr UINT kHelpStringIds[kLastCommand + 1] = {1, 2, 3, 4, 6, 7, 8};

// The one file of a file-drop block, whatever the length of its path; empty
// when the block lists no file or several.
std::string SingleDroppedFile(HDROP drop) {
    if (DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0) != 1) return {};
    const std::uint32_t length = DragQueryFileA(drop, 0, nullptr, 0);
    std::string path(length, '\0');
    if (length == 0 || DragQueryFileA(drop, 0, path.data(), length + 1) != length) return {};
    return path;
}

}  // namespace

ShellExtension::ShellExtension() { ObjectCountUp(); }

ShellExtension::~ShellExtension() {
    data_.Reset();
    document_.reset();
    // The file manager's menu destroys the popups it holds; only those it
    // never took (or never destroyed) are still menus here.
    for (HMENU popup : {wallpaperMenu_, convertMenu_})
        if (popup && IsMenu(popup)) DestroyMenu(popup);
    ObjectCountDown();
}

HRESULT ShellExtension::CreateAnswering(const IID& iid, void** out) {
    return AnswerWithNewObject(new (std::nothrow) ShellExtension, iid, out);
}

HRESULT ShellExtension::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IShellExtInit || iid == IID_IUnknown)
        *out = static_cast<IShellExtInit*>(this);
    else if (iid == IID_IContextMenu)
        *out = static_cast<IContextMenu*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG ShellExtension::AddRef() { return ++references_; }

ULONG ShellExtension::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT ShellExtension::Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY) {
    data_.Reset();
    document_.reset();
    offered_ = 0;
    if (!data) return S_OK;
    data->AddRef();
    data_ = ComRef<IDataObject>(data);
    FORMATETC format;
    format.cfFormat = CF_HDROP;
    format.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium;
    if (Succeeded(data->GetData(&format, &medium))) {
        const std::string path = medium.tymed == TYMED_HGLOBAL ? SingleDroppedFile(medium.hGlobal) : std::string();
        if (!path.empty()) document_ = std::make_unique<ImageDocument>(path);
        ReleaseStgMedium(&medium);
    }
    return S_OK;
}

HRESULT ShellExtension::InvokeCommand(const CMINVOKECOMMANDINFO* info) {
    if (!info || !IsIntVerb(info->lpVerb)) return E_INVALIDARG;
    const UINT offset = VerbOffset(info->lpVerb);
    // Without a single selected file there is nothing to run a command on,
    // and an offset the menu does not hold names no command.
    if (!document_ || offset > kLastCommand || !(offered_ & (1u << offset))) return E_FAIL;
    if (!(info->fMask & CMIC_MASK_FLAG_NO_UI)) {
        RunCommand(offset, info->hwnd);
        return S_OK;
    }
    // No one can see a window or answer a box: the viewer and printing (with
    // its print dialog) are not run; the other commands run, their messages
    // go to standard error, and the answer says whether the command did its
    // work, as no one saw its message.
    if (offset == kCommandView || offset == kCommandPrint) return E_ERROR_CANCELLED;
    ConsoleUiServices console;
    ScopedUi scope(console);
    return RunCommand(offset, info->hwnd) ? S_OK : E_FAIL;
}

bool ShellExtension::RunCommand(UINT offset, HWND owner) {
    const std::string& path = document_->Path();
    switch (offset) {
    case kCommandView: return OpenViewer(path);
    case kCommandPrint: return PrintImage(owner, path);
    case kCommandWallpaperTiled: return RunWallpaperCommand(owner, &path, true);
    case kCommandWallpaperCentered: return RunWallpaperCommand(owner, &path, false);
    case kCommandWallpaperRemove: return RunWallpaperCommand(owner, nullptr, false);
    case kCommandConvertBmp: return RunConvertCommand(owner, path, kImageBmp);
    case kCommandConvertJpeg: return RunConvertCommand(owner, path, kImageJpeg);
    default: return false;
    }
}

HRESULT ShellExtension::GetCommandString(std::uintptr_t offset, UINT, UINT*, char* buffer, UINT size) {
    if (!buffer || size == 0) return S_OK;
    buffer[0] = '\0';
    if (offset <= kLastCommand) LoadStringA(kHelpStringIds[offset], buffer, size);
    return S_OK;
}

}  // namespace suite
