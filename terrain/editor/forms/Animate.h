#pragma once
// TAnimated: shows one frame of a horizontal strip of equal frames, and
// steps through them on a timer while playing (the globe of the long
// progress dialog).
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace suite {

class TAnimated : public QWidget {
    Q_OBJECT
public:
    explicit TAnimated(QWidget* owner = nullptr);

    // The strip; the control takes its height (30 for an empty picture).
    const QImage& BitMap() const { return bitmap_; }
    void SetBitMap(const QImage& strip);
    int FrameCount() const { return frameCount_; }
    void SetFrameCount(int count);
    int Frame() const { return frame_; }
    // A negative frame is the last; others are taken modulo FrameCount.
    void SetFrame(int frame);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Play() const { return timer_ != nullptr; }
    void SetPlay(bool play);
    bool Loop = true;
    bool Reverse = false;
    // A colour (0x00BBGGRR) left out of each frame; -1 for none.
    int TransparentColor = -1;
    std::function<void(TAnimated*)> OnChangeFrame;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Tick();

    QImage bitmap_;
    int frameCount_ = 1;
    int frame_ = 0;
    int interval_ = 0;
    QTimer* timer_ = nullptr;
};

// The 30 frames of a turning globe, 64 x 64 each, drawn here.
QImage GlobeStrip();

}  // namespace suite
