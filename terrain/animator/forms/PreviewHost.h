#pragma once
// The widget that shows a TPreviewNet: it owns the preview and paints it
// into an off-screen picture of its own size over the dialog's colour.
#include <QWidget>

#include "platform/raster/Image24.h"
#include "terrain/animator/PreviewNet.h"

namespace suite {

class TPreviewHost : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewHost(QWidget* parent = nullptr);

    TPreviewNet Net;
    // The picture of the last paint.
    const Image24& Picture() const { return picture_; }
    // Paints the preview into the picture now (also done by a paint event).
    void RenderPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Image24 picture_;
};

}  // namespace suite
