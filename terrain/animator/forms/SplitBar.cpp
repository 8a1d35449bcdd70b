/*
 * Turns a mouse drag into a new size for the parent widget. A press records the grab point, the
 * starting edge and the limits, all in global coordinates. Moves only shift the outline, and the
 * release resizes the parent by the distance covered. Without a parent no drag starts, so the
 * later handlers return at once.
 */
#include "terrain/animator/forms/SplitBar.h"

#include <QMouseEvent>
#include <QRubberBand>

namespace suite {

TSplitBar::TSplitBar(QWidget* owner) : QFrame(owner) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setCursor(Qt::SplitVCursor);
}

void TSplitBar::mousePressEvent(QMouseEvent* event) {
    if (dragging_ || parentWidget() == nullptr) return;
    dragging_ = true;
    const QPoint mouse = event->globalPosition().toPoint();
    band_ = QRect(mapToGlobal(QPoint(0, 0)), size());
    // The panel can grow within the area it lies in.
    QWidget* panel = parentWidget();
    QWidget* area = panel->parentWidget() ? panel->parentWidget() : panel;
    const QRect limits(area->mapToGlobal(area->contentsRect().topLeft()), area->contentsRect().size());
    if (Vertical()) {
        firstLimit_ = limits.top();
        // One past the last pixel, unlike QRect::bottom(), so it compares directly with top plus
        // height.
        secondLimit_ = limits.top() + limits.height();
        grab_ = mouse.y() - band_.top();
        start_ = band_.top();
    } else {
        firstLimit_ = limits.left();
        secondLimit_ = limits.left() + limits.width();
        grab_ = mouse.x() - band_.left();
        start_ = band_.left();
    }
    ShowBand();
}

// Keeps the grabbed point under the mouse, then clamps. With limits 100 and 500, MinOffset 30 and
// MaxOffset 50, a bottom bar stays within 130 to 450, a top bar within 150 to 470. The high limit
// is applied last, so it wins when the area is too small for both.
void TSplitBar::MoveBand(QPoint global) {
    const bool flip = Align == Edge::Top || Align == Edge::Left;
    const int low = firstLimit_ + (flip ? MaxOffset : MinOffset);
    const int high = secondLimit_ - (flip ? MinOffset : MaxOffset);
    if (Vertical()) {
        band_.moveTop(global.y() - grab_);
        if (band_.top() < low) band_.moveTop(low);
        if (band_.top() + band_.height() > high) band_.moveTop(high - band_.height());
    } else {
        band_.moveLeft(global.x() - grab_);
        if (band_.left() < low) band_.moveLeft(low);
        if (band_.left() + band_.width() > high) band_.moveLeft(high - band_.width());
    }
}

void TSplitBar::ShowBand() {
    QWidget* window = this->window();
    // Created once and owned by the window, hence the mapping from global to window coordinates
    // below.
    if (!rubber_) rubber_ = new QRubberBand(QRubberBand::Rectangle, window);
    rubber_->setGeometry(QRect(window->mapFromGlobal(band_.topLeft()), band_.size()));
    rubber_->show();
}

void TSplitBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    MoveBand(event->globalPosition().toPoint());
    ShowBand();
}

void TSplitBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return;
    MoveBand(event->globalPosition().toPoint());
    if (rubber_) rubber_->hide();
    // Negative when the bar moved down or right. A bottom bar dragged from 300 to 320 gives -20,
    // and subtracting that makes the panel 20 taller; a top bar adds it and shrinks the panel.
    const int a = start_ - (Vertical() ? band_.top() : band_.left());
    QWidget* panel = parentWidget();
    switch (Align) {
        case Edge::Top: panel->resize(panel->width(), panel->height() + a); break;
        case Edge::Bottom: panel->resize(panel->width(), panel->height() - a); break;
        case Edge::Left: panel->resize(panel->width() + a, panel->height()); break;
        case Edge::Right: panel->resize(panel->width() - a, panel->height()); break;
    }
    dragging_ = false;
}

}  // namespace suite
