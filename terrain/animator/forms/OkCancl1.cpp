/*
 * Builds the frame shared by the dialogs derived from it: a bevelled box that holds their
 * controls, with a right-aligned row of OK and Cancel wired to accept and reject.
 */
#include "terrain/animator/forms/OkCancl1.h"

#include "terrain/animator/forms/DialogParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace suite {

TOKBottomDlg::TOKBottomDlg(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("OKBottomDlg");
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    bevelLayout_ = new QVBoxLayout(Bevel1);

    OKBtn = NamedButton(this, "OKBtn", "OK", true);
    CancelBtn = NamedButton(this, "CancelBtn", "Cancel");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    buttonRow_ = new QHBoxLayout;
    buttonRow_->addStretch();
    buttonRow_->addWidget(OKBtn);
    buttonRow_->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Bevel1);
    layout->addLayout(buttonRow_);
    // The dialog keeps to its layout's size hint, so it grows by itself when a derived constructor
    // adds controls to the bevel later.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace suite
