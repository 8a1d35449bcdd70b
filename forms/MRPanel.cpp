/*
 * Paints a panel from the outside in and keeps Qt's contents margins equal to the space its
 * decorations take. Setters go through Change, which recomputes the margins and asks for a
 * repaint; a new frame style reaches AdjustClientRect through BorderStyleChanged. Paint walks a
 * single rectangle inwards past the frame, border lines, outer bevel, border rings and inner
 * bevel, then fills what is left and draws the caption. Paint and AdjustClientRect must count the
 * same layers, or child layouts would overlap the decorations.
 */
#include "forms/MRPanel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/base/Arith.h"

namespace suite {

namespace {

// Longest caption drawn.
constexpr int kMaxCaption = 255;

void Shrink(TPanelRect& r, TSides sides) {
    if (sides & sdLeft) ++r.left;
    if (sides & sdTop) ++r.top;
    if (sides & sdRight) --r.right;
    if (sides & sdBottom) --r.bottom;
}

// Keeps only URLs that name local files; null data or a drag of web links gives an empty list,
// which the drop handlers take as nothing to offer.
QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

}  // namespace

TMRPanel::TMRPanel(QWidget* owner) : TMRControl<QWidget>(owner) {
    borderColor_ = palette().color(QPalette::Button);
    color_ = palette().color(QPalette::Button);
    // Needed even before any setter runs, since the default raised outer bevel already takes one
    // pixel on every side.
    AdjustClientRect();
}

// Stores a changed value, then adjusts the client area and repaints; an
// equal value does nothing.
template <typename T>
void TMRPanel::Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    AdjustClientRect();
    update();
}

void TMRPanel::SetBevelSides(TSides sides) { Change(bevelSides_, sides & kAllSides); }
void TMRPanel::SetBorderColor(const QColor& colour) { Change(borderColor_, colour); }
void TMRPanel::SetBorderSides(TSides sides) { Change(borderSides_, sides & kAllSides); }
void TMRPanel::SetVerticalAlignment(TVerticalAlignment alignment) { Change(verticalAlignment_, alignment); }
// Vertical bits are dropped because Paint works out the vertical position itself and always adds
// AlignTop.
void TMRPanel::SetAlignment(Qt::Alignment alignment) { Change(alignment_, alignment & Qt::AlignHorizontal_Mask); }
void TMRPanel::SetBevelInner(TPanelBevel bevel) { Change(bevelInner_, bevel); }
void TMRPanel::SetBevelOuter(TPanelBevel bevel) { Change(bevelOuter_, bevel); }
void TMRPanel::SetCaption(const QString& caption) { Change(caption_, caption); }
void TMRPanel::SetColor(const QColor& colour) { Change(color_, colour); }

void TMRPanel::SetBevelWidth(int width) {
    // A width below 1 is ignored; a bevel is turned off with bvNone, not with a zero width.
    if (width >= 1) Change(bevelWidth_, width);
}

void TMRPanel::SetBorderWidth(int width) {
    if (width >= 0) Change(borderWidth_, width);
}

// With cbsSingle, a border width of 2 and both bevels one pixel wide, the inset is 1 + 2 + 1 + 1 =
// 5, and 6 on a side that has a border line. BevelSides plays no part, because the rings use up
// space on all sides.
void TMRPanel::AdjustClientRect() {
    int inset = BorderStyleWidth(CBorderStyle()) + borderWidth_;
    if (bevelOuter_ != bvNone) inset += bevelWidth_;
    if (bevelInner_ != bvNone) inset += bevelWidth_;
    setContentsMargins(inset + ((borderSides_ & sdLeft) ? 1 : 0), inset + ((borderSides_ & sdTop) ? 1 : 0),
                       inset + ((borderSides_ & sdRight) ? 1 : 0), inset + ((borderSides_ & sdBottom) ? 1 : 0));
}

// Right and bottom are exclusive and DrawLineTo leaves out the end point, so a rectangle from 0 to
// 10 paints pixels 0 to 9.
void TMRPanel::DrawSides(QPainter& painter, const TPanelRect& r, const QColor& first, TSides sides,
                         const QColor& second) {
    painter.setPen(QPen(first, 1));
    if (sides & sdLeft) DrawLineTo(painter, r.left, r.top, r.left, r.bottom);
    if (sides & sdTop) DrawLineTo(painter, r.left, r.top, r.right, r.top);
    painter.setPen(QPen(second, 1));
    if (sides & sdRight) DrawLineTo(painter, r.right - 1, r.top, r.right - 1, r.bottom);
    if (sides & sdBottom) DrawLineTo(painter, r.left, r.bottom - 1, r.right, r.bottom - 1);
}

void TMRPanel::DrawRings(QPainter& painter, TPanelRect& r, const QColor& first, TSides sides, int count,
                         const QColor& second) {
    for (int i = 0; i < count; ++i) {
        DrawSides(painter, r, first, sides, second);
        // Shrinks on all four sides even where no line was drawn; such a side keeps an unpainted
        // gap, so the fill stays aligned with the margins.
        Shrink(r, kAllSides);
    }
}

void TMRPanel::Paint(QPainter& painter) {
    const int frame = BorderStyleWidth(CBorderStyle());
    TPanelRect r{frame, frame, width() - frame, height() - frame};
    DrawSides(painter, r, Qt::black, borderSides_, Qt::black);
    Shrink(r, borderSides_);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    // Light and dark swap between the two kinds: a raised bevel is light at the left and top, a
    // lowered one dark there.
    auto bevel = [&](TPanelBevel kind) {
        if (kind == bvNone) return;
        const bool lowered = kind == bvLowered;
        DrawRings(painter, r, lowered ? shadow : highlight, bevelSides_, bevelWidth_, lowered ? highlight : shadow);
    };
    bevel(bevelOuter_);
    if (borderWidth_ > 0) DrawRings(painter, r, borderColor_, bevelSides_, borderWidth_, borderColor_);
    bevel(bevelInner_);

    // On a panel too small for its decorations nothing remains to fill or write in.
    if (r.right <= r.left || r.bottom <= r.top) return;
    // A QRect made from two points includes both of them, hence the - 1 on the exclusive edges.
    QRect area(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    painter.fillRect(area, color_);
    const QString text = caption_.left(kMaxCaption);
    if (text.isEmpty()) return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const int flags = static_cast<int>(alignment_) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
    const int h = painter.boundingRect(area, flags, text).height();
    int top = r.top, bottom = r.bottom;
    // For an area from 0 to 50 and text 20 high, centring gives 15 to 35. At the bottom the top
    // becomes 29, so the text covers rows 29 to 48 and leaves one row free below it.
    if (verticalAlignment_ == vaCenter) {
        top = Div(bottom + top - h, 2);
        bottom = top + h;
    } else if (verticalAlignment_ == vaBottom) {
        top = bottom - h - 1;
    }
    painter.drawText(QRect(QPoint(r.left, top), QPoint(r.right - 1, bottom - 1)), flags, text);
}

void TMRPanel::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        Paint(painter);
    }
    // The block above ends the painter first, as the base opens its own on this widget. Running
    // the base last puts the frame and whatever OnPaint draws on top of the panel.
    TMRControl<QWidget>::paintEvent(event);
}

void TMRPanel::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
    else TMRControl<QWidget>::dragEnterEvent(event);
}

void TMRPanel::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (OnDroped && !files.isEmpty()) OnDroped(this, files);
    event->acceptProposedAction();
}

}  // namespace suite
