#pragma once
// The abilities every MR control adds to its standard control:
//
// - CBorderStyle: a frame chosen at run time (none, a single line, a sizing
//   frame, a dialog frame), drawn over the control's edge;
// - a hit test of the mouse position: HTCLIENT inside, the sizing codes on a
//   sizing frame, HTBORDER on the other frames. The OnNCHitTest handler gets
//   the position (relative to the control's top-left corner) and the code and
//   returns the code it wants; with Moveable, HTCLIENT then becomes HTCAPTION.
//   A press on HTCAPTION drags the control (a window: the window) around, a
//   press on a sizing code resizes it from that edge; the cursor shows which;
// - the notify events OnResize, OnMove and OnPaint, fired after the control
//   has handled its own resize, move and paint.
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace suite {

enum TMyBorderStyle { cbsNone, cbsSingle, cbsSizeable, cbsDialog };

// Hit codes, as the window system numbers them.
enum THitCode : int {
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
    HTBORDER = 18,
};

using TNotifyEvent = std::function<void(QWidget* sender)>;
// (Sender, position relative to the control, hit code so far): the hit code.
using TWMNCHitTestEvent = std::function<int(QWidget* sender, QPoint position, int hitCode)>;

// Width of the frame of each border style.
int BorderStyleWidth(TMyBorderStyle style);
// The hit code of the frame alone: the sizing codes on a sizing frame,
// HTBORDER on the others, HTCLIENT inside.
int FrameHitCode(TMyBorderStyle style, QSize size, QPoint position);
// Draws the frame of a border style over the edge of the rectangle.
void DrawBorderStyle(QPainter& painter, const QRect& rect, TMyBorderStyle style, const QPalette& palette);
Qt::CursorShape HitCodeCursor(int hitCode);
// A line from one point towards another with the painter's pen, the end
// point itself not drawn (as the window system's line drawing does).
void DrawLineTo(QPainter& painter, int x1, int y1, int x2, int y2);

// Moving or sizing a control by the mouse after a press on a non-client code.
class THitDrag {
public:
    // Starts a drag for the code; true when the press is taken (HTCAPTION
    // and the sizing codes).
    bool Press(QWidget* control, int hitCode, QPoint globalPosition);
    // Follows the mouse; true while a drag runs.
    bool Move(QWidget* control, QPoint globalPosition);
    bool Release();
    bool Active() const { return code_ != HTNOWHERE; }

private:
    int code_ = HTNOWHERE;
    QPoint start_;
    QRect startGeometry_;
};

template <typename Base>
class TMRControl : public Base {
public:
    explicit TMRControl(QWidget* owner = nullptr) : Base(owner) { this->setMouseTracking(true); }

    bool Moveable() const { return moveable_; }
    // Takes effect at the next hit test.
    void SetMoveable(bool value) { moveable_ = value; }
    TMyBorderStyle CBorderStyle() const { return borderStyle_; }
    // The new frame applies at once.
    void SetCBorderStyle(TMyBorderStyle value) {
        borderStyle_ = value;
        BorderStyleChanged();
        this->update();
    }

    // The hit code of a position relative to the control.
    int NCHitTest(QPoint position) {
        int code = FrameHitCode(borderStyle_, this->size(), position);
        if (OnNCHitTest) code = OnNCHitTest(this, position, code);
        if (moveable_ && code == HTCLIENT) code = HTCAPTION;
        return code;
    }

    TNotifyEvent OnResize;
    TNotifyEvent OnMove;
    TNotifyEvent OnPaint;
    TWMNCHitTestEvent OnNCHitTest;

protected:
    // A subclass whose client area depends on the frame adjusts it here.
    virtual void BorderStyleChanged() {}

    void resizeEvent(QResizeEvent* event) override {
        Base::resizeEvent(event);
        if (OnResize) OnResize(this);
    }
    void moveEvent(QMoveEvent* event) override {
        Base::moveEvent(event);
        if (OnMove) OnMove(this);
    }
    void paintEvent(QPaintEvent* event) override {
        Base::paintEvent(event);
        if (borderStyle_ != cbsNone) {
            QPainter painter(this);
            DrawBorderStyle(painter, this->rect(), borderStyle_, this->palette());
        }
        if (OnPaint) OnPaint(this);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint global = event->globalPosition().toPoint();
        if (event->button() == Qt::LeftButton && drag_.Press(this, NCHitTest(this->mapFromGlobal(global)), global))
            return;
        Base::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint global = event->globalPosition().toPoint();
        if (drag_.Move(this, global)) return;
        if (event->buttons() == Qt::NoButton) {
            Qt::CursorShape shape = HitCodeCursor(NCHitTest(this->mapFromGlobal(global)));
            if (shape == Qt::ArrowCursor) this->unsetCursor();
            else this->setCursor(shape);
        }
        Base::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && drag_.Release()) return;
        Base::mouseReleaseEvent(event);
    }

private:
    bool moveable_ = false;
    TMyBorderStyle borderStyle_ = cbsNone;
    THitDrag drag_;
};

}  // namespace suite
