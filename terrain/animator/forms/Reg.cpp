/*
 * Builds a small modal-style box whose two pictures are painted in memory, so no image files are
 * loaded. The constructor does all the work: it draws both pictures, creates the text and button,
 * and lays them out in a column. OK ends the dialog through accept().
 */
#include "terrain/animator/forms/Reg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QVBoxLayout>

#include "terrain/animator/forms/DialogParts.h"

namespace suite {

namespace {

// A small landscape: sky, a ridge and its valley.
QPixmap Landscape(int width, int height, QColor sky, QColor land) {
    QPixmap p(width, height);
    QPainter painter(&p);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, sky.lighter(140));
    gradient.setColorAt(1, sky);
    // A new QPixmap starts with undefined contents, so this fill must cover the whole rectangle
    // before the land is drawn.
    painter.fillRect(p.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(land);
    // Multiplying before dividing matters in integer arithmetic, as 2 / 3 alone would be 0. At 64
    // by 64 the left edge starts at y 42, with peaks at (21, 21) and (48, 16).
    painter.drawPolygon(QPolygon({QPoint(0, height), QPoint(0, height * 2 / 3), QPoint(width / 3, height / 3),
                                  QPoint(width / 2, height / 2), QPoint(width * 3 / 4, height / 4),
                                  QPoint(width, height / 2), QPoint(width, height)}));
    return p;
}

}  // namespace

TRegAboutBox::TRegAboutBox(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("RegAboutBox");
    setWindowTitle("About Kestrune");
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(Landscape(64, 64, QColor(70, 110, 200), QColor(60, 140, 60)));
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(Landscape(200, 64, QColor(230, 150, 80), QColor(90, 80, 70)));
    Label1 = NamedLabel(this, "Label1", "Version 2.0 International Edition");
    OKButton = NamedButton(this, "OKButton", "OK", true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(Image2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label1, 0, Qt::AlignHCenter);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace suite
