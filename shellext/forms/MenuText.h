#pragma once
// A menu as text, one item a line, popups' items indented below them:
//   separator
//   bitmap 100x75 command 0 help "Displays the image."
//   text " 640x480x16M jpeg" disabled
//   popup "&Wallpaper"
//     text "&Tiled" command 2 help "..."
// Command numbers are offsets from the first command id; help comes from
// the callback (none when it is empty or gives an empty text).
#include <functional>
#include <string>

#include "platform/shell/Menus.h"

namespace suite {

using MenuHelpText = std::function<std::string(std::uint32_t offset)>;

std::string DescribeMenu(HMENU menu, std::uint32_t firstId, const MenuHelpText& help = {});

}  // namespace suite
