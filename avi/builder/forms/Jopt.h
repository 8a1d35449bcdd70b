#pragma once
// TJoptWnd and TJCOptWnd: the JPEG decoding and encoding options. Every
// control writes the program-wide switch (JpegDecodeOpts, JpegEncodeOpts)
// at once; each window exists at most once and keeps its bounds in its
// section of "Plivex.ini" ("JOptWnd", "JCOptWnd").
#include <QWidget>

class QCheckBox;
class QLabel;
class QRadioButton;
class QScrollBar;
class QSpinBox;

namespace suite {

class TJoptWnd : public QWidget {
    Q_OBJECT
public:
    explicit TJoptWnd(QWidget* owner);

    QCheckBox* JPEGDecodeASAP;
    QCheckBox* JpegGrayScale;
    QCheckBox* JpegNoSmooth;
    QCheckBox* JpegOnePass;
    QRadioButton* JpegDefault;
    QRadioButton* Jpeg16Color;
    QRadioButton* Jpeg256Color;
    QRadioButton* JpegOtherColors;
    QSpinBox* ColorValue;
    QRadioButton* jpegDecodeFast;
    QRadioButton* jpegDecodeSlow;
    QRadioButton* JpegDecodeFloat;
    QRadioButton* JpegDitherDefault;
    QRadioButton* JpegDitherNone;
    QRadioButton* JpegDitherOrdered;
    QRadioButton* JpegDitherFast;

    static TJoptWnd* Open;

protected:
    void closeEvent(QCloseEvent* event) override;
};

class TJCOptWnd : public QWidget {
    Q_OBJECT
public:
    explicit TJCOptWnd(QWidget* owner);

    QCheckBox* DoBaseLine;
    QCheckBox* JpegGrayScale;
    QCheckBox* JpegProgressive;
    QCheckBox* JpegOptimize;
    QCheckBox* JpegSmooth;
    QScrollBar* SmoothValue;
    QRadioButton* jpegDecodeFast;
    QRadioButton* jpegDecodeSlow;
    QRadioButton* JpegDecodeFloat;
    QLabel* QualityLabel;
    QScrollBar* JpegQuality;

    static TJCOptWnd* Open;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace suite
