#pragma once
// The extension's two icons, drawn rather than loaded: the program icon (a
// framed landscape picture under a sun) and the About box's blink frame (the
// same picture with the sun gone behind a cloud).
#include <QIcon>
#include <QPixmap>

namespace suite {

enum ProgramIconId { kProgramIcon = 2000, kProgramIconBlink = 2001 };

QPixmap ProgramIconPixmap(ProgramIconId id, int size = 32);
QIcon ProgramIcon();

}  // namespace suite
