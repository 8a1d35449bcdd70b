#include "terrain/editor/forms/AboutTolvan.h"

#include <array>

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/NamedControl.h"

namespace suite {

namespace {
// A range of hills from the west edge to the east edge of a 300 x 120
// picture: a start height and two curves of (control, control, end) points.
void Hill(QPainter& p, double start, const std::array<QPointF, 6>& curves, const QColor& colour) {
    QPainterPath path;
    path.moveTo(0, start);
    path.cubicTo(curves[0], curves[1], curves[2]);
    path.cubicTo(curves[3], curves[4], curves[5]);
    path.lineTo(300, 120);
    path.lineTo(0, 120);
    p.fillPath(path, colour);
}

// Hills under a sky, drawn here.
QPixmap Landscape() {
    QPixmap picture(300, 120);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(90, 140, 220));
    sky.setColorAt(1, QColor(220, 235, 250));
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    Hill(p, 90, {{{60, 40}, {110, 70}, {160, 55}, {210, 40}, {260, 75}, {300, 60}}}, QColor(110, 130, 110));
    Hill(p, 110, {{{80, 80}, {150, 105}, {220, 88}, {260, 80}, {290, 95}, {300, 92}}}, QColor(60, 110, 60));
    return picture;
}
}  // namespace

TAboutTolvanBox::TAboutTolvanBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Tolvan");
    setObjectName("AboutTolvanBox");
    auto* picture = Named<QLabel>("ProgramIcon");
    picture->setPixmap(Landscape());
    auto* version = Named<QLabel>("Version", "Version 2.0 International Edition");
    version->setAlignment(Qt::AlignCenter);
    auto* ok = Named<QPushButton>("OKButton", "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(version);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

}  // namespace suite
