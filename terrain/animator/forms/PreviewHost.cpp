/*
 * Draws the preview into an off-screen picture on every paint event and copies that to the widget,
 * while the preview's own invalidations only queue such a paint.
 */
#include "terrain/animator/forms/PreviewHost.h"

#include <QImage>
#include <QPainter>

#include "platform/raster/Canvas.h"

namespace suite {

TPreviewHost::TPreviewHost(QWidget* parent) : QWidget(parent) {
    // The copied picture covers the whole widget, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Net.SetInvalidateHandler([this] { update(); });
}

void TPreviewHost::RenderPicture() {
    const QColor back = palette().window().color();
    picture_.Resize(std::max(width(), 1), std::max(height(), 1),
                    RGB(static_cast<unsigned>(back.red()), static_cast<unsigned>(back.green()),
                        static_cast<unsigned>(back.blue())));
    Canvas canvas(picture_);
    Net.SetBounds(0, 0, picture_.Width(), picture_.Height());
    Net.SetCanvas(&canvas);
    Net.Paint();
    // The canvas is a local, so the preview must not keep its address.
    Net.SetCanvas(nullptr);
}

void TPreviewHost::paintEvent(QPaintEvent*) {
    RenderPicture();
    QPainter painter(this);
    const QImage image(picture_.Data(), picture_.Width(), picture_.Height(), picture_.Stride(),
                       QImage::Format_BGR888);
    painter.drawImage(0, 0, image);
}

}  // namespace suite
