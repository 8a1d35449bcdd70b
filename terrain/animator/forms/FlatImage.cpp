/*
 * Draws a map's heights as a small plan. Plotting a map first sizes the bitmap and the control to
 * the grid, then sets the height range, then colours one pixel per grid point; painting merely
 * stretches the finished bitmap. The range must be in place before points are plotted, because
 * each colour depends on it.
 */
#include "terrain/animator/forms/FlatImage.h"

#include <QPainter>

#include "platform/base/Arith.h"
#include "terrain/animator/PlanColours.h"
#include "terrain/animator/ViewerRules.h"
#include "terrain/core/Net.h"

namespace suite {

// Qt then leaves out clearing the background, so paintEvent must cover the whole control, even
// without a bitmap.
TFlatImage::TFlatImage(QWidget* owner) : QWidget(owner) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TFlatImage::SetGridSize(QPoint size) {
    Bitmap = QImage(std::max(size.x(), 0), std::max(size.y(), 0), QImage::Format_RGB32);
    Bitmap.fill(Qt::white);
    const int oldLeft = x(), oldTop = y(), oldWidth = width(), oldHeight = height();
    int w, h;
    // The longer side gets ImageSize and the other its share: a grid of 100 by 50 at size 200
    // gives 200 by 100. A grid without rows is kept from dividing by zero.
    if (size.y() < size.x()) {
        w = ImageSize;
        h = static_cast<int>(Round(static_cast<double>(size.y()) / size.x() * ImageSize));
    } else {
        h = ImageSize;
        w = size.y() > 0 ? static_cast<int>(Round(static_cast<double>(size.x()) / size.y() * ImageSize)) : 0;
    }
    setGeometry(oldLeft + oldWidth / 2 - w / 2, oldTop + oldHeight / 2 - h / 2, w, h);
}

void TFlatImage::PlotPoint(QPoint p, int height) {
    if (!Bitmap.valid(p)) return;
    const TColor c = PlanColour(height, LowHeight, HighHeight, ScreenColourDepth());
    Bitmap.setPixel(p, qRgb(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)),
                            static_cast<int>(GetBValue(c))));
}

void TFlatImage::Redraw() { update(); }

void TFlatImage::PlotMap(TNet& map) {
    const TMapHeader& h = map.Header;
    SetGridSize(QPoint(h.Columns, h.Rows));
    HighHeight = h.MaxHeight;
    LowHeight = h.MinHeight;
    for (int j = 1; j <= h.Rows; ++j) {
        for (int i = 1; i <= h.Columns; ++i) {
            // Points are numbered from 1 along the rows: with 10 columns, column 3 of row 2 is
            // point 13.
            const TNetPoint* p = map.GetPoint((j - 1) * h.Columns + i);
            if (p) PlotPoint(QPoint(i - 1, j - 1), std::max<int>(p->Z, 0));
        }
    }
    Redraw();
}

void TFlatImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (Bitmap.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(rect(), Bitmap);
}

}  // namespace suite
