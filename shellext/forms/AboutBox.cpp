/*
 * Builds a fixed-size dialog around one icon label and places it once, in the constructor. After
 * that a timer drives it: each timeout flips blinking_, shows the matching pixmap and starts the
 * timer again with a new random interval. The dialog does nothing else until OK or a rejection
 * closes it.
 */
#include "shellext/forms/AboutBox.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>

#include "shellext/forms/ProgramIcons.h"

namespace suite {

AboutBox::AboutBox(QWidget* owner) : QDialog(owner) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    setWindowIcon(ProgramIcon());
    icon_ = new QLabel(this);
    icon_->setObjectName("ProgramIcon");
    icon_->setPixmap(ProgramIconPixmap(kProgramIcon));
    auto* title = new QLabel("Oblimar32", this);
    title->setObjectName("Title");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* version = new QLabel(QString("Version %1").arg("1.0"), this);
    version->setObjectName("Version");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OK");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon_, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(title, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The size must be settled here, because the centring below works from width() and height().
    adjustSize();

    // Centred over the owner, kept on the screen.
    const QRect over = owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    QPoint at = over.center() - QPoint(width() / 2, height() / 2);
    if (screen()) {
        const QRect room = screen()->availableGeometry();
        // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
        // does not allow. A 900 wide dialog on a room of 0 to 799 gets max(0, -101) = 0 and starts
        // at the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(at);

    connect(&timer_, &QTimer::timeout, this, &AboutBox::OnTimer);
    timer_.start(1000);
}

void AboutBox::OnTimer() {
    blinking_ = !blinking_;
    icon_->setPixmap(ProgramIconPixmap(blinking_ ? kProgramIconBlink : kProgramIcon));
    // The flag has already been flipped, so the bound of 200 times the blink frame just shown.
    timer_.start(static_cast<int>(QRandomGenerator::global()->bounded(blinking_ ? 200u : 7000u)));
}

}  // namespace suite
