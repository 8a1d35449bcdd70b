// QueryContextMenu: the preview, the information line and the commands.
#include "platform/shell/Menus.h"
#include "shellext/BusyCursor.h"
#include "shellext/ImageInfo.h"
#include "shellext/ShellExtension.h"
#include "shellext/imaging/ImageDocument.h"

namespace suite {

// Inserts the items from index onwards and records each command put in the menu as a bit of
// offered_. The result code is the highest offset used plus one, not the number of items.
HRESULT ShellExtension::QueryContextMenu(HMENU menu, UINT index, UINT first, UINT, UINT flags) {
    // Cleared before the early returns, so commands of a previous query do not stay on offer.
    offered_ = 0;
    if (flags & CMF_DEFAULTONLY) return MakeSuccessCode(0);
    BusyCursor busy;
    // The preview fitted into the box at the screen's depth; a file that
    // cannot be detected or decoded gets no items.
    if (!document_ || !document_->DetectFormat() ||
        !document_->LoadWhole(kPreviewSize, kPreviewSize, kDitherNone, false, false, true))
        return MakeSuccessCode(1);

    const std::int32_t type = document_->GetType();
    const int bits = document_->Bits();
    UINT position = index;
    auto insert = [&](UINT itemFlags, std::uintptr_t item, const void* content) {
        InsertMenuA(menu, position++, MF_BYPOSITION | itemFlags, item, content);
    };
    // Marks the offset as offered and gives its menu id: offset 3 with first = 100 sets the bit of
    // value 8 and returns 103.
    auto command = [&](UINT offset) {
        offered_ |= 1u << offset;
        return std::uintptr_t{first} + offset;
    };

    insert(MF_SEPARATOR, 0, nullptr);
    insert(MF_BITMAP, command(kCommandView), document_->DisplayBitmap());
    const std::string info = FormatImageInfo(type, document_->Width(), document_->Height(), bits);
    // The information line takes id 0 and no offset, since it cannot be chosen.
    insert(MF_STRING | MF_DISABLED, 0, info.c_str());
    insert(MF_STRING, command(kCommandPrint), "&Print...");

    wallpaperMenu_ = CreatePopupMenu();
    InsertMenuA(wallpaperMenu_, 0, MF_BYPOSITION | MF_STRING, command(kCommandWallpaperTiled), "&Tiled");
    InsertMenuA(wallpaperMenu_, 1, MF_BYPOSITION | MF_STRING, command(kCommandWallpaperCentered), "&Centered");
    InsertMenuA(wallpaperMenu_, 2, MF_BYPOSITION | MF_STRING, command(kCommandWallpaperRemove), "&Remove");
    insert(MF_POPUP, reinterpret_cast<std::uintptr_t>(wallpaperMenu_), "&Wallpaper");

    // highest is overwritten below, not compared, so the offsets must rise from Remove through BMP
    // to JPEG.
    UINT highest = kCommandWallpaperRemove;
    convertMenu_ = CreatePopupMenu();
    if (type != kImageBmp) {
        InsertMenuA(convertMenu_, 0, MF_BYPOSITION | MF_STRING, command(kCommandConvertBmp), "&BMP");
        highest = kCommandConvertBmp;
    }
    // A 1-bit picture gets no JPEG item. If it is also a BMP, the submenu stays empty and the
    // result is kCommandWallpaperRemove + 1.
    if (type != kImageJpeg && bits != 1) {
        InsertMenuA(convertMenu_, 1, MF_BYPOSITION | MF_STRING, command(kCommandConvertJpeg), "&JPEG");
        highest = kCommandConvertJpeg;
    }
    insert(MF_POPUP, reinterpret_cast<std::uintptr_t>(convertMenu_), "&Convert to...");
    insert(MF_SEPARATOR, 0, nullptr);
    return MakeSuccessCode(static_cast<std::uint16_t>(highest + 1));
}

}  // namespace suite
