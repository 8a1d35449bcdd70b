/*
 * Paints one small landscape with QPainter at the requested pixel size, where the id decides only
 * what stands in the sky.
 */
#include "shellext/forms/ProgramIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace suite {

QPixmap ProgramIconPixmap(ProgramIconId id, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below uses a 32 by 32 grid. Size 48 scales by 1.5, putting the frame's corner at
    // 3.75, 6.75; an integer division would give 0 for size 16.
    p.scale(size / 32.0, size / 32.0);
    // The frame and the sky.
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(120, 180, 240));
    p.drawRect(QRectF(2.5, 4.5, 27, 23));
    // The sun, or a cloud over it.
    p.setPen(Qt::NoPen);
    if (id == kProgramIcon) {
        p.setBrush(QColor(255, 210, 40));
        p.drawEllipse(QPointF(22, 11), 4, 4);
    } else {
        p.setBrush(QColor(245, 245, 245));
        p.drawEllipse(QPointF(20, 12), 4, 3);
        p.drawEllipse(QPointF(24, 11), 3.5, 3);
    }
    // Two hills.
    QPainterPath hills;
    hills.moveTo(3, 27);
    hills.lineTo(3, 20);
    hills.quadTo(10, 12, 17, 20);
    hills.quadTo(23, 15, 29, 21);
    hills.lineTo(29, 27);
    hills.closeSubpath();
    p.setBrush(QColor(60, 150, 60));
    p.drawPath(hills);
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    // Each size is drawn afresh, so none is a scaled copy of another.
    for (int size : {16, 32, 48}) icon.addPixmap(ProgramIconPixmap(kProgramIcon, size));
    return icon;
}

}  // namespace suite
