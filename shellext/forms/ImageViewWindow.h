#pragma once
// The child window of a viewer that shows an image document as it is being
// decoded: each decode step adds rows to the document's display bitmap and
// only the rectangles that changed are repainted; what is not decoded yet
// shows black. An image larger than the view is panned by dragging it with
// the hand cursors; a smaller one is centred on black by the frame.
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "shellext/imaging/ImageDocument.h"

namespace suite {

class ImageViewWindow : public QWidget {
    Q_OBJECT

public:
    explicit ImageViewWindow(QWidget* parent);
    ~ImageViewWindow() override;

    // Shows document (not owned; null shows nothing) from its top left. The
    // same document again does nothing. With freeOld, the previous
    // document's bitmaps are freed.
    void AttachDocument(ImageDocument* document, bool freeOld);
    ImageDocument* Document() const { return document_; }
    // Places the view over the parent's client area: the fitted size at
    // most, centred when smaller.
    void CenterInParent();
    // One decode step of n rows; 0 when decoding is to stop (failure, or a
    // load that cannot start), else 1.
    int DecodeRowsStep(int n);
    void ScrollBy(int dx, int dy);
    QPoint ScrollPosition() const { return scroll_; }
    QPoint LargestScroll() const { return largest_; }
    int DitherMode() const { return ditherMode_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateScrollRange();
    void UpdateCursor();
    bool CanScroll() const { return largest_.x() > 0 || largest_.y() > 0; }
    // Copies picture rows top to bottom of the display bitmap into shown_.
    void CopyRows(int top, int bottom);

    ImageDocument* document_ = nullptr;
    QImage shown_;
    QPoint scroll_;
    QPoint largest_;
    bool dragging_ = false;
    QPoint lastMouse_;
    int ditherMode_ = kDitherOrdered;
};

}  // namespace suite
