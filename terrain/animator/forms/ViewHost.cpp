/*
 * Paints the renderer's current image on each paint event and asks for a repaint whenever the
 * renderer reports a change.
 */
#include "terrain/animator/forms/ViewHost.h"

#include <QImage>
#include <QPainter>

#include "terrain/animator/Landview.h"

namespace suite {

TViewHost::TViewHost(TViewNet& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName("ViewNet");
    setAttribute(Qt::WA_OpaquePaintEvent);
    view_.SetInvalidateHandler([this] { update(); });
    FollowViewSize();
}

void TViewHost::FollowViewSize() { setFixedSize(std::max(view_.Width(), 1), std::max(view_.Height(), 1)); }

void TViewHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Qt clears nothing first under WA_OpaquePaintEvent, so the whole widget is filled here.
    painter.fillRect(rect(), Qt::white);
    const Image24& image = view_.Image;
    if (image.Empty()) return;
    // Wraps the pixels without copying them.
    const QImage picture(image.Data(), image.Width(), image.Height(), image.Stride(), QImage::Format_BGR888);
    painter.drawImage(0, 0, picture);
}

}  // namespace suite
