// Any file bytes through the extension's context menu as the file manager
// builds it: selection, preview decode, items, help texts, release. Every
// object must be gone afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/base/Locations.h"
#include "platform/raster/ScreenDC.h"
#include "platform/shell/ComRef.h"
#include "platform/shell/DropDataObject.h"
#include "platform/shell/ShellInterfaces.h"
#include "shellext/ExtensionIds.h"
#include "shellext/ModuleState.h"
#include "shellext/ServerExports.h"
#include "shellext/imaging/FormatDetect.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace suite;
    if (size == 0 || size > (1u << 20)) return 0;
    static const std::string path = (PrivateTempDir() / "selected-file").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Tiny files that claim huge pictures only cost time.
    DetectedImage detected;
    if (DetectFileFormat(path.c_str(), &detected) && static_cast<long long>(detected.width) * detected.height > 4096LL * 4096)
        return 0;
    // The last byte picks the screen depth the preview is made for.
    static const int kScreens[] = {8, 16, 24};
    SetScreenBitsPerPixel(kScreens[data[size - 1] % 3]);
    {
        ComRef<IClassFactory> factory;
        ComRef<IShellExtInit> init;
        ComRef<IContextMenu> handler;
        ComRef<IDataObject> selection(DropDataObject::Create({path}));
        if (DllGetClassObject(CLSID_Oblimar32, IID_IClassFactory, factory.Out()) != S_OK ||
            factory->CreateInstance(nullptr, IID_IShellExtInit, init.Out()) != S_OK ||
            init->Initialize(nullptr, selection.Get(), nullptr) != S_OK ||
            init->QueryInterface(IID_IContextMenu, handler.Out()) != S_OK)
            std::abort();
        UniqueMenu menu(CreatePopupMenu());
        const HRESULT hr = handler->QueryContextMenu(menu.Get(), 0, 1, 0x7FFF, CMF_NORMAL);
        const int items = GetMenuItemCount(menu.Get());
        // Either nothing, or the seven items with 5, 6 or 7 offsets used.
        if (!((hr == 1 && items == 0) || (hr >= 5 && hr <= 7 && items == 7))) std::abort();
        for (int i = 0; i < items; ++i) {
            MenuItemInfo item;
            if (GetMenuItem(menu.Get(), i, &item) && (item.flags & MF_BITMAP) && !item.bitmap) std::abort();
        }
        char help[16];
        for (std::uintptr_t offset = 0; offset < 8; ++offset)
            handler->GetCommandString(offset, GCS_HELPTEXTA, nullptr, help, sizeof help);
    }
    if (ObjectCount() != 0 || DllCanUnloadNow() != S_OK) std::abort();
    return 0;
}
