#pragma once
// The "Create New Map" dialog: map units, grid point spacing and the number
// of grid points across and down, two presets matching the grids of common
// import formats, and the map's size shown as the user types. The main
// window reads the three texts and the units after OK.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace suite {

class TFloatEdit;

class TCreateMapDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCreateMapDialog(QWidget* parent = nullptr);

    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QGroupBox* GroupBox1;
    QLabel* Label4;
    QComboBox* MapUnitsCombo;
    QLabel* SpacingLabel;
    TFloatEdit* SpacingMaskEdit;
    QLabel* Label2;
    TFloatEdit* XMaskEdit;
    QLabel* Label3;
    TFloatEdit* YMaskEdit;
    QLabel* MapSizeLabel;
    QGroupBox* GroupBox2;
    QComboBox* DefaultCombo;
    QPushButton* SetDefaultButton;

public slots:
    void FormCreate();
    void MapUnitsComboChange();
    void SetDefaultButtonClick();
    void CalculateMapSize();
    void Button3Click();

private:
    void SetSpacingRange(const char* caption, int digits, double min, double max);
};

}  // namespace suite
