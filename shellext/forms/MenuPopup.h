#pragma once
// Shows a menu made by handle as a Qt popup menu, the way the file manager
// shows its context menu: strings, disabled lines, separators, popups, and
// bitmap items drawn as the picture itself. Returns the command id chosen,
// or 0 when the menu was closed without a choice.
#include <cstdint>

#include <QPoint>

#include "platform/shell/Menus.h"

class QMenu;

namespace suite {

// Fills menu (a QMenu the caller owns) from handle; the QActions carry their
// command ids as data.
void FillQMenu(QMenu& menu, HMENU handle);

std::uint32_t TrackPopupMenu(HMENU handle, const QPoint& at);

}  // namespace suite
