/*
 * Shows the progress of a running interpolation and carries the user's wish to stop back to it.
 * The run reports through SetActivity, calls ProcessMessages so that input can arrive, and checks
 * GoOn. Cancel, Escape and closing the window clear the same flag and leave the window open, so it
 * is the run that ends the dialog by destroying it. Nothing sets the flag again, which makes one
 * dialog good for one run.
 */
#include "terrain/editor/forms/longprogress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/NamedControl.h"
#include "terrain/editor/forms/Animate.h"

namespace suite {

TLongProgressDlg::TLongProgressDlg(const QString& caption, QWidget* owner) : QDialog(owner) {
    setObjectName("LongProgressDlg");
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    ActivityLabel = Named<QLabel>("ActivityLabel");
    QFont bold = ActivityLabel->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    ActivityLabel->setFont(bold);
    ActivityLabel->setMinimumWidth(180);
    Cancel = Named<QPushButton>("Cancel", "Cancel");
    // As the default button, Cancel also answers the Enter key.
    Cancel->setDefault(true);
    connect(Cancel, &QPushButton::clicked, this, &TLongProgressDlg::CancelClick);
    Panel1 = Named<QWidget>("Panel1");
    Panel1->setStyleSheet("background: black;");
    GlobeAnimation = new TAnimated(Panel1);
    GlobeAnimation->setObjectName("GlobeAnimation");
    GlobeAnimation->setFixedWidth(64);
    GlobeAnimation->SetBitMap(GlobeStrip());
    GlobeAnimation->SetFrameCount(30);
    GlobeAnimation->SetInterval(10);
    GlobeAnimation->SetPlay(true);
    auto* globe = new QHBoxLayout(Panel1);
    globe->setContentsMargins(4, 4, 4, 4);
    globe->addWidget(GlobeAnimation);
    auto* right = new QVBoxLayout;
    right->addWidget(ActivityLabel);
    right->addStretch();
    right->addWidget(Cancel, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(right);
}

void TLongProgressDlg::SetActivity(const std::string& activity) {
    ActivityLabel->setText(QString::fromStdString(activity));
    // Paints at once, because a plain update would wait until the busy run next lets events
    // through.
    ActivityLabel->repaint();
}

void TLongProgressDlg::ProcessMessages() { pump_.Poll(); }

void TLongProgressDlg::CancelClick() { goOn_ = false; }

void TLongProgressDlg::closeEvent(QCloseEvent* event) {
    // Closing the window asks the run to stop, as Cancel does.
    goOn_ = false;
    // The window stays until the run has noticed the flag.
    event->ignore();
}

void TLongProgressDlg::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer Escape with reject, which hides the dialog while the run still goes on.
    if (event->key() == Qt::Key_Escape) {
        goOn_ = false;
        return;
    }
    QDialog::keyPressEvent(event);
}

InterpolationProgressFactory LongProgressFactory(QWidget* owner) {
    // The owner is captured as a plain pointer and must outlive the factory. The caller must
    // release the returned dialog before the owner is destroyed, or it would be deleted twice. It
    // is shown with show and not exec, so control returns to the run.
    return [owner](const std::string& caption) -> std::unique_ptr<TInterpolationProgress> {
        auto dialog = std::make_unique<TLongProgressDlg>(QString::fromStdString(caption), owner);
        dialog->show();
        return dialog;
    };
}

}  // namespace suite
