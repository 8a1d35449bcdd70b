/*
 * Declares the interpolation dialog behind the TInterpolationDialog interface, so a caller can run
 * it with Execute and then read Settings without handling widgets. The control pointers are
 * public, and the layouts place the widgets under the dialog, whose destruction deletes them.
 */
#pragma once
// TInterpolateDlg: the "Interpolation Parameters" dialog, made once and kept,
// so its choices stay between runs.
#include <QDialog>

#include "terrain/editor/Interpolation.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace suite {

class TInterpolateDlg : public QDialog, public TInterpolationDialog {
    Q_OBJECT
public:
    explicit TInterpolateDlg(QWidget* owner = nullptr);

    // Blocks until the dialog closes; Cancel, Escape and closing the window give false.
    bool Execute() override { return exec() == QDialog::Accepted; }
    TInterpolationSettings Settings() const override;

    QGroupBox* GroupBox4;
    QRadioButton* NearestRadio;
    QRadioButton* TrendRadio;
    QGroupBox* GroupBox1;
    QCheckBox* SpeedCheck;
    QCheckBox* GradientCheck;
    QCheckBox* ExtrapolateCheck;
    QSpinBox* Taughtness1Spin;
    QLabel* TaughtnessLabel1;
    QSpinBox* Taughtness2Spin;
    QLabel* TaughtnessLabel2;
    QGroupBox* GroupBox2;
    QCheckBox* TrendCheck;
    QCheckBox* SmoothingCheck;
    QGroupBox* GroupBox3;
    QSpinBox* MinHeightSpin;
    QLabel* Label1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;

public slots:
    void NearestRadioClick();
    void TrendRadioClick();
};

}  // namespace suite
