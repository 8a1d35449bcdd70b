/*
 * Shows one slice of a picture strip and moves along it from a timer that exists only while
 * playing. Each timer step goes through SetFrame, which wraps the number, calls OnChangeFrame and
 * asks for a repaint; paintEvent then cuts out the slice. The widget's own width is the frame
 * width, so the owner must size it to the strip, 64 for the strip GlobeStrip draws.
 */
#include "terrain/editor/forms/Animate.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace suite {

TAnimated::TAnimated(QWidget* owner) : QWidget(owner) { setFixedSize(30, 30); }

void TAnimated::SetBitMap(const QImage& strip) {
    bitmap_ = strip;
    setFixedHeight(strip.isNull() || strip.height() == 0 ? 30 : strip.height());
    update();
}

void TAnimated::SetFrameCount(int count) {
    frameCount_ = std::max(1, count);
    // A frame beyond the new count falls back to 0 here directly, without a call to OnChangeFrame.
    if (frame_ >= frameCount_) frame_ = 0;
    update();
}

void TAnimated::SetFrame(int frame) {
    // With 30 frames, 30 gives 0 and -1 gives 29. An unchanged frame ends below without callback
    // or repaint.
    const int chosen = frame < 0 ? frameCount_ - 1 : frame % frameCount_;
    if (chosen == frame_) return;
    frame_ = chosen;
    if (OnChangeFrame) OnChangeFrame(this);
    update();
}

void TAnimated::SetInterval(int milliseconds) {
    interval_ = milliseconds;
    // The running timer keeps the interval it was started with, so it is made anew. An interval of
    // 0 or less leaves play stopped.
    if (Play()) {
        SetPlay(false);
        SetPlay(true);
    }
}

void TAnimated::SetPlay(bool play) {
    if (!play) {
        delete timer_;
        timer_ = nullptr;
        return;
    }
    if (timer_ || interval_ <= 0) return;
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &TAnimated::Tick);
    timer_->start(interval_);
}

void TAnimated::Tick() {
    // Without Loop, play ends once this frame is reached: the highest one going forward, 0 in
    // reverse.
    const int last = Reverse ? 0 : frameCount_ - 1;
    SetFrame(Reverse ? (frame_ == 0 ? frameCount_ - 1 : frame_ - 1) : frame_ + 1);
    if (frame_ == last && !Loop) SetPlay(false);
}

void TAnimated::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (bitmap_.isNull()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    QImage frame = bitmap_.copy(width() * frame_, 0, width(), height());
    if (TransparentColor >= 0) {
        // The colour has red in its low byte while QRgb has blue there, so the bytes are swapped:
        // 0x0000FF becomes pure red.
        const QRgb key = qRgb(TransparentColor & 0xFF, (TransparentColor >> 8) & 0xFF, (TransparentColor >> 16) & 0xFF);
        // The format needs an alpha channel, as a pixel set to 0 below must let the window colour
        // through.
        frame = frame.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < frame.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) row[x] = 0;
        }
        painter.fillRect(rect(), palette().window());
    }
    painter.drawImage(0, 0, frame);
}

QImage GlobeStrip() {
    constexpr int kSize = 64, kFrames = 30;
    QImage strip(kSize * kFrames, kSize, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = kSize / 2.0 - 4;
    for (int f = 0; f < kFrames; ++f) {
        const QPointF centre(f * kSize + kSize / 2.0, kSize / 2.0);
        QRadialGradient sea(centre - QPointF(r / 3, r / 3), r * 1.4);
        sea.setColorAt(0, QColor(90, 150, 255));
        sea.setColorAt(1, QColor(10, 40, 120));
        painter.setPen(Qt::NoPen);
        painter.setBrush(sea);
        painter.drawEllipse(centre, r, r);
        // Meridians turning with the frame, and the equator.
        painter.setPen(QPen(QColor(160, 220, 160), 1.2));
        painter.setBrush(Qt::NoBrush);
        for (int m = 0; m < 6; ++m) {
            // Twelve degrees a frame make a full turn in 30 frames, so frame 0 follows frame 29
            // without a jump. The cosine narrows the ellipse: at 60 degrees it is half the globe's
            // radius wide on either side.
            const double angle = (m * 30.0 + f * 12.0) * M_PI / 180.0;
            const double w = std::fabs(std::cos(angle)) * r;
            if (std::sin(angle) < 0) continue;
            painter.drawEllipse(centre, w, r);
        }
        painter.drawLine(centre - QPointF(r, 0), centre + QPointF(r, 0));
    }
    return strip;
}

}  // namespace suite
