#pragma once
// TLBEdit: the frame list. A multi-select list whose items look like raised
// buttons carrying the item's number and its file name, with block
// operations on the selection and its own clipboard: cut and copied items go
// to the system clipboard under the frame list's private type (so they can be
// pasted into another list, in this program or another), held last selected
// item first.
#include <QListWidget>
#include <QStringList>

#include <cstdint>

namespace suite {

class TLBEdit : public QListWidget {
    Q_OBJECT
public:
    // The clipboard type of cut and copied frame list items.
    static constexpr const char* kClipboardType = "application/x-harrowfen-plivex-frames";

    explicit TLBEdit(QWidget* owner = nullptr);

    bool ShowItems() const { return showItems_; }
    void SetShowItems(bool value);
    bool ShowIndex() const { return showIndex_; }
    void SetShowIndex(bool value);
    // Pen width of the button bevel and the height added to the text's.
    std::uint8_t BTNBorderWidth = 2;
    std::uint8_t ExtraHeight = 10;

    // The item texts in order; the current item (-1 when none) and whether
    // an item is selected.
    QStringList Items() const;
    int ItemIndex() const { return currentRow(); }
    // Makes an item current without changing the selection.
    void SetItemIndex(int index);
    bool IsSelected(int index) const;
    int SelCount() const { return static_cast<int>(selectedItems().size()); }
    void AddItem(const QString& text) { addItem(text); }

    void CutSelected();
    void CopySelected();
    void DeleteSelected();
    void DeselectAll();
    void SelectAll();
    void SelectNone();
    // Pastes the clipboard's items before the current item (at the end when
    // nothing is selected), selected.
    void PasteAtSelection();
    // Pastes the clipboard's items at a position in their own order,
    // selected; at or beyond the end they are appended.
    void PasteAt(int position);
    // The selected items, gathered at the first of them in reverse order.
    void ReverseSelected();

    // The items on the clipboard, last selected first (empty when it holds
    // none of ours).
    static QStringList ClipboardItems();

    // The height of every item: the text height of "8" and ExtraHeight.
    int ItemHeight() const;
    // Draws an item as a button (the list's own drawing).
    void DrawItem(QPainter& painter, int index, const QRect& rect, bool selected) const;

private:
    static void SetClipboardItems(const QStringList& items);
    void InsertSelected(int position, const QString& text);

    bool showItems_ = true;
    bool showIndex_ = true;
};

}  // namespace suite
