/*
 * Builds the fixed-size progress form and turns each way of dismissing it into a cleared running
 * flag. The button, Escape and the window's close box all end in Cancel, and the operation learns
 * of it from the result of its next Poll. The form does not close itself, so the operation can go
 * on updating it until it stops.
 */
#include "forms/Statdlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace suite {

TStatus::TStatus(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("Status");
    setWindowTitle("Status");
    setModal(false);
    setFixedSize(283, 129);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 8, 257, 17);

    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(8, 32, 257, 17);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setGeometry(24, 64, 225, 25);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(true);
    Gauge1->setAlignment(Qt::AlignCenter);
    Gauge1->setFormat("%p%");
    QPalette blue = Gauge1->palette();
    blue.setColor(QPalette::Highlight, Qt::blue);
    Gauge1->setPalette(blue);

    AbortButton = new QPushButton("Cancel", this);
    AbortButton->setObjectName("AbortButton");
    AbortButton->setGeometry(64, 96, 145, 25);
    AbortButton->setDefault(true);
    AbortButton->setAutoDefault(true);
    connect(AbortButton, &QPushButton::clicked, this, &TStatus::Cancel);
}

void TStatus::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void TStatus::SetCaption1(const std::string& text) { Label1->setText(QString::fromStdString(text)); }

void TStatus::SetCaption2(const std::string& text) { Label2->setText(QString::fromStdString(text)); }

// QProgressBar ignores values outside its range, so without the clamp a percent of 120 would leave
// the old reading instead of showing 100.
void TStatus::SetPercent(int percent) { Gauge1->setValue(std::clamp(percent, 0, 100)); }

bool TStatus::Poll() {
    // The pump runs before the flag is read, so a Cancel click handled in this very call is
    // reported at once.
    pump_.Poll();
    return !running_;
}

void TStatus::Cancel() { running_ = false; }

// Leaves out QDialog::reject, which would hide the form while the operation is still running.
void TStatus::reject() { Cancel(); }

void TStatus::closeEvent(QCloseEvent* event) {
    Cancel();
    event->ignore();  // the operation ends and frees the form
}

}  // namespace suite
