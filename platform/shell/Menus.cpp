/*
 * Keeps the process's menus in one locked table and treats a handle as a plain number to look up,
 * never as a pointer to follow. Popups are linked by handle too, so walking a menu tree goes back
 * to the table at each level. The public functions take the lock and then use the unlocked
 * helpers. The mutex is not recursive, so code that holds it must call Find and not IsMenu or
 * another public function.
 */
#include "platform/shell/Menus.h"

#include <map>
#include <mutex>
#include <vector>

namespace suite {

namespace {

using Item = MenuItemInfo;

struct Menu {
    std::vector<Item> items;
    // Set on insertion and never cleared, so a popup gets at most one parent in its life.
    bool inParent = false;
};

// Every live menu by handle value; values count up and are never reused.
struct MenuTable {
    std::mutex lock;
    std::map<std::uintptr_t, Menu> menus;
    // Starts above zero, so a live handle is never null.
    std::uintptr_t next = 0x10000;
};

MenuTable& Table() {
    static MenuTable table;
    return table;
}

std::uintptr_t Key(HMENU menu) { return reinterpret_cast<std::uintptr_t>(menu); }

Menu* Find(MenuTable& table, HMENU menu) {
    auto it = table.menus.find(Key(menu));
    return it == table.menus.end() ? nullptr : &it->second;
}

// Whether inner is menu itself or sits anywhere below it.
bool Contains(MenuTable& table, HMENU menu, HMENU inner) {
    if (menu == inner) return true;
    const Menu* m = Find(table, menu);
    if (!m) return false;
    for (const Item& item : m->items)
        if (item.popup && Contains(table, item.popup, inner)) return true;
    return false;
}

void DestroyLocked(MenuTable& table, HMENU menu) {
    auto it = table.menus.find(Key(menu));
    if (it == table.menus.end()) return;
    // The items are moved out first because erasing the entry destroys them, and the popups below
    // still have to be found. A popup destroyed earlier on its own is no longer in the table, and
    // the recursion returns at once for it.
    std::vector<Item> items = std::move(it->second.items);
    table.menus.erase(it);
    for (const Item& item : items)
        if (item.popup) DestroyLocked(table, item.popup);
}

}  // namespace

HMENU CreatePopupMenu() {
    MenuTable& table = Table();
    std::lock_guard guard(table.lock);
    const std::uintptr_t key = table.next++;
    table.menus.emplace(key, Menu{});
    return reinterpret_cast<HMENU>(key);
}

bool DestroyMenu(HMENU menu) {
    MenuTable& table = Table();
    std::lock_guard guard(table.lock);
    if (!Find(table, menu)) return false;
    DestroyLocked(table, menu);
    return true;
}

bool IsMenu(HMENU menu) {
    MenuTable& table = Table();
    std::lock_guard guard(table.lock);
    return Find(table, menu) != nullptr;
}

int GetMenuItemCount(HMENU menu) {
    MenuTable& table = Table();
    std::lock_guard guard(table.lock);
    const Menu* m = Find(table, menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

bool InsertMenuA(HMENU menu, std::uint32_t position, std::uint32_t flags, std::uintptr_t item, const void* content) {
    MenuTable& table = Table();
    std::lock_guard guard(table.lock);
    Menu* m = Find(table, menu);
    if (!m) return false;
    // By position, with 3 items: position 1 inserts at 1, position 9 leaves at on 3 and appends.
    std::size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        if (position < at) at = position;
    } else {
        // One past the append position means "not found", since size() itself is a valid place to
        // insert.
        at = m->items.size() + 1;
        // Popups and separators carry id 0, so neither they nor a search for id 0 can match.
        for (std::size_t i = 0; i < m->items.size(); ++i)
            if (!m->items[i].popup && m->items[i].id == position && position != 0) {
                at = i;
                break;
            }
        if (at > m->items.size()) return false;
    }
    Item added;
    added.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP) {
        const auto popup = reinterpret_cast<HMENU>(item);
        Menu* sub = Find(table, popup);
        // The Contains test refuses a popup that has the target menu below it; such a ring would
        // make Contains recurse without end. No refusal comes after inParent is set, so a refused
        // insert changes nothing.
        if (!sub || sub->inParent || Contains(table, popup, menu)) return false;
        sub->inParent = true;
        added.popup = popup;
    } else if (!(flags & MF_SEPARATOR)) {
        added.id = static_cast<std::uint32_t>(item);
    }
    if (flags & MF_SEPARATOR) {
        added.id = 0;
    } else if (flags & MF_BITMAP) {
        // The bitmap is kept as a pointer, while text is copied into the item.
        added.bitmap = static_cast<HBITMAP>(content);
    } else if (content) {
        added.text = static_cast<const char*>(content);
    }
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
    return true;
}

bool GetMenuItem(HMENU menu, int position, MenuItemInfo* out) {
    MenuTable& table = Table();
    std::lock_guard guard(table.lock);
    const Menu* m = Find(table, menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return false;
    *out = m->items[static_cast<std::size_t>(position)];
    return true;
}

}  // namespace suite
