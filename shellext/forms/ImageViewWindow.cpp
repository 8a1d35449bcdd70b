/*
 * Keeps a private 32-bit copy of the document's display bitmap in shown_ and paints from that copy
 * alone. DecodeRowsStep starts the load on its first call, advances it on later ones, copies the
 * rows that changed and asks for their repaint. scroll_ stays between zero and largest_, which is
 * worked out again when the load starts and when the view is placed or resized. Dragging with the
 * mouse moves scroll_ through ScrollBy.
 */
#include "shellext/forms/ImageViewWindow.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "platform/raster/DibSection.h"

namespace suite {

ImageViewWindow::ImageViewWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("ImageView");
    // Qt does not erase the background with this attribute, so paintEvent has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive without a pressed button too, since mouseMoveEvent refreshes the cursor.
    setMouseTracking(true);
    // The screen decides how a deep picture is reduced for the display.
    const int depth = ScreenDepth();
    ditherMode_ = depth == 8 ? kDitherMedianCutFs : depth == 16 ? kDitherOrdered : kDitherNone;
}

ImageViewWindow::~ImageViewWindow() {
    // The document is not owned but is still used here, so it has to outlive the view or be
    // detached first.
    if (document_) document_->FreeBitmaps();
}

void ImageViewWindow::AttachDocument(ImageDocument* document, bool freeOld) {
    if (document == document_) return;
    ImageDocument* old = document_;
    document_ = document;
    scroll_ = largest_ = QPoint();
    // Without a copy paintEvent draws only black, so nothing of the previous document can show
    // through.
    shown_ = QImage();
    // For a document not yet loading, DecodeRowsStep sets the range once the load has begun.
    if (document_ && (document_->IsLoading() || document_->IsComplete())) UpdateScrollRange();
    if (old && freeOld) old->FreeBitmaps();
    UpdateCursor();
    update();
}

void ImageViewWindow::CenterInParent() {
    if (!document_) {
        setGeometry(0, 0, 0, 0);
        return;
    }
    const QSize area = parentWidget()->size();
    const int fittedWidth = document_->FittedWidth();
    const int fittedHeight = document_->FittedHeight();
    // A 1000x300 picture in an 800x600 parent is placed at 0,150 with size 800x300; the 200 hidden
    // columns become the horizontal scroll range.
    setGeometry(std::max(0, (area.width() - fittedWidth) / 2), std::max(0, (area.height() - fittedHeight) / 2),
                std::min(fittedWidth, area.width()), std::min(fittedHeight, area.height()));
    UpdateScrollRange();
}

void ImageViewWindow::UpdateScrollRange() {
    if (!document_) return;
    largest_ = QPoint(std::max(0, document_->FittedWidth() - width()), std::max(0, document_->FittedHeight() - height()));
    scroll_ = QPoint(std::clamp(scroll_.x(), 0, largest_.x()), std::clamp(scroll_.y(), 0, largest_.y()));
}

void ImageViewWindow::ScrollBy(int dx, int dy) {
    const QPoint next(std::clamp(scroll_.x() + dx, 0, largest_.x()), std::clamp(scroll_.y() + dy, 0, largest_.y()));
    // The comparison comes after clamping, so dragging on against an edge causes no repaint.
    if (next == scroll_) return;
    scroll_ = next;
    update();
}

void ImageViewWindow::CopyRows(int top, int bottom) {
    const DibSection* bitmap = document_ ? document_->DisplayBitmap() : nullptr;
    if (!bitmap) return;
    // A new bitmap size means a new copy, black until its rows are filled in.
    if (shown_.size() != QSize(bitmap->Width(), bitmap->Height())) {
        shown_ = QImage(bitmap->Width(), bitmap->Height(), QImage::Format_RGB32);
        shown_.fill(Qt::black);
    }
    top = std::max(0, top);
    bottom = std::min(bottom, bitmap->Height());
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(y));
        for (int x = 0; x < bitmap->Width(); ++x) {
            const std::uint32_t c = bitmap->PixelColour(x, y);
            // PixelColour carries red in the low byte, while QRgb has it in bits 16 to 23:
            // 0x0000FF becomes pure red.
            line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
}

int ImageViewWindow::DecodeRowsStep(int n) {
    if (!document_ || document_->IsComplete()) return 1;
    if (!document_->IsLoading()) {
        if (!document_->BeginLoadForView(0, 0, ditherMode_, false, false)) {
            // Detaching clears document_, so the view goes black and the failed load is not tried
            // again by later calls.
            AttachDocument(nullptr, true);
            return 0;
        }
        UpdateScrollRange();
        UpdateCursor();
    }
    ImageRect rects[kMaxUpdateRects];
    int count = 0;
    // The array has room for kMaxUpdateRects entries, so a larger step asks for none and repaints
    // the whole view below.
    const bool ok = n > kMaxUpdateRects ? document_->DecodeStep(n, nullptr, nullptr)
                                        : document_->DecodeStep(n, &count, rects);
    if (!ok) {
        // Whatever the failed step still delivered is shown; the rest stays
        // black.
        const ImageRect decoded = document_->GetUpdateRect();
        CopyRows(decoded.top, decoded.bottom);
        update();
        UpdateCursor();
        return 0;
    }
    if (n > kMaxUpdateRects || document_->IsComplete()) {
        // Whole-picture changes (a second colour pass) come without rectangles.
        CopyRows(0, document_->FittedHeight());
        update();
    } else {
        for (int i = 0; i < count; ++i) {
            CopyRows(rects[i].top, rects[i].bottom);
            // Rectangles come in picture coordinates; with scroll_ at 0,100 a change at row 120 is
            // repainted at view row 20.
            update(QRect(rects[i].left - scroll_.x(), rects[i].top - scroll_.y(), rects[i].right - rects[i].left,
                         rects[i].bottom - rects[i].top));
        }
    }
    if (document_->IsComplete()) UpdateCursor();
    return 1;
}

void ImageViewWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (!document_ || shown_.isNull()) return;
    const ImageRect decoded = document_->GetUpdateRect();
    const QRect done = QRect(decoded.left, decoded.top, decoded.right - decoded.left, decoded.bottom - decoded.top)
                           .translated(-scroll_);
    // Only the part both exposed and decoded is drawn; shifting it back by scroll_ gives the
    // matching source area at the same scale.
    const QRect target = event->rect() & done;
    if (!target.isEmpty()) painter.drawImage(target, shown_, target.translated(scroll_));
}

void ImageViewWindow::resizeEvent(QResizeEvent*) {
    UpdateScrollRange();
    update();
}

void ImageViewWindow::UpdateCursor() {
    const bool loading = document_ && document_->IsLoading() && !document_->IsComplete();
    if (loading)
        setCursor(Qt::BusyCursor);
    else if (CanScroll())
        setCursor(dragging_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void ImageViewWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && CanScroll()) {
        dragging_ = true;
        lastMouse_ = event->position().toPoint();
        UpdateCursor();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ImageViewWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        const QPoint now = event->position().toPoint();
        // The picture follows the hand: moving the pointer from 100 to 90 gives dx = 10, which
        // scrolls right.
        ScrollBy(lastMouse_.x() - now.x(), lastMouse_.y() - now.y());
        lastMouse_ = now;
    }
    UpdateCursor();
}

void ImageViewWindow::mouseReleaseEvent(QMouseEvent* event) {
    // Tests dragging_ rather than CanScroll, so a drag still ends if the range has shrunk to
    // nothing meanwhile.
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        UpdateCursor();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace suite
