// The drum chooser: index arithmetic, rolling by clicks, and what it shows.
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "avi/builder/forms/Roll.h"

using suite::TRoll;

namespace {

const QStringList kSix = {"Save as Temp. File + Add Link", "Save + Add Link", "Save", "Clipboard", "Print",
                          "Print To Fit"};

TEST(DrumChooser, ClicksRollOnAndBackWithWrapAround) {
    TRoll roll;
    // At a height of 80, the clicks at y = 10 fall in the upper part and roll on, while those at y
    // = 70 fall in the lower part and roll back.
    roll.resize(200, 80);
    roll.SetItems(kSix);
    roll.SetItemIndex(0);
    EXPECT_EQ(roll.PrevItem(), 5);
    EXPECT_EQ(roll.NextItem(), 1);
    int clicks = 0;
    roll.OnClick = [&](TRoll*) { ++clicks; };
    roll.show();
    QTest::mouseClick(&roll, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_EQ(roll.ItemIndex(), 1);
    // Two clicks back from 1 go to 0 and then wrap round to 5.
    QTest::mouseClick(&roll, Qt::LeftButton, Qt::NoModifier, QPoint(100, 70));
    QTest::mouseClick(&roll, Qt::LeftButton, Qt::NoModifier, QPoint(100, 70));
    EXPECT_EQ(roll.ItemIndex(), 5);
    EXPECT_EQ(roll.NextItem(), 0);
    EXPECT_EQ(roll.PrevItem(), 4);
    EXPECT_EQ(clicks, 3);
    QTest::mouseClick(&roll, Qt::RightButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_EQ(roll.ItemIndex(), 5) << "only the left button rolls";
}

TEST(DrumChooser, IndexArithmetic) {
    TRoll roll;
    roll.SetItems(kSix);
    // An index just outside the list wraps instead of being clamped: with six items -1 becomes 5
    // and 6 becomes 0.
    struct Case {
        int set, index, prev, next;
    } cases[] = {{-1, 5, 4, 0}, {6, 0, 5, 1}, {3, 3, 2, 4}, {5, 5, 4, 0}};
    for (const Case& c : cases) {
        roll.SetItemIndex(c.set);
        EXPECT_EQ(roll.ItemIndex(), c.index) << c.set;
        EXPECT_EQ(roll.PrevItem(), c.prev) << c.set;
        EXPECT_EQ(roll.NextItem(), c.next) << c.set;
    }
    // These two work on the index they are given, not on the current item.
    EXPECT_EQ(roll.NextIndex(5), 0);
    EXPECT_EQ(roll.PrevIndex(0), 5);

    TRoll one;
    one.resize(100, 40);
    one.SetItems({"Only"});
    one.SetItemIndex(0);
    one.RollNext();
    EXPECT_EQ(one.ItemIndex(), 0);
    one.RollPrevious();
    EXPECT_EQ(one.ItemIndex(), 0);
    // With a single item both neighbours are the item itself.
    EXPECT_EQ(one.PrevItem(), 0);
    EXPECT_EQ(one.NextItem(), 0);
    EXPECT_EQ(one.PrevIndex(0), 0);

    TRoll empty;
    empty.SetItemIndex(4);
    // An empty drum has no item count to wrap by, so every index, even 4, comes out as 0, and
    // rolling leaves it there.
    EXPECT_EQ(empty.ItemIndex(), 0);
    empty.resize(50, 20);
    empty.RollNext();
    EXPECT_EQ(empty.ItemIndex(), 0);
}

TEST(DrumChooser, TheCurrentItemFillsTheMiddleHalf) {
    TRoll roll;
    // At a height of 120 the middle half is rows 30 to 89; the quarters above and below belong to
    // the neighbours.
    roll.resize(240, 120);
    QFont font = roll.font();
    font.setPixelSize(24);
    font.setBold(true);
    roll.SetFont(font);
    roll.SetItems({"", "WWWW", ""});  // only the current item has ink
    roll.SetItemIndex(1);
    const QImage shot = roll.grab().toImage();
    int lime = 0, silver = 0, outside = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            // Only exact matches count, so blended pixels at the edges of the letters are left out
            // and the limits below are low.
            if (c == qRgb(0, 255, 0)) ++lime;
            if (c == qRgb(192, 192, 192)) ++silver;
            if (c != qRgb(0, 0, 0) && (y < 30 || y >= 90)) ++outside;
        }
    EXPECT_GT(lime, 20) << "the text in the font's colour";
    EXPECT_GT(silver, 5) << "its shadow";
    EXPECT_EQ(outside, 0) << "nothing in the neighbours' quarters";
    EXPECT_EQ(shot.pixel(0, 0), qRgb(0, 0, 0));
}

}  // namespace
