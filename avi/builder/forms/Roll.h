#pragma once
// TRoll: the rolling drum chooser. The current item of a list fills the
// middle half of the control; the previous and the next item are squeezed to
// half their height above and below it. A click in the upper half rolls the
// drum on to the next item, a click in the lower half back to the previous
// one, each with a short animation drawn step after step.
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace suite {

class TRoll : public QWidget {
    Q_OBJECT
public:
    explicit TRoll(QWidget* owner = nullptr);

    const QStringList& Items() const { return items_; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return itemIndex_; }
    int PrevItem() const { return prevIndex_; }
    int NextItem() const { return nextIndex_; }
    // Wraps around: beyond the last item is the first, below 0 the last.
    void SetItemIndex(int index);

    // The text colour (the font's colour) and the 3-D shadow.
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& colour);
    void SetFont(const QFont& font);
    QColor Color() const { return color_; }
    void SetColor(const QColor& colour);
    bool Text3d() const { return text3d_; }
    void SetText3d(bool value);
    QColor Text3dColor() const { return text3dColor_; }
    void SetText3dColor(const QColor& colour);

    int NextIndex(int index) const;
    int PrevIndex(int index) const;
    // Animated moves by one item.
    void RollNext();
    void RollPrevious();

    std::function<void(TRoll*)> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString Text(int index) const;
    void SizeBitmaps();
    // Fills a bitmap and draws a text centred across it, its middle at y.
    void DrawItemText(QImage& bitmap, const QString& text, int y) const;
    // The three bitmaps put together into the picture shown.
    void Compose();
    // Shows the composed picture at once.
    void ShowStep();
    void Roll(bool forward);

    QStringList items_;
    int itemIndex_ = 0;
    int prevIndex_ = 0;
    int nextIndex_ = 0;
    QColor fontColor_{0, 255, 0};
    QColor color_{Qt::black};
    bool text3d_ = true;
    QColor text3dColor_{192, 192, 192};
    QImage prevBitmap_, currentBitmap_, nextBitmap_;
    QImage picture_;
    bool pressed_ = false;
    bool rolling_ = false;
};

}  // namespace suite
