/*
 * Works out which part of a framed control a point hits, paints the frame, and turns a press on it
 * into a move or a resize. The hit code links these steps: FrameHitCode derives it from the
 * position, HitCodeCursor picks a pointer for it, and THitDrag holds it from Press to Release,
 * with HTNOWHERE meaning that no drag runs.
 */
#include "forms/MRControl.h"

#include <QtWidgets/qdrawutil.h>

#include <algorithm>

namespace suite {

namespace {
// Within this many pixels of a corner along a sizing frame, the corner codes.
constexpr int kCornerReach = 16;
}  // namespace

int BorderStyleWidth(TMyBorderStyle style) {
    switch (style) {
        case cbsSingle: return 1;
        case cbsSizeable: return 4;
        case cbsDialog: return 3;
        case cbsNone: break;
    }
    return 0;
}

// On a 100 by 50 sizing frame, (2, 10) is on the left edge and within 16 pixels of the top, so it
// gives HTTOPLEFT, while (2, 25) is near neither corner and gives HTLEFT. Where a small control
// makes corners overlap, the earlier test wins.
int FrameHitCode(TMyBorderStyle style, QSize size, QPoint p) {
    const int w = BorderStyleWidth(style);
    if (w == 0) return HTCLIENT;
    const bool left = p.x() < w, right = p.x() >= size.width() - w;
    const bool top = p.y() < w, bottom = p.y() >= size.height() - w;
    if (!left && !right && !top && !bottom) return HTCLIENT;
    if (style != cbsSizeable) return HTBORDER;
    const bool nearLeft = p.x() < kCornerReach, nearRight = p.x() >= size.width() - kCornerReach;
    const bool nearTop = p.y() < kCornerReach, nearBottom = p.y() >= size.height() - kCornerReach;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return top ? HTTOP : HTBOTTOM;
}

void DrawBorderStyle(QPainter& painter, const QRect& rect, TMyBorderStyle style, const QPalette& palette) {
    switch (style) {
        case cbsNone: return;
        case cbsSingle:
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::NoBrush);
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height, so the last row and column would otherwise fall outside.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            return;
        case cbsSizeable:
        case cbsDialog: {
            // A raised panel of two pixels, then the frame's face.
            qDrawWinPanel(&painter, rect, palette, false, nullptr);
            // The panel has used two pixels of the frame's width, which leaves two rings of face
            // for cbsSizeable (4 - 2) and one for cbsDialog (3 - 2).
            const int face = BorderStyleWidth(style) - 2;
            const QRect inner = rect.adjusted(2, 2, -2, -2);
            for (int i = 0; i < face; ++i) {
                painter.setPen(palette.color(QPalette::Button));
                painter.drawRect(inner.adjusted(i, i, -i - 1, -i - 1));
            }
            return;
        }
    }
}

// Qt draws the end point too, so the end is pulled back one pixel towards the start: (0, 0) to (0,
// 5) paints rows 0 to 4.
void DrawLineTo(QPainter& painter, int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) return;
    const int dx = x2 > x1 ? -1 : (x2 < x1 ? 1 : 0);
    const int dy = y2 > y1 ? -1 : (y2 < y1 ? 1 : 0);
    painter.drawLine(x1, y1, x2 + dx, y2 + dy);
}

Qt::CursorShape HitCodeCursor(int hitCode) {
    switch (hitCode) {
        case HTLEFT:
        case HTRIGHT: return Qt::SizeHorCursor;
        case HTTOP:
        case HTBOTTOM: return Qt::SizeVerCursor;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return Qt::SizeFDiagCursor;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: return Qt::SizeBDiagCursor;
        default: return Qt::ArrowCursor;
    }
}

bool THitDrag::Press(QWidget* control, int hitCode, QPoint globalPosition) {
    // Relies on the sizing codes being contiguous from 10 to 17; HTBORDER, 18, falls outside, so
    // fixed frames don't start a drag.
    const bool sizing = hitCode >= HTLEFT && hitCode <= HTBOTTOMRIGHT;
    if (hitCode != HTCAPTION && !sizing) return false;
    code_ = hitCode;
    start_ = globalPosition;
    startGeometry_ = control->isWindow() ? control->frameGeometry() : control->geometry();
    // For a window, move() places the outer frame but resize() sets the inner size, so the stored
    // rectangle pairs the frame's corner with the inner size.
    if (control->isWindow()) startGeometry_.setSize(control->size());
    return true;
}

bool THitDrag::Move(QWidget* control, QPoint globalPosition) {
    if (!Active()) return false;
    const QPoint d = globalPosition - start_;
    // Each move starts again from the geometry at the press, so rounding or a size limit reached
    // on the way does not accumulate.
    QRect g = startGeometry_;
    if (code_ == HTCAPTION) {
        control->move(g.topLeft() + d);
        return true;
    }
    const int minSide = 2 * BorderStyleWidth(cbsSizeable) + 1;
    if (code_ == HTLEFT || code_ == HTTOPLEFT || code_ == HTBOTTOMLEFT)
        g.setLeft(std::min(g.left() + d.x(), g.right() - minSide));
    if (code_ == HTRIGHT || code_ == HTTOPRIGHT || code_ == HTBOTTOMRIGHT)
        g.setWidth(std::max(g.width() + d.x(), minSide));
    if (code_ == HTTOP || code_ == HTTOPLEFT || code_ == HTTOPRIGHT)
        g.setTop(std::min(g.top() + d.y(), g.bottom() - minSide));
    if (code_ == HTBOTTOM || code_ == HTBOTTOMLEFT || code_ == HTBOTTOMRIGHT)
        g.setHeight(std::max(g.height() + d.y(), minSide));
    if (control->isWindow()) {
        control->move(g.topLeft());
        control->resize(g.size());
    } else {
        control->setGeometry(g);
    }
    return true;
}

bool THitDrag::Release() {
    if (!Active()) return false;
    code_ = HTNOWHERE;
    return true;
}

}  // namespace suite
