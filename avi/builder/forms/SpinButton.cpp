/*
 * Stacks two arrow buttons without gaps and forwards their clicks to two callbacks that the owner
 * assigns.
 */
#include "avi/builder/forms/SpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace suite {

TSpinButton::TSpinButton(QWidget* owner) : QWidget(owner) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    UpButton = new QToolButton(this);
    UpButton->setObjectName("UpButton");
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setObjectName("DownButton");
    DownButton->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {UpButton, DownButton}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Two buttons of 13 pixels make the pair 26 high; only the width follows the owner.
        b->setFixedHeight(13);
        layout->addWidget(b);
    }
    // The callback is looked up at each click, so it may be assigned after construction, and an
    // empty one is skipped.
    connect(UpButton, &QToolButton::clicked, this, [this] {
        if (OnUpClick) OnUpClick();
    });
    connect(DownButton, &QToolButton::clicked, this, [this] {
        if (OnDownClick) OnDownClick();
    });
}

}  // namespace suite
