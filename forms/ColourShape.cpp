/*
 * Paints a bordered swatch from a stored colour and pen width. The setters store a value and
 * request a repaint, which paintEvent carries out later.
 */
#include "forms/ColourShape.h"

#include <QPainter>

namespace suite {

TColourShape::TColourShape(QWidget* parent) : QFrame(parent) { setMinimumSize(24, 16); }

void TColourShape::SetColour(std::uint32_t colour) {
    colour_ = colour & 0xFFFFFF;
    update();
}

void TColourShape::SetPenWidth(int width) {
    penWidth_ = width;
    update();
}

void TColourShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor fill(static_cast<int>(colour_ & 0xFF), static_cast<int>((colour_ >> 8) & 0xFF),
                      static_cast<int>((colour_ >> 16) & 0xFF));
    // The fill is inset by penWidth_ on each side, so the black underneath remains as the outline.
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(penWidth_, penWidth_, -penWidth_, -penWidth_), fill);
}

void TColourShape::mousePressEvent(QMouseEvent*) { emit MouseDown(); }

}  // namespace suite
