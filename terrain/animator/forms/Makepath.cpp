/*
 * Runs the editor in which a flight or panorama path is drawn over the plan of a map. Mouse events
 * of the plan and profile boxes are passed to the dialog, which changes the path model and then
 * draws the result into the plan's stored picture or asks the profile to repaint. The point
 * figures are drawn by inverting pixels, so a figure must be drawn once at its old place before
 * the model changes and once at the new place after it. SetRenderer ties the editor to a map and
 * fits the plan to it. Loading, resetting and generating rebuild the whole plan.
 */
#include "terrain/animator/forms/Makepath.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/base/Arith.h"
#include "platform/base/Errors.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/PathScript.h"
#include "terrain/animator/forms/DialogHelp.h"
#include "terrain/animator/forms/DialogParts.h"
#include "terrain/animator/forms/FlatImage.h"

namespace suite {

namespace {

constexpr int kHelpMakePath = 52;
constexpr int kPlanSize = 321;

TColor ToColour(QRgb rgb) {
    return RGB(static_cast<unsigned>(qRed(rgb)), static_cast<unsigned>(qGreen(rgb)), static_cast<unsigned>(qBlue(rgb)));
}

void Line(Canvas& c, const TPoint& a, const TPoint& b) {
    c.MoveTo(a.X, a.Y);
    c.LineTo(b.X, b.Y);
}

}  // namespace

// ---------------------------------------------------------------- plan box

TPathBox::TPathBox(TCreatePath& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
    setObjectName("PathBox");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPathBox::paintEvent(QPaintEvent*) {
    // The dialog rebuilds the picture here when the box has changed size. Otherwise the stored
    // picture is shown as it stands, with the figures drawn into it since.
    if (Picture.Width() != width() || Picture.Height() != height()) dialog_.PathBoxPaint();
    QPainter painter(this);
    // The image uses the picture's own memory without copying it, so it is made afresh for each
    // paint and must not outlive a resize of the picture.
    const QImage image(Picture.Data(), Picture.Width(), Picture.Height(), Picture.Stride(), QImage::Format_BGR888);
    painter.drawImage(0, 0, image);
}

void TPathBox::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    dialog_.PathBoxMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

// Mouse tracking is not switched on, so Qt sends these events while a button is held.
void TPathBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    dialog_.PathBoxMouseMove(p.x(), p.y());
}

void TPathBox::mouseReleaseEvent(QMouseEvent*) { dialog_.PathBoxMouseUp(); }

THeightBox::THeightBox(TCreatePath& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
    setObjectName("HeightBox");
}

void THeightBox::paintEvent(QPaintEvent*) { dialog_.HeightBoxPaint(*this); }

void THeightBox::mousePressEvent(QMouseEvent* event) {
    dialog_.HeightBoxMouseDown(static_cast<int>(event->position().x()));
}

// ---------------------------------------------------------------- the dialog

TCreatePath::TCreatePath(QWidget* owner) : QDialog(owner) {
    setObjectName("CreatePath");
    setWindowTitle("Make Path");
    setFixedSize(514, 460);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    PathGroup = new QFrame(this);
    PathGroup->setObjectName("PathGroup");
    PathGroup->setFrameShape(QFrame::Box);
    PathGroup->setGeometry(8, 8, kPlanSize, kPlanSize);
    FlatImage = new TFlatImage(this);
    FlatImage->setObjectName("FlatImage");
    FlatImage->ImageSize = kPlanSize;
    FlatImage->setGeometry(8, 8, kPlanSize, kPlanSize);
    PathBox = new TPathBox(*this, this);
    // Lies over FlatImage at the same place and is made later, so it is on top and receives the
    // mouse. FlatImage mainly supplies the bitmap that the plan is built from.
    PathBox->setGeometry(8, 8, kPlanSize, kPlanSize);

    GroupBox3 = new QGroupBox("Path Type", this);
    GroupBox3->setObjectName("GroupBox3");
    GroupBox3->setGeometry(338, 8, 168, 56);
    FlightRadio = new QRadioButton("Flight", GroupBox3);
    FlightRadio->setObjectName("FlightRadio");
    FlightRadio->setGeometry(8, 16, 150, 18);
    FlightRadio->setChecked(true);
    PanoramaRadio = new QRadioButton("Panorama", GroupBox3);
    PanoramaRadio->setObjectName("PanoramaRadio");
    PanoramaRadio->setGeometry(8, 34, 150, 18);
    // The clicked signal comes from the user and not from setChecked, so setting the buttons from
    // code does not reset the path.
    connect(FlightRadio, &QRadioButton::clicked, this, &TCreatePath::FlightRadioClick);
    connect(PanoramaRadio, &QRadioButton::clicked, this, &TCreatePath::PanoramaRadioClick);

    GroupBox2 = new QGroupBox("General Parameters", this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(338, 68, 168, 76);
    QLabel* label2 = NamedLabel(GroupBox2, "Label2", "Default height above surface");
    label2->setWordWrap(true);
    label2->setGeometry(8, 16, 156, 30);
    Height = new QSpinBox(GroupBox2);
    Height->setObjectName("Height");
    Height->setRange(0, 9999);
    Height->setValue(500);
    Height->setToolTip("Set height above terrain of path");
    Height->setGeometry(8, 48, 90, 22);

    GroupBox1 = new QGroupBox("Flight Parameters", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(338, 148, 168, 100);
    NamedLabel(GroupBox1, "Label1", "Min. Height")->setGeometry(8, 18, 150, 16);
    MinHeight = new QSpinBox(GroupBox1);
    MinHeight->setObjectName("MinHeight");
    MinHeight->setRange(0, 9999);
    MinHeight->setToolTip("Set minimum height for path");
    MinHeight->setGeometry(8, 34, 90, 22);
    NamedLabel(GroupBox1, "Label4", "Speed")->setGeometry(8, 56, 150, 16);
    Speed = new QComboBox(GroupBox1);
    Speed->setObjectName("Speed");
    Speed->setEditable(true);
    for (const std::string& name : kSpeedNames) Speed->addItem(QString::fromStdString(name));
    Speed->setCurrentText("Moderate");
    Speed->setToolTip("Set flight speed");
    Speed->setGeometry(8, 72, 150, 22);

    Generate = NamedButton(this, "Generate", "Generate");
    Generate->setToolTip("Generates flight path");
    Generate->setEnabled(false);
    ResetPath = NamedButton(this, "ResetPath", "ResetPath");
    ResetPath->setToolTip("Clears path and resets");
    Load = NamedButton(this, "Load", "Load Script");
    Save = NamedButton(this, "Save", "Save Script");
    Save->setEnabled(false);
    OKBtn = NamedButton(this, "OKBtn", "OK", true);
    HelpBtn = NamedButton(this, "HelpBtn", "Help");
    // The first index is the row and the second the column, so Generate and OK stand side by side
    // at the top.
    QPushButton* const grid[3][2] = {{Generate, OKBtn}, {ResetPath, HelpBtn}, {Load, Save}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 2; ++col) {
            grid[row][col]->setGeometry(338 + 88 * col, 254 + 26 * row, 80, 24);
        }
    }
    connect(Generate, &QPushButton::clicked, this, &TCreatePath::GenerateClick);
    connect(ResetPath, &QPushButton::clicked, this, &TCreatePath::ResetPathClick);
    connect(Load, &QPushButton::clicked, this, &TCreatePath::LoadClick);
    connect(Save, &QPushButton::clicked, this, &TCreatePath::SaveClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TCreatePath::HelpBtnClick);

    XZProfilePanel = new QFrame(this);
    XZProfilePanel->setObjectName("XZProfilePanel");
    XZProfilePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    XZProfilePanel->setGeometry(8, 336, 425, 121);
    XZProfilePanel->setAutoFillBackground(true);
    QPalette blue = XZProfilePanel->palette();
    blue.setColor(QPalette::Window, Qt::blue);
    XZProfilePanel->setPalette(blue);
    HeightBox = new THeightBox(*this, XZProfilePanel);
    HeightBox->setGeometry(1, 1, 423, 119);
    HeightTrackBar = new QSlider(Qt::Vertical, this);
    HeightTrackBar->setObjectName("HeightTrackBar");
    HeightTrackBar->setRange(0, 100);
    // Puts the smallest value at the top. The slider therefore reads 0 at the highest height and
    // 100 at the lowest, and the code converts with 100 minus the value.
    HeightTrackBar->setInvertedAppearance(true);
    HeightTrackBar->setValue(100);
    HeightTrackBar->setGeometry(440, 336, 24, 121);
    connect(HeightTrackBar, &QSlider::valueChanged, this, &TCreatePath::HeightTrackBarChange);
    PointHeightEdit = new QLineEdit(this);
    PointHeightEdit->setObjectName("PointHeightEdit");
    PointHeightEdit->setGeometry(468, 336, 40, 22);

    try {
        // Asks for the room for the path points at the start, so a lack of memory shows when the
        // editor opens and not while a path is being made.
        Path.PathPoints.reserve(kMaxPathPoints);
    } catch (const std::bad_alloc&) {
        Ui().ShowWarning(kMsgNoPathMemoryEditor);
        // The dialog is not running yet inside its constructor, so closing it is put off until the
        // event loop gets control.
        QTimer::singleShot(0, this, &QDialog::reject);
    }

    // These handlers are connected after the controls got their first values, so those values do
    // not pass through here; GenerateClick copies them.
    connect(Height, &QSpinBox::valueChanged, this, [this](int v) { Path.Height = v; });
    connect(MinHeight, &QSpinBox::valueChanged, this, [this](int v) {
        Path.MinHeight = v;
        // The height curve in the profile is cut off at the minimum height, so it has to be
        // painted again.
        HeightBox->update();
    });
    connect(Speed, &QComboBox::currentTextChanged, this, [this](const QString& t) { Path.Speed = t.toStdString(); });
}

void TCreatePath::SetRenderer(TViewNet& renderer) {
    Path.SetMap(&renderer, renderer.GetEyeDistance());
    // PlotMap gives FlatImage the proportions of the map. The plan box can take over that geometry
    // only afterwards, and the path then learns the plan size that its mouse positions refer to.
    FlatImage->PlotMap(renderer);
    PathBox->setGeometry(FlatImage->geometry());
    Path.PlanWidth = PathBox->width();
    Path.PlanHeight = PathBox->height();
    PathBoxPaint();
}

// ---------------------------------------------------------------- plan

void TCreatePath::InvertLine(const TPlanPoint& a, const TPlanPoint& b) {
    Canvas& c = PathBox->PictureCanvas;
    // This pen inverts what lies under it, so the same line drawn a second time gives back the
    // earlier pixels without a repaint of the plan.
    c.Pen = {RGB(0, 0, 0), 1, PenStyle::Solid, PenMode::Not};
    Line(c, {a.X, a.Y}, {b.X, b.Y});
}

void TCreatePath::DrawSelectedPoint() {
    const int s = Path.Selected;
    // Control points are counted from 1, and 0 means that none is selected.
    if (s < 1 || s > Path.ControlCount) return;
    const TPlanPoint& p = Path.ControlPoints[static_cast<std::size_t>(s)];
    Canvas& c = PathBox->PictureCanvas;
    c.Pen = {RGB(0, 0, 0), 1, PenStyle::Solid, PenMode::Not};
    c.Brush.Style = BrushStyle::Clear;
    c.Rectangle(p.X - 6, p.Y - 6, p.X + 6, p.Y + 6);
    if (Path.ControlCount >= 2) {
        // Moving a point also moves the lines to its neighbours, so they are inverted along with
        // its box. The first and the last point have a neighbour on one side only.
        if (s > 1) InvertLine(Path.ControlPoints[static_cast<std::size_t>(s - 1)], p);
        if (s < Path.ControlCount) InvertLine(p, Path.ControlPoints[static_cast<std::size_t>(s + 1)]);
        InvertLine(p, Path.ViewPoints[static_cast<std::size_t>(s)]);
    }
    // Puts the canvas back to plain drawing, since the pen and brush stay set between calls.
    c.Pen.Mode = PenMode::Copy;
    c.Brush.Style = BrushStyle::Solid;
    PathBox->update();
}

void TCreatePath::PathBoxPaint() {
    Image24& picture = PathBox->Picture;
    // Starts the plan again from the map picture, which removes old curves and figures. The size
    // is at least 1 by 1, even for a box without area.
    picture.Resize(std::max(PathBox->width(), 1), std::max(PathBox->height(), 1));
    if (!FlatImage->Bitmap.isNull()) {
        const QImage plan = FlatImage->Bitmap.scaled(picture.Width(), picture.Height());
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) picture.SetPixel(x, y, ToColour(plan.pixel(x, y)));
        }
    }
    Canvas& c = PathBox->PictureCanvas;
    // The curves of the path made last.
    if (Path.PathCount() > 0) {
        // The control curve is white and the view curve yellow. They come before the figures,
        // which invert whatever is there and so stay visible on top of them.
        c.Pen = {RGB(255, 255, 255), 2, PenStyle::Solid};
        for (const auto& [a, b] : Path.ControlCurve) Line(c, a, b);
        c.Pen.Colour = RGB(255, 255, 0);
        for (const auto& [a, b] : Path.ViewCurve) Line(c, a, b);
        if (Path.PathType == kPathOutPanorama && Path.ControlCount >= 1) {
            const TPlanPoint& p = Path.ControlPoints[1];
            c.Brush.Style = BrushStyle::Clear;
            // An outward panorama gets a circle of radius 50 around its first control point.
            c.Ellipse(p.X + 50, p.Y + 50, p.X - 50, p.Y - 50);
            c.Brush.Style = BrushStyle::Solid;
        }
    }
    // The points' figures, inverted.
    const int n = Path.ControlCount;
    // Ends before the last point because each step also needs the point after it; the last point's
    // view line is drawn separately below.
    for (int k = 1; k < n; ++k) {
        InvertLine(Path.ControlPoints[static_cast<std::size_t>(k)], Path.ControlPoints[static_cast<std::size_t>(k + 1)]);
        InvertLine(Path.ControlPoints[static_cast<std::size_t>(k)], Path.ViewPoints[static_cast<std::size_t>(k)]);
    }
    if (n >= 1) InvertLine(Path.ControlPoints[static_cast<std::size_t>(n)], Path.ViewPoints[static_cast<std::size_t>(n)]);
    c.Pen = {RGB(0, 0, 0), 1, PenStyle::Solid, PenMode::Not};
    c.Brush.Style = BrushStyle::Clear;
    for (int k = 1; k <= n; ++k) {
        const TPlanPoint& p = Path.ControlPoints[static_cast<std::size_t>(k)];
        c.Rectangle(p.X - 6, p.Y - 6, p.X + 6, p.Y + 6);
    }
    c.Pen.Mode = PenMode::Copy;
    c.Brush.Style = BrushStyle::Solid;
    PathBox->update();
    HeightBox->update();
}

void TCreatePath::PathBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    Dragging = true;
    // The right or middle button, or the left one with Shift, takes hold of a view point. Shift
    // must be the sole modifier: with Ctrl held as well, a left press counts as one on a control
    // point.
    DraggingView = button == Qt::RightButton || button == Qt::MiddleButton ||
                   (button == Qt::LeftButton && shift == Qt::ShiftModifier);
    // Find gives 0 when there is no point at that place, which leads on to adding one.
    if (const int k = Path.Find(x, y, DraggingView)) {
        Path.Selected = k;
        // Takes the figure off at its old place. The call after the move draws it at the new one;
        // leaving out either would leave a stray figure or none.
        DrawSelectedPoint();
        Path.MoveSelected(x, y, DraggingView);
        PointHeightChanged();
        DrawSelectedPoint();
        // Taking hold of an existing point adds none, so the Generate button is left as it is.
        return;
    }
    // A press for a view point that hits nothing adds no point.
    if (!DraggingView && Path.AddPoint(x, y)) {
        PointHeightChanged();
        DrawSelectedPoint();
    }
    Generate->setEnabled(Path.CanGenerate());
}

void TCreatePath::PathBoxMouseMove(int x, int y) {
    if (!Dragging || Path.Selected == 0) return;
    // The same order as for a press: remove the figure, move the point, draw it again.
    DrawSelectedPoint();
    Path.Drag(x, y, DraggingView);
    // The height field shows the control point's height, so dragging a view point does not refresh
    // it.
    if (!DraggingView) PointHeightChanged();
    DrawSelectedPoint();
}

void TCreatePath::PathBoxMouseUp() { Dragging = false; }

void TCreatePath::PointHeightChanged() {
    if (Path.Selected >= 1) {
        PointHeightEdit->setText(QString::number(Path.ControlPoints[static_cast<std::size_t>(Path.Selected)].H));
    }
    ShowSelectedHeight();
}

// ---------------------------------------------------------------- height profile

int TCreatePath::ProfileY(int height, int boxHeight) const {
    // Turns a height into a row of the profile, with the lowest height at the bottom. With a low
    // of 200, a span of 800 and a box of 100 rows, height 600 lies at 100 - 50 = 50 and height 200
    // at 100. The span is a divisor and must not be 0.
    int low = 0, span = 1;
    Path.HeightRange(low, span);
    return boxHeight - static_cast<int>(Round(static_cast<double>(height - low) / span * boxHeight));
}

void TCreatePath::ShowSelectedHeight() {
    const int s = Path.Selected;
    if (s >= 1 && s <= Path.ControlCount) {
        int low = 0, span = 1;
        Path.HeightRange(low, span);
        const int h = HeightBox->height();
        // Goes through the pixel row of the profile to the slider's percent scale. For H = 253 in
        // a range of 0 to 1000 and a box of 119 rows, A is 30, which is 25 percent, and the slider
        // goes to 75.
        const int a = static_cast<int>(
            Round(static_cast<double>(Path.ControlPoints[static_cast<std::size_t>(s)].H - low) / span * h));
        // Without the block the new slider value would come back through HeightTrackBarChange and
        // overwrite the point with a rounded height; in the example above 253 would become 250.
        const QSignalBlocker block(HeightTrackBar);
        HeightTrackBar->setValue(100 - static_cast<int>(Round(static_cast<double>(a) / h * 100)));
    }
    HeightBox->update();
}

void TCreatePath::HeightBoxPaint(QWidget& box) {
    QPainter painter(&box);
    const int n = Path.ControlCount;
    if (n == 0) return;
    const int w = box.width(), h = box.height();
    // Spreads the points evenly and leaves a margin at both ends: three points in a width of 400
    // stand at 100, 200 and 300. HeightBoxMouseDown reverses this formula, so the two must change
    // together.
    auto column = [&](int k) { return static_cast<int>(Round(static_cast<double>(w) / (n + 1) * k)); };
    // The terrain under the control points.
    if (n >= 2) {
        painter.setPen(QPen(Qt::green, 2));
        for (int k = 1; k < n; ++k) {
            painter.drawLine(column(k), ProfileY(Path.TerrainHeightAt(k), h), column(k + 1),
                             ProfileY(Path.TerrainHeightAt(k + 1), h));
        }
    }
    // The height curve of the path made last, never below the minimum.
    if (Path.PathType == kPathFlight && Path.PathCount() > 0 && n >= 4) {
        // Rows grow downwards, so the smaller of the curve's row and this one keeps the line at or
        // above the minimum height.
        const int floor = ProfileY(Path.MinHeight, h);
        const int steps = SpeedSteps(Path.Speed);
        painter.setPen(QPen(Qt::white, 2));
        // Each piece of the curve is shaped by four points in a row, so N points give N - 3
        // pieces: with five points, pieces start at 1 and 2.
        for (int s = 1; s <= n - 3; ++s) {
            auto at = [&](double t, double& x, double& y) {
                x = BSplinePoint(column(s), column(s + 1), column(s + 2), column(s + 3), t);
                y = BSplinePoint(ProfileY(Path.ControlPoints[static_cast<std::size_t>(s)].H, h),
                                 ProfileY(Path.ControlPoints[static_cast<std::size_t>(s + 1)].H, h),
                                 ProfileY(Path.ControlPoints[static_cast<std::size_t>(s + 2)].H, h),
                                 ProfileY(Path.ControlPoints[static_cast<std::size_t>(s + 3)].H, h), t);
            };
            double t = 0, x0, y0;
            at(t, x0, y0);
            // Each step computes the end of a short line and keeps it as the start of the next, so
            // a curve point is worked out once. With four steps T takes 0.25, 0.5, 0.75 and 1.
            for (int k = 0; k < steps; ++k) {
                t += 1.0 / steps;
                double x1, y1;
                at(t, x1, y1);
                painter.drawLine(static_cast<int>(Round(x1)), static_cast<int>(std::min<double>(Round(y1), floor)),
                                 static_cast<int>(Round(x0)), static_cast<int>(std::min<double>(Round(y0), floor)));
                x0 = x1;
                y0 = y1;
            }
        }
    }
    // A tick at each control point's height, the selected one yellow.
    for (int k = 1; k <= n; ++k) {
        const int y = ProfileY(Path.ControlPoints[static_cast<std::size_t>(k)].H, h);
        painter.setPen(QPen(k == Path.Selected ? Qt::yellow : Qt::red, 3));
        painter.drawLine(column(k), y - 2, column(k), y + 2);
    }
}

void TCreatePath::HeightBoxMouseDown(int x) {
    if (Path.ControlCount < 2) return;
    // Finds the point whose column is nearest. With three points in a width of 400, x = 230 gives
    // 2.3 and so point 2, while x = 30 gives 0, which leaves the selection as it was.
    const int k = static_cast<int>(Round(x / (static_cast<double>(HeightBox->width()) / (Path.ControlCount + 1))));
    if (k >= 1 && k <= Path.ControlCount) Path.Selected = k;
    ShowSelectedHeight();
}

void TCreatePath::HeightTrackBarChange() {
    const int s = Path.Selected;
    if (s < 1 || s > Path.ControlCount) return;
    int low = 0, span = 1;
    Path.HeightRange(low, span);
    // Turns the slider back into a height: at 75, with a span of 1000 and a low of 200, the result
    // is 250 + 200 = 450. Negative heights become 0.
    const std::int64_t h = std::max<std::int64_t>(Round((100 - HeightTrackBar->value()) * 0.01 * span) + low, 0);
    // The point keeps its height in 16 bits, so the value is capped at 32767 before it is
    // narrowed.
    Path.ControlPoints[static_cast<std::size_t>(s)].H = static_cast<std::int16_t>(std::min<std::int64_t>(h, 32767));
    // The view point takes the same height, so the two stay level when the slider is moved.
    Path.ViewPoints[static_cast<std::size_t>(s)].H = Path.ControlPoints[static_cast<std::size_t>(s)].H;
    PointHeightEdit->setText(QString::number(h));
    HeightBox->update();
}

// ---------------------------------------------------------------- buttons

void TCreatePath::GenerateClick() {
    // Reads the controls again, which also catches values that were set before the change handlers
    // were connected or while signals were blocked.
    Path.Height = Height->value();
    Path.MinHeight = MinHeight->value();
    Path.Speed = Speed->currentText().toStdString();
    Path.Generate();
    PathBoxPaint();
    Save->setEnabled(true);
}

void TCreatePath::ResetPathClick() {
    Path.Reset();
    // A cleared path has to collect points again before Generate is offered; a press on the plan
    // asks CanGenerate anew.
    Generate->setEnabled(false);
    PathBoxPaint();
}

void TCreatePath::FlightRadioClick() {
    // The type is set before the reset, so the points drawn for the other type are dropped and the
    // plan is painted for the new one.
    Path.SetPathType(kPathFlight);
    ResetPathClick();
}

void TCreatePath::PanoramaRadioClick() {
    Path.SetPathType(kPathOutPanorama);
    ResetPathClick();
}

void TCreatePath::HelpBtnClick() { ShowHelpContext(kHelpMakePath); }

void TCreatePath::SaveClick() {
    FileDialogOptions options;
    options.defaultExt = "srp";
    options.filter = "Animation Script (*srp)|*.srp";
    const auto chosen = Ui().SaveFile(options);
    // Nothing is written when the user cancels the file dialog.
    if (!chosen) return;
    try {
        WritePathScript(chosen->fileName, Path);
    } catch (const ESuiteError& e) {
        // A script that cannot be written is reported, and the path stays in the editor.
        Ui().ShowError(e.what());
    }
}

void TCreatePath::FollowPathType() {
    // The radio buttons show the path type read; an inward panorama has
    // none of its own.
    const QSignalBlocker flight(FlightRadio), panorama(PanoramaRadio);
    // Qt does not let the checked button of an exclusive group be unchecked, so the rule is lifted
    // for the moment. Both buttons can then end up off, as an inward panorama needs.
    FlightRadio->setAutoExclusive(false);
    PanoramaRadio->setAutoExclusive(false);
    FlightRadio->setChecked(Path.PathType == kPathFlight);
    PanoramaRadio->setChecked(Path.PathType == kPathOutPanorama);
    FlightRadio->setAutoExclusive(true);
    PanoramaRadio->setAutoExclusive(true);
}

void TCreatePath::LoadClick() {
    FileDialogOptions options;
    options.filter = "Animation Script|*.srp";
    const auto chosen = Ui().OpenFile(options);
    if (!chosen) return;
    // The old selection may name a point that the loaded path does not have, so it is dropped
    // before reading.
    Path.Selected = 0;
    try {
        ReadPathScript(chosen->fileName, Path);
    } catch (const ESuiteError& e) {
        // After a failed read the code goes on, so the controls and the plan show what the path
        // holds at that moment.
        Ui().ShowError(e.what());
    }
    {
        // With signals on, a spin box would write its own limited value back: a height of 12000
        // would return to the path as 9999.
        const QSignalBlocker a(Height), b(MinHeight), c(Speed);
        Height->setValue(Path.Height);
        MinHeight->setValue(Path.MinHeight);
        Speed->setCurrentText(QString::fromStdString(Path.Speed));
    }
    FollowPathType();
    Generate->setEnabled(Path.CanGenerate());
    // Comes last, when the path, its type and the controls agree, and also has the height profile
    // painted again.
    PathBoxPaint();
}

}  // namespace suite
