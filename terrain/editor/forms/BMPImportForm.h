#pragma once
// "BMP Import Parameters": maximum height, grid spacing and the order in
// which a pixel's red, green and blue make its number. Made for one import.
#include <QDialog>

#include "terrain/editor/ImportOptions.h"

class QPushButton;
class QRadioButton;
class QSpinBox;

namespace suite {

class TBMPImportForm : public QDialog {
    Q_OBJECT
public:
    explicit TBMPImportForm(QWidget* owner = nullptr);

    QSpinBox* MaxHeightEdit;
    QSpinBox* GridSpacingEdit;
    QRadioButton* RGBRadio;
    QRadioButton* RBGRadio;
    QRadioButton* GBRRadio;
    QRadioButton* GRBRadio;
    QRadioButton* BRGRadio;
    QRadioButton* BGRRadio;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    void GetOptions(TBMPImportOptions& options) const;

public slots:
    void HelpClick();
};

}  // namespace suite
