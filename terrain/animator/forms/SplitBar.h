#pragma once
// TSplitBar: a bar the user drags to resize the panel it sits on. While the
// mouse is down a band shows where the bar will go; on release the panel
// grows or shrinks by the distance moved. The band stays within the area
// the panel lies in, MinOffset from its first edge and MaxOffset from its
// second (the two change places for a bar on the top or left of its panel).
#include <QFrame>
#include <QPoint>
#include <QRect>

class QRubberBand;

namespace suite {

enum class TSplitOrientation { spHorizontal, spVertical };

class TSplitBar : public QFrame {
    Q_OBJECT
public:
    // Where the bar sits on its panel, which decides how the panel changes.
    enum class Edge { Top, Bottom, Left, Right };

    explicit TSplitBar(QWidget* owner = nullptr);

    TSplitOrientation SplitOrientation = TSplitOrientation::spHorizontal;
    Edge Align = Edge::Bottom;
    int MinOffset = 0;
    int MaxOffset = 0;

    bool Dragging() const { return dragging_; }
    // The band in global coordinates while dragging.
    QRect Band() const { return band_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Vertical() const { return SplitOrientation == TSplitOrientation::spVertical; }
    void MoveBand(QPoint global);
    void ShowBand();

    bool dragging_ = false;
    QRect band_;
    int grab_ = 0;
    int firstLimit_ = 0;
    int secondLimit_ = 0;
    int start_ = 0;  // band edge along the split direction at mouse down
    QRubberBand* rubber_ = nullptr;
};

}  // namespace suite
