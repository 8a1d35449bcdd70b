#pragma once
// "Flight Animation Parameters": the frame-name prefix, the frame size, the
// view angle and the averaging switch of a flight.
#include <QDialog>

#include <string>

#include "platform/raster/Geometry.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace suite {

class TAnimParams : public QDialog {
    Q_OBJECT
public:
    explicit TAnimParams(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* FilePattern;
    QLabel* Label2;
    QRadioButton* Size1;
    QRadioButton* Size2;
    QRadioButton* Size3;
    QRadioButton* Size4;
    QLabel* Label3;
    QSpinBox* ViewAngle;
    QCheckBox* AntiAlias;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    // What the flight reads after OK.
    std::string Prefix() const;
    TPoint FrameSize() const;

public slots:
    void FormCreate();
    void HelpBtnClick();
};

}  // namespace suite
