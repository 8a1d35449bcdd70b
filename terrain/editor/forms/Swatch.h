#pragma once
// A small filled shape of the palettes: a rectangle in its brush colour with
// an optional pen, that says when the mouse is released over it.
#include <QColor>
#include <QWidget>

#include <cstdint>

namespace suite {

class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    // Colours are 0x00BBGGRR.
    std::uint32_t BrushColour() const { return brush_; }
    void SetBrushColour(std::uint32_t colour);
    // A clear pen draws no border.
    void SetPenClear(bool clear);

signals:
    void MouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::uint32_t brush_ = 0xFFFFFF;
    bool penClear_ = false;
};

QColor ToQColor(std::uint32_t colour);

}  // namespace suite
