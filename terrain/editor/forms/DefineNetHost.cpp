/*
 * Connects a map view to a Qt widget for as long as the widget lives. The constructor lends the
 * view a canvas and installs its callbacks, and the destructor takes them back. Drawing runs from
 * the view's Paint to the canvas, whose change notice schedules an update, and paintEvent copies
 * the canvas to the screen. Mouse events go the other way, through DeliverMouseEvent.
 */
#include "terrain/editor/forms/DefineNetHost.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "platform/raster/qt/ImageQt.h"
#include "platform/ui/qt/MouseOrder.h"
#include "terrain/editor/DefNet.h"
#include "terrain/editor/forms/ViewCursors.h"

namespace suite {

TDefineNetHost::TDefineNetHost(TDefineNet& net, QWidget* parent) : QWidget(parent), net_(&net) {
    setObjectName("DefineNet");
    setMouseTracking(true);  // the cursor read-out follows the mouse
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_.OnChange = [this] { update(); };
    net.SetCanvas(&canvas_);
    net.SetInvalidateHandler([this] { net_->Paint(); });
    net.OnCursorChange = [this](std::int32_t cursor) { setCursor(ViewCursor(cursor)); };
    net.OnBusy = [](bool busy) {
        // Qt stacks override cursors, so each call with true needs a matching one with false
        // before the normal cursor returns.
        if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    };
    setCursor(ViewCursor(net.Cursor));
    SyncSize();
}

TDefineNetHost::~TDefineNetHost() {
    // The callbacks hold this widget's address and the canvas is its member, so the view must let
    // go of them here. The view therefore has to outlive the widget.
    net_->SetInvalidateHandler(nullptr);
    net_->SetCanvas(nullptr);
    net_->OnCursorChange = nullptr;
    net_->OnBusy = nullptr;
}

void TDefineNetHost::SyncSize() {
    const int width = net_->ViewBitmap.Width();
    const int height = net_->ViewBitmap.Height();
    setFixedSize(width, height);
    // The canvas gets its new size before Paint, so that the view draws on a surface as large as
    // its bitmap.
    canvas_.SetSize(width, height);
    net_->Paint();
    update();
}

void TDefineNetHost::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const Image24& bitmap = canvas_.Shown();
    if (bitmap.Empty()) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    // Source and target are the same rectangle, so pixels are copied one to one and only the
    // exposed part is drawn.
    painter.drawImage(event->rect(), QImageView(bitmap), event->rect());
}

void TDefineNetHost::mousePressEvent(QMouseEvent* event) { DeliverMouseEvent(*net_, *event); }
void TDefineNetHost::mouseDoubleClickEvent(QMouseEvent* event) { DeliverMouseEvent(*net_, *event); }
void TDefineNetHost::mouseMoveEvent(QMouseEvent* event) { DeliverMouseEvent(*net_, *event); }
void TDefineNetHost::mouseReleaseEvent(QMouseEvent* event) { DeliverMouseEvent(*net_, *event); }

void TDefineNetHost::contextMenuEvent(QContextMenuEvent* event) {
    if (net_->PopupMenu) net_->PopupMenu->popup(event->globalPos());
}

QScrollArea* MakeCanvasScrollBox(TDefineNetHost* host, QWidget* parent) {
    auto* box = new QScrollArea(parent);
    box->setObjectName("CanvasScrollBox");
    box->setWidgetResizable(false);
    box->setBackgroundRole(QPalette::Dark);
    // The scroll area takes ownership of the host and deletes it with itself.
    box->setWidget(host);
    return box;
}

}  // namespace suite
