#pragma once
// The "Cross Section" window: the height profile along the section the
// user draws on the map, as a small chart of its own drawing. The main
// window shows, hides and fills it through TSectionChart.
#include <QMainWindow>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UiServices.h"
#include "terrain/editor/forms/Tolvan.h"

class QAction;
class QPainter;

namespace suite {

// What the chart shows and how.
struct TSectionGraphData {
    double XMin = 0.0;
    double XMax = 5.0;
    double YMin = 0.0;
    double YMax = 1000.0;
    bool XGrid = false;
    bool YGrid = true;
    bool Ticks = false;
    QColor Background{192, 192, 192};
    QColor GridColour{128, 128, 128};
    QColor AxesColour{0, 0, 255};
    QColor TitleColour{0, 0, 0};
    QColor CurveColour{0, 0, 255};
    // The curve's points (distance, height), ordered by distance.
    std::vector<std::pair<double, int>> Points;
};

// Draws the chart into a rectangle of the given size.
void DrawSectionGraph(QPainter& painter, const TSectionGraphData& data, QSize size);

// The chart control: paints the chart over its whole area.
class TSectionGraph : public QWidget {
public:
    explicit TSectionGraph(QWidget* parent = nullptr);
    TSectionGraphData Data;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TSectionForm : public QMainWindow, public TSectionChart {
    Q_OBJECT
public:
    explicit TSectionForm(QWidget* parent = nullptr);

    void SetVisible(bool visible) override;
    void StartChart(int minHeight, int maxHeight) override;
    void SetDistanceRange(double maximum) override;
    void AddPoint(double distance, int height) override;

    // The chart at its size, drawn off-screen (a covered window still
    // gives the whole chart).
    QImage ChartImage() const;
    // The curve's points as "distance, height, " lines ended by CR LF.
    std::string ChartData() const;
    // Writes the chart as a BMP file; false (after saying so) when it
    // could not be written.
    bool SaveSectionBitmap(const std::string& fileName);

    TSectionGraph* SectionGraph;
    std::string SectionFileName;

private:
    void SaveSectionClick();
    void SaveAsSectionClick();
    void PrintSectionClick();
    void PrintSetupClick();
    void CopyClick();
    void CopyDataClick();
    void BackgroundColourClick();
    void GridLineColourClick();
    void AxesColourClick();
    // A colour from the colour dialog, or false when it was cancelled.
    bool PickColour(QColor& colour);

    QAction* HorizontalLines;
    QAction* VerticalLines;
    QAction* ShowTicks;
    PrintSettings printSettings_;
};

}  // namespace suite
