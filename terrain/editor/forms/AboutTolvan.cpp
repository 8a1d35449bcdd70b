#include "terrain/editor/forms/AboutTolvan.h"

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
// Hills under a sky, drawn here.
QPixmap Landscape() {
    QPixmap picture(300, 120);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(90, 140, 220));
    sky.setColorAt(1, QColor(220, 235, 250));
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath far;
    far.moveTo(0, 90);
    far.cubicTo(60, 40, 110, 70, 160, 55);
    far.cubicTo(210, 40, 260, 75, 300, 60);
    far.lineTo(300, 120);
    far.lineTo(0, 120);
    p.fillPath(far, QColor(110, 130, 110));
    QPainterPath near;
    near.moveTo(0, 110);
    near.cubicTo(80, 80, 150, 105, 220, 88);
    near.cubicTo(260, 80, 290, 95, 300, 92);
    near.lineTo(300, 120);
    near.lineTo(0, 120);
    p.fillPath(near, QColor(60, 110, 60));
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
