/*
 * Turns a Qt mouse event into paint box calls, with the position rounded to whole pixels and the
 * held keys and buttons packed into one shift mask.
 */
#include "platform/ui/qt/MouseOrder.h"

#include <QMouseEvent>

namespace suite {

namespace {
// Buttons other than right and middle, such as side buttons, count as left.
MouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton: return MouseButton::Right;
        case Qt::MiddleButton: return MouseButton::Middle;
        default: return MouseButton::Left;
    }
}
}  // namespace

std::uint32_t ShiftStateOf(const QMouseEvent& event) {
    std::uint32_t shift = ssNone;
    const Qt::KeyboardModifiers keys = event.modifiers();
    if (keys & Qt::ShiftModifier) shift |= ssShift;
    if (keys & Qt::AltModifier) shift |= ssAlt;
    if (keys & Qt::ControlModifier) shift |= ssCtrl;
    // Qt gives the buttons held after the event, so releasing the left button yields a state
    // without ssLeft; the box learns which button it was from ButtonOf.
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

void DeliverMouseEvent(TPaintBox& box, const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    const std::uint32_t shift = ShiftStateOf(event);
    switch (event.type()) {
        case QEvent::MouseButtonPress: box.MouseDown(ButtonOf(event.button()), shift, at.x(), at.y()); break;
        case QEvent::MouseButtonDblClick:
            // DblClick carries no button or position; the box gets those from the MouseDown that
            // follows.
            box.DblClick();
            box.MouseDown(ButtonOf(event.button()), shift | ssDouble, at.x(), at.y());
            break;
        case QEvent::MouseButtonRelease: box.MouseUp(ButtonOf(event.button()), shift, at.x(), at.y()); break;
        case QEvent::MouseMove: box.MouseMove(shift, at.x(), at.y()); break;
        default: break;
    }
}

}  // namespace suite
