#pragma once
// The "Set Height" dialog of the height tools: a height, one of four
// actions and the difference for adding and subtracting. Created once and
// reused, so the last choices stay.
#include <QDialog>

#include "terrain/editor/HeightDialog.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace suite {

class TFloatEdit;

class TSetHeightDlg : public QDialog, public THeightDialog {
    Q_OBJECT
public:
    explicit TSetHeightDlg(QWidget* parent = nullptr);

    void SetPrecision(int width, int digits) override;
    void SetInfo(const std::string& text) override;
    void SetActionsEnabled(bool enabled) override;
    void CheckAction(THeightAction action) override;
    void SetHeightEnabled(bool enabled) override;
    void SetHeightText(const std::string& text) override;
    void SetHeightValue(double value) override;
    bool Execute() override;
    THeightAction HeightAction() const override;
    double HeightValue() const override;
    double ActionHeightValue() const override;

public slots:
    // Enables the fields the checked action uses.
    void HeightRadioClick();

private:
    QGroupBox* GroupBox2;
    QLabel* InfoLabel;
    QLabel* HeightLabel;
    TFloatEdit* HeightEdit;
    QGroupBox* GroupBox1;
    QRadioButton* HeightRadio;
    QRadioButton* NullRadio;
    QRadioButton* AddRadio;
    QRadioButton* SubtractRadio;
    QLabel* Label1;
    TFloatEdit* ActionHeight;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

}  // namespace suite
