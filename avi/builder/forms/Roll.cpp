/*
 * Draws a vertical drum of three texts and animates it by one item per click. The setters store
 * state and ask for a repaint; a paint at rest renders each text into its own off-screen image,
 * joins the three into picture_ and copies that to the widget. A roll runs as a blocking loop that
 * renders and shows one frame per pixel of travel while rolling_ keeps the paint handler from
 * redrawing the rest position. The index moves only when the loop has ended.
 */
#include "avi/builder/forms/Roll.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/base/Arith.h"

namespace suite {

// Qt need not erase the background first, because paintEvent covers the whole widget with
// picture_; this avoids flicker.
TRoll::TRoll(QWidget* owner) : QWidget(owner) { setAttribute(Qt::WA_OpaquePaintEvent); }

// Replaces the list only. The three indices keep their values until SetItemIndex is called, and
// Text returns an empty string for one beyond the new end.
void TRoll::SetItems(const QStringList& items) {
    items_ = items;
    update();
}

QString TRoll::Text(int index) const { return index >= 0 && index < items_.size() ? items_[index] : QString(); }

int TRoll::NextIndex(int index) const { return index + 1 == items_.size() ? 0 : index + 1; }

int TRoll::PrevIndex(int index) const {
    if (items_.size() < 2) return 0;
    return index == 0 ? static_cast<int>(items_.size()) - 1 : index - 1;
}

void TRoll::SetItemIndex(int index) {
    const int count = static_cast<int>(items_.size());
    if (count == 0) {
        itemIndex_ = 0;
        return;
    }
    // An overshoot lands on the end item and is not taken modulo the count: with 5 items, 7 gives
    // 0 and -3 gives 4.
    if (index > count - 1) index = 0;
    if (index < 0) index = count - 1;
    itemIndex_ = index;
    nextIndex_ = itemIndex_ == count - 1 ? 0 : itemIndex_ + 1;
    if (count < 2) itemIndex_ = 0;
    else prevIndex_ = itemIndex_ == 0 ? count - 1 : itemIndex_ - 1;
    update();
}

void TRoll::SetFontColor(const QColor& colour) {
    fontColor_ = colour;
    update();
}

void TRoll::SetFont(const QFont& font) {
    setFont(font);
    update();
}

void TRoll::SetColor(const QColor& colour) {
    color_ = colour;
    update();
}

void TRoll::SetText3d(bool value) {
    text3d_ = value;
    update();
}

void TRoll::SetText3dColor(const QColor& colour) {
    text3dColor_ = colour;
    update();
}

// Each image is as wide as the control and half as high, so a height of 100 gives 50. The minimum
// of 1 matters because a QImage of zero size is null and cannot be painted on.
void TRoll::SizeBitmaps() {
    const QSize size(std::max(width(), 1), std::max(Div(height(), 2), 1));
    for (QImage* bitmap : {&prevBitmap_, &currentBitmap_, &nextBitmap_})
        if (bitmap->size() != size) *bitmap = QImage(size, QImage::Format_RGB32);
}

void TRoll::DrawItemText(QImage& bitmap, const QString& text, int y) const {
    bitmap.fill(color_);
    QPainter painter(&bitmap);
    painter.setFont(font());
    const QFontMetrics fm(font());
    const int x = Div(width(), 2) - Div(fm.horizontalAdvance(text), 2);
    const int top = y - Div(fm.height(), 2);
    const QSize cell(fm.horizontalAdvance(text) + 2, fm.height());
    if (text3d_) {
        // The shadow goes first, one pixel right and down, so that the text proper covers it.
        painter.setPen(text3dColor_);
        painter.drawText(QRect(QPoint(x + 1, top + 1), cell), Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter.setPen(fontColor_);
    painter.drawText(QRect(QPoint(x, top), cell), Qt::AlignLeft | Qt::AlignTop, text);
}

void TRoll::Compose() {
    const int w = width(), h = height();
    if (picture_.size() != size()) picture_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture_.fill(color_);
    QPainter painter(&picture_);
    // At height 100 the previous item is scaled from 50 rows into rows 0 to 24, the next into 75
    // to 99, and the current one keeps its 50 rows from 25 on.
    const int quarter = Div(h, 4);
    painter.drawImage(QRect(QPoint(0, 0), QPoint(w - 1, quarter - 1)), prevBitmap_);
    painter.drawImage(QRect(QPoint(0, quarter * 3), QPoint(w - 1, h - 1)), nextBitmap_);
    painter.drawImage(QPoint(0, quarter), currentBitmap_);
}

void TRoll::ShowStep() {
    Compose();
    // repaint() draws immediately; update() would wait for the event loop, which does not run
    // during a roll, and the steps would be lost.
    repaint();
}

void TRoll::paintEvent(QPaintEvent*) {
    // During a roll each step is composed before it is shown.
    if (!rolling_) {
        SizeBitmaps();
        const int middle = Div(currentBitmap_.height(), 2);
        DrawItemText(prevBitmap_, Text(prevIndex_), middle);
        DrawItemText(currentBitmap_, Text(itemIndex_), middle);
        DrawItemText(nextBitmap_, Text(nextIndex_), middle);
        Compose();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void TRoll::RollNext() { Roll(true); }
void TRoll::RollPrevious() { Roll(false); }

void TRoll::Roll(bool forward) {
    SizeBitmaps();
    const int h = currentBitmap_.height(), m = Div(h, 2);
    // Must be set before the first ShowStep, or paintEvent would replace each step with the texts
    // at rest.
    rolling_ = true;
    // The three texts leave: up when rolling on, down when rolling back.
    for (int e = 1; e <= m; ++e) {
        const int y = forward ? m - e : m + e;
        DrawItemText(prevBitmap_, Text(prevIndex_), y);
        DrawItemText(currentBitmap_, Text(itemIndex_), y);
        DrawItemText(nextBitmap_, Text(nextIndex_), y);
        ShowStep();
    }
    // The new three enter from the other edge and come to the middle.
    const int above = forward ? itemIndex_ : PrevIndex(prevIndex_);
    // With items 0 to 4 and item 2 current, rolling on brings in 2, 3, 4 and rolling back 0, 1, 2.
    const int middle = forward ? nextIndex_ : prevIndex_;
    const int below = forward ? NextIndex(nextIndex_) : itemIndex_;
    for (int g = 1; g <= m; ++g) {
        const int y = forward ? h - g : g;
        DrawItemText(prevBitmap_, Text(above), y);
        DrawItemText(currentBitmap_, Text(middle), y);
        DrawItemText(nextBitmap_, Text(below), y);
        ShowStep();
    }
    rolling_ = false;
    // Both loops needed the old indices, so they change only now. rolling_ is already false, so
    // the repaint this requests draws the new rest position.
    SetItemIndex(itemIndex_ + (forward ? 1 : -1));
}

void TRoll::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        if (event->position().y() < Div(height(), 2)) RollNext();
        else RollPrevious();
    }
    QWidget::mousePressEvent(event);
}

void TRoll::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        // The press has already finished its roll, so the handler sees the new ItemIndex.
        // Releasing outside the control rolls without a click.
        if (rect().contains(event->position().toPoint()) && OnClick) OnClick(this);
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace suite
