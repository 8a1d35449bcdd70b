// The frame list control: block operations on the selection, its clipboard
// (also between two lists) and the drawing of its buttons.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "avi/builder/forms/Lbedit.h"

using suite::TLBEdit;

namespace {

// The selected numbers are positions in the new items and must exist, since item() is used without
// a check. Clearing first lets one list serve many cases.
void Fill(TLBEdit& list, const QStringList& items, std::initializer_list<int> selected = {}) {
    list.clear();
    for (const QString& s : items) list.AddItem(s);
    for (int i : selected) list.item(i)->setSelected(true);
}

// Rows are collected from the top, so the result is in ascending order whatever order they were
// selected in.
QList<int> Selected(const TLBEdit& list) {
    QList<int> out;
    for (int i = 0; i < list.count(); ++i)
        if (list.IsSelected(i)) out << i;
    return out;
}

const QStringList kFive = {"a", "b", "c", "d", "e"};

TEST(FrameListControl, BlockOperationsOnTheSelection) {
    QApplication::clipboard()->clear();
    TLBEdit list;
    // Reversing also gathers the rows into one block at the first selected position: with b and d
    // selected, a b c d e becomes a d b c e, with rows 1 and 2 selected. Pasting inserts before
    // the given row and selects what it added, so a and e pasted at 2 become rows 2 and 3. After b
    // is cut, d is row 2, and b goes in ahead of it.
    struct Case {
        const char* what;
        std::initializer_list<int> selected;
        std::function<void(TLBEdit&)> action;
        QStringList items;
        QList<int> selectedAfter;
    } cases[] = {
        {"reverse b and d", {1, 3}, [](TLBEdit& l) { l.ReverseSelected(); }, {"a", "d", "b", "c", "e"}, {1, 2}},
        {"reverse a, c and e", {0, 2, 4}, [](TLBEdit& l) { l.ReverseSelected(); },
         {"e", "c", "a", "b", "d"}, {0, 1, 2}},
        {"reverse the last two", {3, 4}, [](TLBEdit& l) { l.ReverseSelected(); },
         {"a", "b", "c", "e", "d"}, {3, 4}},
        {"reverse needs two", {2}, [](TLBEdit& l) { l.ReverseSelected(); }, kFive, {2}},
        {"copy b, d and paste at the beginning", {1, 3},
         [](TLBEdit& l) { l.CopySelected(); l.DeselectAll(); l.PasteAt(0); },
         {"b", "d", "a", "b", "c", "d", "e"}, {0, 1}},
        {"copy a, e and paste at 2", {0, 4},
         [](TLBEdit& l) { l.CopySelected(); l.DeselectAll(); l.PasteAt(2); },
         {"a", "b", "a", "e", "c", "d", "e"}, {2, 3}},
        {"copy b, c and paste at the end", {1, 2},
         [](TLBEdit& l) { l.CopySelected(); l.DeselectAll(); l.PasteAt(l.count()); },
         {"a", "b", "c", "d", "e", "b", "c"}, {5, 6}},
        {"cut b, paste before the current d", {1},
         [](TLBEdit& l) { l.CutSelected(); l.item(2)->setSelected(true); l.SetItemIndex(2); l.PasteAtSelection(); },
         {"a", "c", "b", "d", "e"}, {2}},
        {"delete b and e", {1, 4}, [](TLBEdit& l) { l.DeleteSelected(); }, {"a", "c", "d"}, {}},
        {"select all", {2}, [](TLBEdit& l) { l.SelectAll(); }, kFive, {0, 1, 2, 3, 4}},
        {"select none", {0, 3}, [](TLBEdit& l) { l.SelectNone(); }, kFive, {}},
    };
    for (const Case& c : cases) {
        // Every case starts again from the five items, but the clipboard carries over, so a case
        // that pastes first copies or cuts for itself.
        Fill(list, kFive, c.selected);
        c.action(list);
        EXPECT_EQ(list.Items(), c.items) << c.what;
        EXPECT_EQ(Selected(list), c.selectedAfter) << c.what;
    }
    Fill(list, kFive, {1, 3});
    list.ReverseSelected();
    // The current row is the first of the reversed block, here row 1, which now holds d.
    EXPECT_EQ(list.ItemIndex(), 1) << "d is current";
}

TEST(FrameListControl, CutEverythingAndPasteIntoTheEmptyListRestoresIt) {
    TLBEdit list;
    Fill(list, kFive, {0, 1, 2, 3, 4});
    list.CutSelected();
    EXPECT_EQ(list.count(), 0);
    // Position 0 is valid in an empty list. The names must come back in their first order,
    // although the clipboard holds them last first.
    list.PasteAt(0);
    EXPECT_EQ(list.Items(), kFive);
}

TEST(FrameListControl, ClipboardRoundTripBetweenTwoLists) {
    QApplication::clipboard()->clear();
    TLBEdit first, second;
    Fill(first, {"/f/1.bmp", "/f/2.jpg", "/f/3.tga", "/f/4.bmp"}, {1, 3});
    Fill(second, {"/g/x.bmp"});
    // The clipboard was cleared above, so this paste has nothing to take.
    second.PasteAtSelection();
    EXPECT_EQ(second.count(), 1) << "nothing of ours on the clipboard";

    first.CutSelected();
    EXPECT_EQ(first.Items(), (QStringList{"/f/1.bmp", "/f/3.tga"}));
    EXPECT_EQ(TLBEdit::ClipboardItems(), (QStringList{"/f/4.bmp", "/f/2.jpg"})) << "last selected first";
    second.PasteAtSelection();  // nothing selected: at the end
    // The clipboard held 4 before 2, yet they arrive as 2 and then 4: pasting turns the stored
    // order round again, so the list order survives the trip.
    EXPECT_EQ(second.Items(), (QStringList{"/g/x.bmp", "/f/2.jpg", "/f/4.bmp"}));
    EXPECT_EQ(Selected(second), (QList<int>{1, 2}));

    // Text from elsewhere on the clipboard is not ours.
    QApplication::clipboard()->setText("/etc/passwd");
    EXPECT_TRUE(TLBEdit::ClipboardItems().isEmpty());
    // The foreign text has also replaced the frames cut before, so the three rows stay as they
    // are.
    second.PasteAt(0);
    EXPECT_EQ(second.count(), 3);
}

TEST(FrameListControl, ButtonsShowNumberAndName) {
    TLBEdit list;
    Fill(list, {"/some/folder/frame.bmp"});
    // The row height is the font's height plus ExtraHeight, which starts at 10.
    EXPECT_EQ(list.ItemHeight(), QFontMetrics(list.font()).height() + 10);
    list.ExtraHeight = 4;
    EXPECT_EQ(list.ItemHeight(), QFontMetrics(list.font()).height() + 4);

    // The ink of an item drawn selected (no bevel) into a 120-pixel button.
    auto inkColumns = [&](bool items, bool index) {
        list.SetShowItems(items);
        list.SetShowIndex(index);
        QImage image(120, 30, QImage::Format_RGB32);
        QPainter painter(&image);
        list.DrawItem(painter, 0, image.rect(), true);
        // The painter is ended before the pixels are read, so that all drawing has reached the
        // image.
        painter.end();
        // Whatever differs from the selection colour counts as ink, so a bevel would count too;
        // that is why the item is drawn selected.
        const QRgb back = list.palette().color(QPalette::Highlight).rgb();
        int first = -1, last = -1;
        // Columns are scanned from left to right, so the first hit is the leftmost ink and the
        // last hit the rightmost. Without ink both stay at -1.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != back) {
                    if (first < 0) first = x;
                    last = x;
                }
        return std::pair<int, int>(first, last);
    };
    auto [nFirst, nLast] = inkColumns(false, true);
    // The middle of a 120-pixel button is 60; two pixels are allowed for the shape of the digit.
    EXPECT_NEAR((nFirst + nLast) / 2.0, 60.0, 2.0) << "the number alone, centred";
    auto [bFirst, bLast] = inkColumns(true, true);
    EXPECT_GE(bFirst, 6) << "the number at the left";
    EXPECT_LE(bFirst, 8);
    EXPECT_GT(bLast, 60) << "and the name";
    // 120 less the margin of 6 gives 114. The name may be cut off there but must not run past it.
    EXPECT_LE(bLast, 114) << "clipped 6 pixels from the right";
    EXPECT_EQ(inkColumns(false, false).first, -1) << "nothing shown";
}

}  // namespace
