/*
 * Writes a menu tree to one string by a depth-first walk. Describe handles one level and calls
 * itself with a greater depth for a popup, appending to the same string throughout. Separator,
 * popup, bitmap and text are tested in that order, and the first match decides the form of the
 * line.
 */
#include "shellext/forms/MenuText.h"

#include "platform/raster/DibSection.h"

namespace suite {

namespace {

void Describe(HMENU menu, std::uint32_t firstId, const MenuHelpText& help, int depth, std::string& out) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MenuItemInfo item;
        if (!GetMenuItem(menu, i, &item)) continue;
        std::string line(static_cast<std::size_t>(depth) * 2, ' ');
        if (item.flags & MF_SEPARATOR) {
            out += line + "separator\n";
            continue;
        }
        if (item.popup) {
            out += line + "popup \"" + item.text + "\"\n";
            Describe(item.popup, firstId, help, depth + 1, out);
            // Popups skip the rest, so neither a disabled mark nor an id is written for them.
            continue;
        }
        if (item.flags & MF_BITMAP) {
            line += item.bitmap ? "bitmap " + std::to_string(item.bitmap->Width()) + "x" +
                                      std::to_string(item.bitmap->Height())
                                : std::string("bitmap none");
        } else {
            line += "text \"" + item.text + "\"";
        }
        if (item.flags & (MF_DISABLED | MF_GRAYED)) line += " disabled";
        // With firstId 100, id 102 gives "command 2" and id 50 gives "id 50"; id 0 adds nothing,
        // even when firstId is 0.
        if (item.id >= firstId && item.id != 0) {
            const std::uint32_t offset = item.id - firstId;
            line += " command " + std::to_string(offset);
            // Calling an empty std::function would throw, hence the test.
            const std::string text = help ? help(offset) : std::string();
            if (!text.empty()) line += " help \"" + text + "\"";
        } else if (item.id != 0) {
            line += " id " + std::to_string(item.id);
        }
        out += line + "\n";
    }
}

}  // namespace

std::string DescribeMenu(HMENU menu, std::uint32_t firstId, const MenuHelpText& help) {
    std::string out;
    Describe(menu, firstId, help, 0, out);
    return out;
}

}  // namespace suite
