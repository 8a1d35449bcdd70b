#pragma once
// A colour swatch: a rectangle filled with a colour (0x00BBGGRR) and
// outlined with a pen of width 1 or 2; a mouse press on it is reported.
#include <QFrame>

#include <cstdint>

namespace suite {

class TColourShape : public QFrame {
    Q_OBJECT
public:
    explicit TColourShape(QWidget* parent = nullptr);

    std::uint32_t Colour() const { return colour_; }
    void SetColour(std::uint32_t colour);
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width);

signals:
    void MouseDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::uint32_t colour_ = 0xFFFFFF;
    int penWidth_ = 1;
};

}  // namespace suite
