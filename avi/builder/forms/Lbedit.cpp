/*
 * Keeps a multi-select list of file paths and paints each as a bevelled button, doing block edits
 * on whatever is selected. The delegate hands painting and sizing back to the list, so font,
 * palette and the show flags all act through DrawItem and ItemHeight. Cut and copy serialise the
 * selected texts to the clipboard from the bottom up. Paste relies on that order: inserting each
 * text at one fixed row pushes the earlier ones down, which restores the original sequence.
 */
#include "avi/builder/forms/Lbedit.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <memory>

#include "forms/MRControl.h"
#include "platform/base/Arith.h"

namespace suite {

namespace {

// The list's items drawn by the list itself.
class TLBEditDelegate : public QStyledItemDelegate {
public:
    explicit TLBEditDelegate(TLBEdit* list) : QStyledItemDelegate(list), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // DrawItem changes pen and font and leaves them changed, so the painter's state is saved
        // here for the view's own use afterwards.
        painter->save();
        list_->DrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Depends on the font and ExtraHeight but not on the row, which is what
        // setUniformItemSizes in the list's constructor requires.
        return QSize(list_->viewport()->width(), list_->ItemHeight());
    }

private:
    TLBEdit* list_;
};

// Switches the list's drawing off for one operation, on again on every way
// out.
class NoRedraw {
public:
    // The earlier state is remembered, not assumed to be on, so a nested use cannot switch drawing
    // back on before the outer one ends.
    explicit NoRedraw(QWidget* w) : w_(w), was_(w->updatesEnabled()) { w_->setUpdatesEnabled(false); }
    ~NoRedraw() { w_->setUpdatesEnabled(was_); }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    QWidget* w_;
    bool was_;
};

}  // namespace

TLBEdit::TLBEdit(QWidget* owner) : QListWidget(owner) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setItemDelegate(new TLBEditDelegate(this));
}

void TLBEdit::SetShowItems(bool value) {
    showItems_ = value;
    viewport()->update();
}

void TLBEdit::SetShowIndex(bool value) {
    showIndex_ = value;
    viewport()->update();
}

QStringList TLBEdit::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i) items << item(i)->text();
    return items;
}

void TLBEdit::SetItemIndex(int index) {
    // NoUpdate is the point of going through the selection model: setCurrentRow would also select
    // the row in an extended-selection list.
    selectionModel()->setCurrentIndex(model()->index(index, 0), QItemSelectionModel::NoUpdate);
}

bool TLBEdit::IsSelected(int index) const {
    // item() gives null for a row outside the list, so any index may be asked about, -1 included.
    const QListWidgetItem* it = item(index);
    return it != nullptr && it->isSelected();
}

QStringList TLBEdit::ClipboardItems() {
    QStringList items;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasFormat(kClipboardType)) return items;
    QByteArray bytes = data->data(kClipboardType);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    stream >> items;
    // Damaged or truncated data counts as an empty clipboard, so a partly read list is never
    // pasted.
    if (stream.status() != QDataStream::Ok) items.clear();
    return items;
}

void TLBEdit::SetClipboardItems(const QStringList& items) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << items;
    auto data = std::make_unique<QMimeData>();
    data->setData(kClipboardType, bytes);
    // The clipboard takes ownership of the mime data, hence the release.
    QApplication::clipboard()->setMimeData(data.release());
}

void TLBEdit::CopySelected() {
    if (count() == 0 || SelCount() == 0) return;
    QStringList items;
    // Runs from the bottom up to give the order PasteAt expects: with A, B and C selected the
    // clipboard holds C, B, A.
    for (int i = count() - 1; i >= 0; --i)
        if (IsSelected(i)) items << item(i)->text();
    SetClipboardItems(items);
}

void TLBEdit::CutSelected() {
    if (count() == 0 || SelCount() == 0) return;
    SetClipboardItems({});
    // The copy must come before the deletion, because it reads the same selection that
    // DeleteSelected removes.
    CopySelected();
    DeleteSelected();
}

void TLBEdit::DeleteSelected() {
    if (count() == 0 || SelCount() == 0) return;
    NoRedraw off(this);
    // Going downwards keeps the rows still to be visited at their old indices. takeItem passes
    // ownership to the caller, so each item is deleted here.
    for (int i = count() - 1; i >= 0; --i)
        if (IsSelected(i)) delete takeItem(i);
}

void TLBEdit::DeselectAll() {
    NoRedraw off(this);
    for (int i = count() - 1; i >= 0; --i)
        if (IsSelected(i)) item(i)->setSelected(false);
}

void TLBEdit::SelectNone() {
    NoRedraw off(this);
    for (int i = 0; i < count(); ++i)
        if (IsSelected(i)) item(i)->setSelected(false);
}

void TLBEdit::SelectAll() {
    NoRedraw off(this);
    for (int i = 0; i < count(); ++i)
        if (!IsSelected(i)) item(i)->setSelected(true);
}

void TLBEdit::InsertSelected(int position, const QString& text) {
    insertItem(position, text);
    item(position)->setSelected(true);
}

void TLBEdit::PasteAt(int position) {
    const QStringList clip = ClipboardItems();  // last selected first
    if (clip.isEmpty()) return;
    NoRedraw off(this);
    // Each text goes in at the same row and pushes the previous one down: C, B, A inserted at row
    // 1 end up as A, B, C from row 1 on. A fixed row cannot serve for appending, so the last
    // branch walks the clipboard backwards instead.
    if (position > 0 && position <= count() - 1) {
        for (const QString& text : clip) InsertSelected(position, text);
    } else if (position <= 0) {
        for (const QString& text : clip) InsertSelected(0, text);
    } else {
        for (auto it = clip.crbegin(); it != clip.crend(); ++it) InsertSelected(count(), *it);
    }
}

void TLBEdit::PasteAtSelection() {
    if (ClipboardItems().isEmpty()) return;
    // Must be read before DeselectAll, which would make SelCount zero and send every paste to the
    // end.
    const int position = SelCount() > 0 ? ItemIndex() : count();
    DeselectAll();
    PasteAt(position);
}

void TLBEdit::ReverseSelected() {
    if (SelCount() < 2) return;
    QStringList collected;  // last selected first
    int first = -1;
    for (int i = count() - 1; i >= 0; --i) {
        if (!IsSelected(i)) continue;
        collected << item(i)->text();
        // The loop runs downwards, so the last value stored is the topmost selected row.
        first = i;
    }
    {
        NoRedraw off(this);
        for (int i = count() - 1; i >= 0; --i)
            if (IsSelected(i)) delete takeItem(i);
    }
    // True when no unselected item is left at or below the gathering row, so the texts are
    // appended as collected. Otherwise they are inserted at one row in the opposite order. With B
    // and D selected in A, B, C, D, first is 1 and A, C remain; B then D inserted at row 1 give A,
    // D, B, C.
    if (first > count() - 1) {
        for (const QString& text : collected) InsertSelected(count(), text);
    } else {
        for (auto it = collected.crbegin(); it != collected.crend(); ++it) InsertSelected(first, *it);
    }
    SetItemIndex(first);
}

// The text height of any text, "8" included, is the font's line height.
int TLBEdit::ItemHeight() const { return QFontMetrics(font()).height() + ExtraHeight; }

void TLBEdit::DrawItem(QPainter& painter, int index, const QRect& rect, bool selected) const {
    // Here right and bottom lie one pixel past the rectangle, unlike QRect::right() and bottom(),
    // so the bevel lines use right - 1 and bottom - 1.
    const int left = rect.left(), top = rect.top(), right = rect.left() + rect.width(),
              bottom = rect.top() + rect.height();
    const QPalette& pal = palette();
    if (selected) {
        painter.fillRect(rect, pal.color(QPalette::Highlight));
    } else {
        painter.fillRect(rect, pal.color(QPalette::Button));
        painter.setPen(QPen(Qt::white, BTNBorderWidth));
        DrawLineTo(painter, left, bottom, left, top);
        DrawLineTo(painter, left, top, right - 1, top);
        painter.setPen(QPen(Qt::black, BTNBorderWidth));
        DrawLineTo(painter, right - 1, top, right - 1, bottom - 1);
        DrawLineTo(painter, right - 1, bottom - 1, left, bottom - 1);
    }
    painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
    painter.setFont(font());
    const QFontMetrics fm(font());
    const int textHeight = fm.height();
    auto centred = [&](const QString& text, int& x, int& y) {
        x = Div(right, 2) - Div(fm.horizontalAdvance(text), 2);
        // A row at top 0 that is 30 high, with text 20 high, gives 15 - 10 = 5; the result never
        // drops below 4.
        y = std::max(Div(bottom - top, 2) + top - Div(textHeight, 2), 4);
    };
    auto textOut = [&](int x, int y, const QString& text) {
        painter.drawText(QRect(x, y, fm.horizontalAdvance(text) + 1, textHeight), Qt::AlignLeft | Qt::AlignTop, text);
    };
    if (showItems_ && index >= 0 && index < count()) {
        // The item keeps its full text, which Items and the clipboard use; only the file name part
        // is drawn.
        const QString name = QFileInfo(item(index)->text()).fileName();
        int x, y;
        centred(name, x, y);
        const int margin = showIndex_ ? 16 : 6;
        x = std::max(x, showIndex_ ? 16 + fm.horizontalAdvance(QString::number(index)) : 6);
        painter.save();
        // The clip keeps a long name off the bevel and, when numbers are shown, out of the
        // leftmost 16 pixels. The restore below lifts it before the number is drawn.
        painter.setClipRect(QRect(QPoint(left + margin, top + 4), QPoint(right - 7, bottom - 5)));
        textOut(x, y, name);
        painter.restore();
    }
    if (showIndex_) {
        const QString number = QString::number(index + 1);
        if (showItems_) {
            textOut(left + 6, top + 6, number);
        } else {
            int x, y;
            centred(number, x, y);
            textOut(x, y, number);
        }
    }
}

}  // namespace suite
