/*
 * Paints the map view's tool cursors as 32 by 32 pixmaps and hands them out by number. ViewCursor
 * checks the number and turns it into a table index; the first number in range builds the whole
 * table through Make, which draws the tool's figure and sets its hot spot. Later calls copy from
 * that table. A further tool needs a number in the range, a case in Make and a larger table.
 */
#include "terrain/editor/forms/ViewCursors.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

#include "terrain/editor/DefNet.h"

namespace suite {

namespace {

constexpr int kSize = 32;
constexpr int kHot = 10;

// Draws a figure twice: a white halo, then black over it, so the cursor
// shows on dark and light maps alike.
template <typename Figure>
void Outlined(QPainter& p, Figure figure) {
    p.setPen(QPen(Qt::white, 3));
    figure(p);
    p.setPen(QPen(Qt::black, 1));
    figure(p);
}

void CrossHair(QPainter& p) {
    // With kHot at 10 the arms run from 1 to 7 and from 13 to 19, so the point aimed at stays
    // uncovered.
    Outlined(p, [](QPainter& q) {
        q.drawLine(kHot, 1, kHot, kHot - 3);
        q.drawLine(kHot, kHot + 3, kHot, 2 * kHot - 1);
        q.drawLine(1, kHot, kHot - 3, kHot);
        q.drawLine(kHot + 3, kHot, 2 * kHot - 1, kHot);
    });
}

void Letter(QPainter& p, const char* text) {
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    QPainterPath path;
    // As a path the text can have a halo: the white stroke straddles the outline and the black
    // fill then covers its inner half. In the other order the stroke would eat into the letter.
    path.addText(QPointF(17, 29), font, QString::fromLatin1(text));
    p.setRenderHint(QPainter::Antialiasing);
    p.strokePath(path, QPen(Qt::white, 3));
    p.fillPath(path, Qt::black);
}

QCursor Make(int number) {
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    int hotX = kHot, hotY = kHot;
    switch (number) {
        case crManual:  // a pencil, writing at its tip in the top left
            hotX = 1;
            hotY = 1;
            Outlined(p, [](QPainter& q) {
                q.drawLine(1, 1, 5, 11);
                q.drawLine(1, 1, 11, 5);
                q.drawLine(5, 11, 20, 26);
                q.drawLine(11, 5, 26, 20);
                q.drawLine(20, 26, 26, 20);
            });
            break;
        case crAuto:
            CrossHair(p);
            Letter(p, "A");
            break;
        case crFlood:  // a drop
            CrossHair(p);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(QColor(0, 0, 255));
            p.drawPolygon(QPolygonF({QPointF(22, 14), QPointF(18, 23), QPointF(26, 23)}));
            p.drawEllipse(QRectF(17.5, 19, 9, 9));
            break;
        case crOver:  // a small square
            CrossHair(p);
            Outlined(p, [](QPainter& q) { q.drawRect(18, 18, 8, 8); });
            break;
        case crRect:  // a rectangle to drag
            CrossHair(p);
            Outlined(p, [](QPainter& q) { q.drawRect(16, 19, 13, 9); });
            break;
        case crSpotHeight:
            CrossHair(p);
            Letter(p, "H");
            break;
        default:  // crSpotTerrain
            CrossHair(p);
            Letter(p, "T");
            break;
    }
    // Painting must be finished before the pixmap is handed to the cursor; otherwise p would still
    // be active on it.
    p.end();
    return QCursor(picture, hotX, hotY);
}

}  // namespace

QCursor ViewCursor(int number) {
    if (number < crAuto || number > crSpotTerrain) return QCursor(Qt::ArrowCursor);
    // Built on the first call and not at program start, because a QPixmap needs the running
    // QGuiApplication. Slot n - 1 holds cursor n, so the numbers must run from 1 to 7 without a
    // gap.
    static std::array<QCursor, 7> cursors = [] {
        std::array<QCursor, 7> made;
        for (int n = crAuto; n <= crSpotTerrain; ++n) made[static_cast<std::size_t>(n - 1)] = Make(n);
        return made;
    }();
    return cursors[static_cast<std::size_t>(number - 1)];
}

}  // namespace suite
