#pragma once
// Hands a host widget's mouse events to a paint box in the order the views'
// handlers were written for. Qt reports a double click as press, release,
// double-click, release; the views expect the double click itself followed
// by a mouse-down flagged ssDouble, then the mouse-up. Every view host
// passes its events through here, so handlers keep their double-click
// checks.
#include <cstdint>

#include "platform/raster/PaintBox.h"

class QMouseEvent;

namespace suite {

// The keys and buttons of the event as a shift state.
std::uint32_t ShiftStateOf(const QMouseEvent& event);

// Calls the box's MouseDown, MouseMove, MouseUp or DblClick (then MouseDown
// with ssDouble) for a press, move, release or double-click event, with the
// position in the widget's pixels. Other events are ignored.
void DeliverMouseEvent(TPaintBox& box, const QMouseEvent& event);

}  // namespace suite
