// The MR controls: hit codes and dragging, the panel's own painting and
// client area, dropped files and the bitmap button's draw event.
#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <gtest/gtest.h>

#include "forms/MRButtons.h"
#include "forms/MRPanel.h"

using namespace suite;

namespace {

// A press, a move and a release of the left button at positions relative to
// the widget, sent straight to it.
void Drag(QWidget* w, QPoint from, QPoint to) {
    // The widget must have a parent, because parentWidget() is used below. The global position is
    // worked out at each send, so it takes account of any move made by the events before it.
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // No button causes a move, so the first argument is NoButton, while the second says that the
    // left one is still held; without it this would not be a drag.
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // The widget has moved under the mouse: the release is where the mouse is.
    const QPoint now = w->mapFromGlobal(w->parentWidget()->mapToGlobal(to + w->pos()));
    // The held buttons are those after the event, hence none for the release.
    send(QEvent::MouseButtonRelease, now, Qt::LeftButton, Qt::NoButton);
}

// All three channels must be under 64. Black lines and the core of black text pass, while the test
// colours do not: (10, 120, 200) fails on green and (255, 0, 0) on red.
bool Dark(QRgb c) { return qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) < 64; }

TEST(MRControls, HitCodes) {
    TMRPanel panel;
    panel.resize(100, 80);
    // On a panel of 100 by 80 the last pixel is (99, 79). The points one pixel in, such as x 1 on
    // the sizing frame and y 78 on the dialog frame, require those frames to be at least two
    // pixels wide.
    struct Case {
        const char* what;
        bool moveable;
        TMyBorderStyle style;
        bool handler;  // a handler that answers HTCLIENT everywhere
        QPoint at;
        int expected;
    } cases[] = {
        {"plain client", false, cbsNone, false, {50, 40}, HTCLIENT},
        {"moveable client drags", true, cbsNone, false, {50, 40}, HTCAPTION},
        {"moveable edge of a plain panel", true, cbsNone, false, {0, 0}, HTCAPTION},
        {"a handler's HTCLIENT still drags", true, cbsNone, true, {50, 40}, HTCAPTION},
        {"sizing frame left", false, cbsSizeable, false, {1, 40}, HTLEFT},
        {"sizing frame bottom right", true, cbsSizeable, false, {99, 79}, HTBOTTOMRIGHT},
        {"sizing frame top", false, cbsSizeable, false, {50, 0}, HTTOP},
        {"moveable inside a sizing frame", true, cbsSizeable, false, {50, 40}, HTCAPTION},
        {"single frame", true, cbsSingle, false, {0, 40}, HTBORDER},
        {"dialog frame", false, cbsDialog, false, {50, 78}, HTBORDER},
    };
    for (const Case& c : cases) {
        panel.SetMoveable(c.moveable);
        panel.SetCBorderStyle(c.style);
        // One panel serves all the cases, so the handler of an earlier case has to be cleared; the
        // other two settings are overwritten on each pass.
        panel.OnNCHitTest = nullptr;
        if (c.handler) panel.OnNCHitTest = [](QWidget*, QPoint, int) { return int(HTCLIENT); };
        EXPECT_EQ(panel.NCHitTest(c.at), c.expected) << c.what;
    }
}

TEST(MRControls, TheHandlerSeesTheClientPositionAndDecides) {
    QWidget parent;
    parent.resize(300, 200);
    TMRPanel panel(&parent);
    panel.setGeometry(50, 40, 120, 80);
    QPoint seen;
    QWidget* sender = nullptr;
    // The handler gets the code found so far and its answer replaces it. At width 120 the zone
    // starts beyond x 112, so 115 gives HTRIGHT and 20 passes HTCLIENT through. The width is read
    // at each call, so the zone moves with the edge as the panel grows.
    panel.OnNCHitTest = [&](QWidget* s, QPoint p, int code) {
        sender = s;
        seen = p;
        return p.x() > panel.width() - 8 ? int(HTRIGHT) : code;
    };
    EXPECT_EQ(panel.NCHitTest({115, 10}), HTRIGHT);
    EXPECT_EQ(seen, QPoint(115, 10));
    EXPECT_EQ(sender, &panel);
    EXPECT_EQ(panel.NCHitTest({20, 10}), HTCLIENT);

    // Dragging the right edge widens the panel; its left stays.
    Drag(&panel, {115, 10}, {145, 10});
    // The mouse goes from x 115 to 145, which adds 30 to the width of 120.
    EXPECT_EQ(panel.geometry(), QRect(50, 40, 150, 80));
}

TEST(MRControls, AMoveablePanelIsDraggedByItsClientArea) {
    QWidget parent;
    parent.resize(300, 200);
    TMRPanel panel(&parent);
    panel.setGeometry(10, 10, 60, 40);
    // Qt holds back move events for hidden widgets until they are shown. Showing the parent first
    // lets OnMove fire during the drag, and setting the handler afterwards keeps the initial
    // placement out of the count.
    parent.show();
    int moves = 0;
    panel.OnMove = [&](QWidget*) { ++moves; };
    Drag(&panel, {20, 20}, {50, 35});
    EXPECT_EQ(panel.pos(), QPoint(10, 10)) << "not moveable: the press goes to the panel";
    panel.SetMoveable(true);
    Drag(&panel, {20, 20}, {50, 35});
    // The drag covers (30, 15), from (20, 20) to (50, 35), and is added to the old position (10,
    // 10).
    EXPECT_EQ(panel.pos(), QPoint(40, 25));
    EXPECT_GE(moves, 1);
}

TEST(MRControls, BorderSidesDrawBlackLinesAndNarrowTheClientArea) {
    TMRPanel panel;
    panel.resize(60, 40);
    // Without the outer bevel the outermost pixels belong to the border lines alone.
    panel.SetBevelOuter(bvNone);
    panel.SetColor(QColor(200, 200, 200));
    // Taken before the sides are set, so the checks measure only what the lines take away: one
    // pixel on each drawn side and nothing on the others.
    const QRect before = panel.ClientRect();
    panel.SetBorderSides(sdLeft | sdBottom);
    const QRect after = panel.ClientRect();
    EXPECT_EQ(after.left(), before.left() + 1);
    EXPECT_EQ(after.bottom(), before.bottom() - 1);
    EXPECT_EQ(after.top(), before.top());
    EXPECT_EQ(after.right(), before.right());

    const QImage shot = panel.grab().toImage();
    for (int y = 0; y < 40; ++y) EXPECT_TRUE(Dark(shot.pixel(0, y))) << "left line, y " << y;
    for (int x = 0; x < 60; ++x) EXPECT_TRUE(Dark(shot.pixel(x, 39))) << "bottom line, x " << x;
    EXPECT_EQ(shot.pixelColor(59, 10), QColor(200, 200, 200)) << "no line on the right";
    EXPECT_EQ(shot.pixelColor(30, 0), QColor(200, 200, 200)) << "no line on top";
}

TEST(MRControls, BevelsAndRingsOnlyOnTheirSides) {
    TMRPanel panel;
    panel.resize(50, 30);
    panel.SetColor(QColor(10, 120, 200));
    panel.SetBorderWidth(2);
    panel.SetBorderColor(QColor(255, 0, 0));
    panel.SetBevelSides(sdTop | sdRight);
    QImage shot = panel.grab().toImage();
    // The bevel colours come from the panel's own palette, so the checks hold under whatever style
    // is in use.
    const QRgb light = panel.palette().color(QPalette::Light).rgb(), dark = panel.palette().color(QPalette::Dark).rgb();
    EXPECT_EQ(shot.pixel(20, 0), light) << "raised bevel on top";
    EXPECT_EQ(shot.pixel(49, 15), dark) << "raised bevel on the right";
    // From the edge inwards come one pixel of bevel and then the ring, so the ring starts at row 1
    // on top and at column 48 on the right. The sample points keep away from the corners, where
    // two sides meet.
    EXPECT_EQ(shot.pixelColor(20, 1), QColor(255, 0, 0)) << "border ring on top";
    EXPECT_EQ(shot.pixelColor(48, 15), QColor(255, 0, 0)) << "border ring on the right";

    // No sides: no bevels and no rings, the area and the caption still drawn.
    panel.SetBevelSides(0);
    panel.SetCaption("W");
    shot = panel.grab().toImage();
    EXPECT_NE(shot.pixel(20, 0), light);
    EXPECT_NE(shot.pixelColor(20, 1), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(4, 15), QColor(10, 120, 200));
    // The letter's shape depends on the font, so dark pixels are counted instead of compared. The
    // panel colour is not dark, so it adds nothing to the count.
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            if (Dark(shot.pixel(x, y))) ++ink;
    EXPECT_GT(ink, 3) << "the caption";
}

TEST(MRControls, CaptionPlacedAtTopCentreOrBottom) {
    TMRPanel panel;
    panel.resize(120, 120);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(Qt::white);
    panel.SetCaption("one\ntwo\nthree");
    const int lineHeight = QFontMetrics(panel.font()).height();
    // Gives the first and last rows holding a dark pixel, or -1 for both when nothing is drawn,
    // which the lower bounds below then catch.
    auto inkRows = [&] {
        const QImage shot = panel.grab().toImage();
        int first = -1, last = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (Dark(shot.pixel(x, y))) {
                    if (first < 0) first = y;
                    last = y;
                }
        return std::pair<int, int>(first, last);
    };
    panel.SetVerticalAlignment(vaBottom);
    auto [top, bottom] = inkRows();
    // The three lines end one pixel above the bottom (the text's rectangle
    // ends at 119 - 1, exclusive): nothing on the last two rows.
    EXPECT_LE(bottom, 117);
    // The last line must reach into the final line height above row 118. With a height of 16 that
    // means a bottom row from 103 to 117, and a top row of at least 70 for the three lines
    // together.
    EXPECT_GT(bottom, 118 - lineHeight);
    EXPECT_GT(top, 118 - 3 * lineHeight - 1);
    panel.SetVerticalAlignment(vaTop);
    EXPECT_LT(inkRows().first, lineHeight);
    panel.SetVerticalAlignment(vaCenter);
    auto [ctop, cbottom] = inkRows();
    // The middle of a 120 pixel panel is 60. Half a line of slack is allowed because the ink does
    // not fill the space above and below the letters evenly.
    EXPECT_NEAR((ctop + cbottom) / 2.0, 60.0, lineHeight / 2.0);
}

TEST(MRControls, DroppedFilesReachOnDroped) {
    TMRPanel panel;
    // Qt passes drag events only to widgets that accept drops.
    panel.setAcceptDrops(true);
    QStringList got;
    panel.OnDroped = [&](QWidget* sender, const QStringList& files) {
        EXPECT_EQ(sender, &panel);
        got = files;
    };
    QMimeData data;
    // The second name has a blank, so the handler must be given plain local paths rather than
    // encoded URLs, and in the order dropped.
    data.setUrls({QUrl::fromLocalFile("/pics/a.jpg"), QUrl::fromLocalFile("/pics/b c.bmp")});
    panel.show();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &drop);
    EXPECT_EQ(got, (QStringList{"/pics/a.jpg", "/pics/b c.bmp"}));
}

TEST(MRControls, MembersFireTheirEvents) {
    TMRBitBtn button;
    button.resize(60, 24);
    int drawn = 0, painted = 0, resized = 0;
    button.OnDrawItem = [&](QWidget*) { ++drawn; };
    button.OnPaint = [&](QWidget*) { ++painted; };
    button.OnResize = [&](QWidget*) { ++resized; };
    // Renders the button without showing it, which is enough to fire both paint events. How often
    // a widget repaints is up to Qt, so only a minimum is checked.
    button.grab();
    EXPECT_GE(drawn, 1);
    EXPECT_GE(painted, 1);
    button.resize(80, 24);
    // A hidden widget gets its resize event when it is shown, so OnResize cannot be relied on
    // before this call.
    button.show();
    EXPECT_GE(resized, 1);

    TMRCheckBox box;
    box.SetMoveable(true);
    EXPECT_EQ(box.NCHitTest({2, 2}), HTCAPTION);
    TMRRadioButton radio;
    TMRScrollBar bar;
    EXPECT_EQ(radio.NCHitTest({1, 1}), HTCLIENT);
    EXPECT_EQ(bar.CBorderStyle(), cbsNone);
}

}  // namespace
