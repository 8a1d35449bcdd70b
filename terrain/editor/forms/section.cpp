// The "Cross Section" window and its chart.
#include "terrain/editor/forms/section.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/base/AtomicSave.h"
#include "platform/ui/qt/QtUiServices.h"

namespace suite {

namespace {

const QString kCaption = "Cross Section";
const QString kInconsistent = "MAX/MIN VALUES INCONSISTENT";
const std::string kBitmapFilter = "Bitmap (bmp)|*.bmp";

// A step of 1, 2 or 5 times a power of ten that gives at most about ten
// labels over the range.
double NiceStep(double range) {
    // Written as a negation so that NaN takes this exit along with zero and negative ranges, for
    // which the logarithm below has no use.
    if (!(range > 0)) return 1.0;
    const double rough = range / 10.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // For a range of 750, rough is 75 and power is 10; 10, 20 and 50 are too small, so the step is
    // 100. The factor 10 covers values of rough above five times the power.
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough) return factor * power;
    // Reached only if rounding in the logarithm or power leaves even the last factor just below
    // rough.
    return 10.0 * power;
}

QString Label(double value) { return QString::number(std::round(value), 'f', 0); }

// Red sits in the lowest byte and blue in the third, the Windows COLORREF order, so pure blue is
// 0xFF0000. ToColorRef is the inverse; alpha is not carried.
QColor FromColorRef(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
std::uint32_t ToColorRef(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

// Fifteen significant digits without trailing zeros: 12.5 gives "12.5" and 340 gives "340".
std::string General(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace

// Serves the screen, the saved or copied image and the printer alike, so it takes its measures
// from size and not from a widget. Later parts cover earlier ones: background, gridlines, frame,
// then the curve. The painter's state is saved here and must be restored on each way out, as
// callers get their painter back unchanged.
void DrawSectionGraph(QPainter& painter, const TSectionGraphData& data, QSize size) {
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), data.Background);
    QFont titleFont("Arial");
    titleFont.setBold(true);
    titleFont.setPixelSize(11);
    QFont labelFont("Arial");
    labelFont.setPixelSize(9);
    painter.setFont(titleFont);
    painter.setPen(data.TitleColour);
    painter.drawText(QRect(0, 2, size.width(), 16), Qt::AlignHCenter | Qt::AlignTop, kCaption);

    // The margins leave room for the title, the labels and the axis names. QRect counts both
    // corners as inside, so a chart 600 wide has a plot from 56 to 584, which is 529 wide.
    const QRect plot(QPoint(56, 22), QPoint(size.width() - 16, size.height() - 36));
    // Below 75 by 61 pixels there is no useful plot area, and just the background and title are
    // drawn.
    if (plot.width() < 4 || plot.height() < 4) {
        painter.restore();
        return;
    }
    // Guards the divisions in px and py. Equal limits fail too, so a section over flat ground with
    // the same minimum and maximum height shows the message instead of a curve.
    const bool consistent = data.XMax > data.XMin && data.YMax > data.YMin;
    if (!consistent) {
        painter.setPen(data.AxesColour);
        painter.drawText(plot, Qt::AlignCenter, kInconsistent);
        painter.restore();
        return;
    }
    const auto px = [&](double x) { return plot.left() + (x - data.XMin) / (data.XMax - data.XMin) * plot.width(); };
    // Screen y grows downwards, so heights are measured up from the bottom edge. With limits 0 and
    // 1000, a height of 500 lands half the plot's height above it.
    const auto py = [&](double y) { return plot.bottom() - (y - data.YMin) / (data.YMax - data.YMin) * plot.height(); };

    painter.setFont(labelFont);
    const QFontMetrics metrics(labelFont);
    const double xStep = NiceStep(data.XMax - data.XMin);
    const double yStep = NiceStep(data.YMax - data.YMin);
    // Starts at the first multiple of the step inside the range: limits 130 and 880 give step 100
    // and labels 200 to 800. The small allowance keeps a label that falls on the upper limit when
    // repeated adding has drifted slightly past it.
    for (double y = std::ceil(data.YMin / yStep) * yStep; y <= data.YMax + yStep * 1e-9; y += yStep) {
        const double at = py(y);
        if (data.YGrid) {
            painter.setPen(data.GridColour);
            painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        }
        painter.setPen(data.AxesColour);
        if (data.Ticks) painter.drawLine(QPointF(plot.left() - 4, at), QPointF(plot.left(), at));
        painter.drawText(QRectF(0, at - 6, plot.left() - 6, 12), Qt::AlignRight | Qt::AlignVCenter, Label(y));
    }
    for (double x = std::ceil(data.XMin / xStep) * xStep; x <= data.XMax + xStep * 1e-9; x += xStep) {
        const double at = px(x);
        if (data.XGrid) {
            painter.setPen(data.GridColour);
            painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        }
        painter.setPen(data.AxesColour);
        if (data.Ticks) painter.drawLine(QPointF(at, plot.bottom()), QPointF(at, plot.bottom() + 4));
        painter.drawText(QRectF(at - 30, plot.bottom() + 5, 60, 12), Qt::AlignHCenter | Qt::AlignTop, Label(x));
    }
    painter.setPen(data.AxesColour);
    painter.drawRect(plot);
    painter.setFont(titleFont);
    painter.drawText(QRect(plot.left(), size.height() - 16, plot.width(), 14), Qt::AlignHCenter, "Distance");
    // After the turn the text runs upwards, so the rectangle's width is the plot's height. The
    // inner save and restore keep the turn away from the curve, whose coordinates are those of the
    // unturned chart.
    painter.save();
    painter.translate(12, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, -8, plot.height(), 14), Qt::AlignHCenter, "Height");
    painter.restore();

    // front() needs at least one point; an empty chart keeps its axes.
    if (!data.Points.empty()) {
        // Points beyond the limits are still in the data, so the curve is cut at the plot's edge.
        // The final restore lifts the clip.
        painter.setClipRect(plot);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        path.moveTo(px(data.Points.front().first), py(data.Points.front().second));
        for (const auto& [x, y] : data.Points) path.lineTo(px(x), py(y));
        painter.setPen(QPen(data.CurveColour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

TSectionGraph::TSectionGraph(QWidget* parent) : QWidget(parent) { setObjectName("SectionGraph"); }

void TSectionGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawSectionGraph(painter, Data, size());
}

// The flags give a title bar without a close button; TSectionChart's SetVisible shows and hides
// the window.
TSectionForm::TSectionForm(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("SectionForm");
    setWindowTitle(kCaption);
    resize(600, 220);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    SectionGraph = new TSectionGraph(this);
    setCentralWidget(SectionGraph);

    // The object name is kept apart from the visible text, so the text can change without breaking
    // a lookup by name.
    const auto item = [this](QMenu* menu, const char* name, const QString& text, void (TSectionForm::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    menuBar()->setObjectName("MainMenu1");
    QMenu* file = menuBar()->addMenu("&File");
    item(file, "SaveSection", "&Save", &TSectionForm::SaveSectionClick);
    item(file, "SaveAsSection", "Save &As...", &TSectionForm::SaveAsSectionClick);
    item(file, "PrintSection", "&Print...", &TSectionForm::PrintSectionClick);
    item(file, "PrintSetup", "P&rint Setup...", &TSectionForm::PrintSetupClick);
    QMenu* edit = menuBar()->addMenu("&Edit");
    item(edit, "Copy", "&Copy Image", &TSectionForm::CopyClick)->setShortcut(QKeySequence("Ctrl+C"));
    item(edit, "CopyData", "Copy &Data", &TSectionForm::CopyDataClick)->setShortcut(QKeySequence("Ctrl+D"));
    QMenu* graph = menuBar()->addMenu("&Graph");
    // The flag is a pointer to member, so one handler serves the three switches. The check mark is
    // set before the connection is made and therefore does not write to Data: the value passed as
    // on must match the default in TSectionGraphData.
    const auto toggle = [&](const char* name, const QString& text, bool on, bool TSectionGraphData::*flag) {
        QAction* a = graph->addAction(text);
        a->setObjectName(name);
        a->setCheckable(true);
        a->setChecked(on);
        connect(a, &QAction::toggled, this, [this, flag](bool checked) {
            SectionGraph->Data.*flag = checked;
            SectionGraph->update();
        });
        return a;
    };
    // Horizontal lines mark heights, hence YGrid; vertical ones mark distances and use XGrid.
    HorizontalLines = toggle("HorizontalLines", "Horizontal Gridlines", true, &TSectionGraphData::YGrid);
    VerticalLines = toggle("VerticalLines", "Vertical Gridlines", false, &TSectionGraphData::XGrid);
    ShowTicks = toggle("ShowTicks", "Show Ticks", false, &TSectionGraphData::Ticks);
    item(graph, "BackgroundColour", "Background Colour...", &TSectionForm::BackgroundColourClick);
    item(graph, "GridLineColour", "Gridline Colour...", &TSectionForm::GridLineColourClick);
    item(graph, "AxesColour", "Axes Colour...", &TSectionForm::AxesColourClick);
    // The chart has its size before the window is first shown, so that it
    // can be saved, copied or printed from the start.
    layout()->activate();
}

void TSectionForm::SetVisible(bool visible) { setVisible(visible); }

// Begins a new curve with its height limits. The distance limit stays from the previous chart
// until SetDistanceRange is called, and the chosen colours and switches are kept.
void TSectionForm::StartChart(int minHeight, int maxHeight) {
    SectionGraph->Data.Points.clear();
    SectionGraph->Data.YMin = minHeight;
    SectionGraph->Data.YMax = maxHeight;
    SectionGraph->update();
}

void TSectionForm::SetDistanceRange(double maximum) {
    SectionGraph->Data.XMax = maximum;
    SectionGraph->update();
}

void TSectionForm::AddPoint(double distance, int height) {
    auto& points = SectionGraph->Data.Points;
    // Keeps the points ordered by distance whatever order they arrive in. A point at an existing
    // distance goes behind it: adding 10 to 0, 10, 20 inserts before the 20, which draws a
    // vertical step in order of arrival.
    const auto at = std::upper_bound(points.begin(), points.end(), distance,
                                     [](double d, const std::pair<double, int>& p) { return d < p.first; });
    points.insert(at, {distance, height});
    SectionGraph->update();
}

QImage TSectionForm::ChartImage() const {
    QImage image(SectionGraph->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawSectionGraph(painter, SectionGraph->Data, image.size());
    return image;
}

std::string TSectionForm::ChartData() const {
    std::string text;
    // The point (12.5, 340) becomes "12.5, 340, " and a line end; the trailing comma and space are
    // part of the format.
    for (const auto& [x, y] : SectionGraph->Data.Points) text += General(x) + ", " + General(y) + ", \r\n";
    return text;
}

// The picture is encoded in memory first, so a failure there is reported before the file is
// touched. Failures of encoding and of writing meet in the one handler.
bool TSectionForm::SaveSectionBitmap(const std::string& fileName) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        if (!ChartImage().convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
            throw std::runtime_error("The chart picture could not be made.");
        }
        // The length is passed explicitly because BMP data contains zero bytes, which would end a
        // C string early.
        AtomicSaveText(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return true;
    } catch (const std::exception& error) {
        Ui().ShowError(error.what());
        return false;
    }
}

void TSectionForm::SaveSectionClick() {
    // An empty name means that no file has been chosen yet.
    if (SectionFileName.empty()) SaveAsSectionClick();
    else SaveSectionBitmap(SectionFileName);
}

void TSectionForm::SaveAsSectionClick() {
    FileDialogOptions options;
    options.filter = kBitmapFilter;
    options.fileName = SectionFileName;
    const auto chosen = Ui().SaveFile(options);
    if (!chosen) return;
    // Remembered before writing, so the next Save goes to this name whatever the outcome here.
    SectionFileName = chosen->fileName;
    SaveSectionBitmap(SectionFileName);
}

void TSectionForm::PrintSetupClick() { Ui().PrintSetup(printSettings_); }

void TSectionForm::PrintSectionClick() {
    // Works on a copy: changes made in the print dialog hold for this job and leave the stored
    // setup as it was.
    PrintSettings settings = printSettings_;
    if (!Ui().PrintDialog(settings)) return;
    QPrinter printer(QPrinter::HighResolution);
    // Must come before painter.begin, as a QPrinter does not take most settings once painting has
    // started.
    ToPrinter(settings, printer);
    printer.setDocName(kCaption);
    QPainter painter;
    if (!painter.begin(&printer)) {
        Ui().ShowError("The chart could not be printed.");
        return;
    }
    // The chart fills the page's width, keeping its shape.
    const QRect page = painter.viewport();
    const QSize chart = SectionGraph->size();
    // The smaller ratio wins, so the chart fits both ways: a 600 by 200 chart on a 4800 by 6800
    // page gives 8 and 34, and is printed 4800 by 1600. Scaling the painter enlarges fonts and
    // margins along with the curve.
    const double scale = std::min(double(page.width()) / chart.width(), double(page.height()) / chart.height());
    painter.scale(scale, scale);
    DrawSectionGraph(painter, SectionGraph->Data, chart);
    painter.end();
}

void TSectionForm::CopyClick() { QGuiApplication::clipboard()->setImage(ChartImage()); }

void TSectionForm::CopyDataClick() { QGuiApplication::clipboard()->setText(QString::fromStdString(ChartData())); }

// Changes the caller's colour in place, and only after a choice, so a cancelled dialog leaves it
// untouched. Callers may pass a field of the chart's data directly.
bool TSectionForm::PickColour(QColor& colour) {
    const auto chosen = Ui().ChooseColour(ToColorRef(colour), false);
    if (!chosen) return false;
    colour = FromColorRef(*chosen);
    // Only schedules a repaint, which runs later from the event loop. AxesColourClick can
    // therefore store its colours after this returns and still have them shown.
    SectionGraph->update();
    return true;
}

void TSectionForm::BackgroundColourClick() { PickColour(SectionGraph->Data.Background); }

void TSectionForm::GridLineColourClick() { PickColour(SectionGraph->Data.GridColour); }

void TSectionForm::AxesColourClick() {
    // A local copy is picked into, then stored twice, so that the title follows the axes. Until
    // the first choice the two differ: the title starts black and the axes blue.
    QColor colour = SectionGraph->Data.AxesColour;
    if (!PickColour(colour)) return;
    SectionGraph->Data.AxesColour = colour;
    SectionGraph->Data.TitleColour = colour;
}

}  // namespace suite
