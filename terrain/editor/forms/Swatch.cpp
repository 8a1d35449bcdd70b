/*
 * Paints the palette's colour rectangles, repainting after each setter, and reports mouse releases
 * inside them.
 */
#include "terrain/editor/forms/Swatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace suite {

QColor ToQColor(std::uint32_t colour) {
    // Red is the lowest byte: 0x0000FF gives pure red.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

TShape::TShape(QWidget* parent) : QWidget(parent) { setMinimumSize(14, 10); }

void TShape::SetBrushColour(std::uint32_t colour) {
    brush_ = colour & 0xFFFFFF;
    update();
}

void TShape::SetPenClear(bool clear) {
    penClear_ = clear;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (penClear_) {
        painter.fillRect(rect(), ToQColor(brush_));
        return;
    }
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(brush_));
    // A one-pixel outline extends one pixel beyond the given size, so the rectangle shrinks to
    // keep its right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TShape::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed, so dragging off the shape cancels the
    // click.
    if (rect().contains(event->position().toPoint())) emit MouseUp();
}

}  // namespace suite
