#pragma once
// "Digital Data Import": the options of the NTF, USGS DEM and x,y,z imports.
// The form lives as long as the main window, so its controls keep their
// values between imports.
#include <QDialog>

#include "terrain/editor/ImportOptions.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace suite {

class TImportForm : public QDialog {
    Q_OBJECT
public:
    explicit TImportForm(QWidget* owner = nullptr);

    QRadioButton* AutoSizeRadio;
    QRadioButton* LoadRadio;
    QSpinBox* XOffsetSpin;
    QSpinBox* YOffsetSpin;
    QSpinBox* SampleSpin;
    QSpinBox* XOriginSpin;
    QSpinBox* YOriginSpin;
    QCheckBox* OverwriteCheck;
    QCheckBox* NullCheck;
    QSpinBox* DefaultSpin;
    QLabel* XOriginLabel;
    QLabel* YOriginLabel;
    QLabel* DefaultLabel;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    // The enabling of "Create auto-sized map" and of "Load into current map",
    // without changing which radio is selected.
    void AutoSize();
    void LoadSize();

    void SetOptions(const TImportOptions& options);
    void GetOptions(TImportOptions& options) const;
    // Shows the options and runs the dialog; loadOnly: the auto-size choice
    // is disabled and "Load into current map" selected. On OK the options
    // take the dialog's values and the result is true.
    bool Run(TImportOptions& options, bool loadOnly);

public slots:
    void AutoSizeRadioClick();
    void LoadRadioClick();
    void NullCheckClick();
    void HelpClick();
};

}  // namespace suite
