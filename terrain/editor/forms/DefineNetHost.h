#pragma once
// The widget that shows the editor's map view: it gives the view the
// control's canvas, shows what is on it (the view's bitmap and what the
// tools draw straight on the control), passes the mouse on in the order the
// tools expect (MouseOrder.h), shows the tool's cursor, the busy cursor
// while the view redraws and the tool's popup menu on a right click. It
// sits in a scroll area, sized to the view's bitmap.
//
// The view's Invalidate paints the control at once (the view's Paint); an
// expose or a scroll only shows the canvas again, so the tools' drawings
// stay on the control until the view paints it.
#include <QMenu>
#include <QScrollArea>
#include <QWidget>

#include "platform/raster/ControlCanvas.h"

namespace suite {

class TDefineNet;

// A popup menu the view's tools can show.
class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;
};

class TDefineNetHost : public QWidget {
    Q_OBJECT
public:
    explicit TDefineNetHost(TDefineNet& net, QWidget* parent = nullptr);
    ~TDefineNetHost() override;

    TDefineNet& Net() const { return *net_; }
    // Takes the size of the view's bitmap (after a zoom or a new map).
    void SyncSize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TDefineNet* net_;
    ControlCanvas canvas_;
};

// The scroll box the view lives in ("CanvasScrollBox").
QScrollArea* MakeCanvasScrollBox(TDefineNetHost* host, QWidget* parent = nullptr);

}  // namespace suite
