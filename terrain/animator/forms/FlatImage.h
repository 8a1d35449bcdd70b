#pragma once
// TFlatImage: the plan image of a map's height grid, one bitmap pixel per
// grid point, stretched over the control. The control keeps its centre when
// SetGridSize gives it the proportions of the grid.
#include <QImage>
#include <QPoint>
#include <QWidget>

namespace suite {

class TNet;

class TFlatImage : public QWidget {
    Q_OBJECT
public:
    explicit TFlatImage(QWidget* owner = nullptr);

    QImage Bitmap;
    int LowHeight = 0;
    int HighHeight = 1000;
    int ImageSize = 200;  // pixels of the control's longer side

    // The bitmap takes the grid's size; the control ImageSize along the
    // grid's longer side, centred where it was.
    void SetGridSize(QPoint size);
    // Sets bitmap pixel P to the colour of the height (for the display's
    // depth at this moment).
    void PlotPoint(QPoint p, int height);
    // Shows the bitmap stretched over the whole control.
    void Redraw();
    // The plan of a map: the grid's size, its height range, every point
    // plotted (a height below 0 as 0), then shown.
    void PlotMap(TNet& map);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace suite
