/*
 * Shows progress for work that runs on the same thread and so has to let events through by hand.
 * The caller sets the text and value and calls Pump, during which repaints and clicks are handled.
 * A click on Cancel only sets a flag and hides the window, so the caller has to look at Cancelled
 * after pumping.
 */
#include "shellext/forms/ProgressDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace suite {

ProgressDialog::ProgressDialog(QWidget* owner, const QString& text)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint) {
    setObjectName("ProgressDialog");
    setModal(false);
    text_ = new QLabel(text, this);
    text_->setObjectName("StatusText");
    text_->setMinimumWidth(260);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressBar");
    bar_->setRange(0, 10000);
    bar_->setTextVisible(false);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("Cancel");
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::CancelClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    adjustSize();
    const QRect over = owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    move(over.center() - QPoint(width() / 2, height() / 2));
}

void ProgressDialog::SetText(const QString& text) { text_->setText(text); }

void ProgressDialog::SetProgress(int value) { bar_->setValue(value); }

void ProgressDialog::SetCancelEnabled(bool enabled) { cancel_->setEnabled(enabled); }

void ProgressDialog::Pump(bool force) {
    // The timer is invalid until the first restart below, which lets the first call through
    // unforced.
    if (!force && sincePump_.isValid() && sincePump_.elapsed() < 30) return;
    // This runs events for the whole application, so handlers of other windows may run here too.
    QCoreApplication::processEvents();
    sincePump_.restart();
}

void ProgressDialog::CancelClick() {
    cancelled_ = true;
    hide();
}

}  // namespace suite
