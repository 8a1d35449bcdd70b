#pragma once
// The map view's seven tool cursors, drawn here: a cross hair with the
// tool's mark beside it (the hot spot at the cross's centre), and a pencil
// for the manual contour (the hot spot at its tip).
#include <QCursor>

namespace suite {

// The cursor of a view cursor number (TViewCursor); the arrow for the
// arrow, the default and any unknown number.
QCursor ViewCursor(int number);

}  // namespace suite
