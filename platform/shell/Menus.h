#pragma once
// Menus by handle, as the shell hands them to a context menu handler: the
// handler inserts strings, separators, bitmaps and popups into a menu the
// file manager made, and makes popups of its own. A handle stays unique for
// the life of the process, so IsMenu tells a destroyed menu from a live one.
// Destroying a menu destroys the popups inserted into it. The handles live
// once per process and may be used from any thread.
#include <cstdint>
#include <string>

namespace suite {

class DibSection;

struct MenuObject;
using HMENU = MenuObject*;
// A menu item bitmap: a picture the menu shows as the item itself. The
// menu does not own it; it must live while the menu is shown.
using HBITMAP = const DibSection*;

constexpr std::uint32_t MF_STRING = 0x0000;
constexpr std::uint32_t MF_BYCOMMAND = 0x0000;
constexpr std::uint32_t MF_GRAYED = 0x0001;
constexpr std::uint32_t MF_DISABLED = 0x0002;
constexpr std::uint32_t MF_BITMAP = 0x0004;
constexpr std::uint32_t MF_POPUP = 0x0010;
constexpr std::uint32_t MF_BYPOSITION = 0x0400;
constexpr std::uint32_t MF_SEPARATOR = 0x0800;

HMENU CreatePopupMenu();
// False for a handle that is not a live menu.
bool DestroyMenu(HMENU menu);
bool IsMenu(HMENU menu);
int GetMenuItemCount(HMENU menu);

// Inserts an item before position (MF_BYPOSITION; a position past the end
// appends) or before the item with that command id (MF_BYCOMMAND). item is
// the id, or the popup's handle with MF_POPUP. content is the text (a
// zero-terminated string) with MF_STRING, the bitmap (HBITMAP) with
// MF_BITMAP, and ignored for a separator. False for a dead menu or popup, a
// popup inserted into itself or one that already sits in a menu, or an
// unknown command id.
bool InsertMenuA(HMENU menu, std::uint32_t position, std::uint32_t flags, std::uintptr_t item, const void* content);

// What an item holds, read back by the file manager to show the menu.
struct MenuItemInfo {
    std::uint32_t flags = 0;  // MF_ values as inserted, without MF_BYPOSITION
    std::uint32_t id = 0;     // 0 for a popup and a separator
    HMENU popup = nullptr;
    std::string text;
    HBITMAP bitmap = nullptr;
};
// False for a dead menu or a position outside it.
bool GetMenuItem(HMENU menu, int position, MenuItemInfo* out);

// Owns a menu handle: destroys it (and its popups) on every way out.
class UniqueMenu {
public:
    UniqueMenu() = default;
    explicit UniqueMenu(HMENU menu) : menu_(menu) {}
    ~UniqueMenu() { Reset(); }
    UniqueMenu(const UniqueMenu&) = delete;
    UniqueMenu& operator=(const UniqueMenu&) = delete;
    HMENU Get() const { return menu_; }
    // Destroys the menu held and holds menu instead.
    void Reset(HMENU menu = nullptr) {
        if (menu_) DestroyMenu(menu_);
        menu_ = menu;
    }

private:
    HMENU menu_ = nullptr;
};

}  // namespace suite
