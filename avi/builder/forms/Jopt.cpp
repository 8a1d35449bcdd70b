/*
 * Builds the two windows that edit the JPEG decoding and encoding options. Each constructor loads
 * its controls from the shared option object and then connects them, so a change by the user is
 * written there at once, with no OK or Cancel step. That order matters: loading the controls first
 * keeps the set-up from writing back into the options. Closing a window stores its position and
 * size in the ini file, clears its Open pointer and lets Qt delete it.
 */
#include "avi/builder/forms/Jopt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "avi/builder/JpegOptions.h"
#include "avi/builder/PlivexSettings.h"
#include "platform/ui/UiServices.h"

namespace suite {

// Null while no such window exists. The constructor sets it and closeEvent clears it, so callers
// can test it to reuse the open window.
TJoptWnd* TJoptWnd::Open = nullptr;
TJCOptWnd* TJCOptWnd::Open = nullptr;

namespace {

// Gives the box its own layout, which Add relies on to place controls.
QGroupBox* Section(QWidget* owner, QVBoxLayout* layout, const QString& title) {
    auto* box = new QGroupBox(title, owner);
    box->setLayout(new QVBoxLayout);
    layout->addWidget(box);
    return box;
}

// Works for controls built from a caption and a parent, such as check boxes and radio buttons.
// Radio buttons with the same parent exclude each other in Qt, so each box forms its own group
// without further code.
template <typename Control>
Control* Add(QGroupBox* box, const char* name, const QString& caption) {
    auto* control = new Control(caption, box);
    control->setObjectName(name);
    box->layout()->addWidget(control);
    return control;
}

// The defaults are handed to ReadWindowBounds along with the section. The section name must match
// the one given to SaveBounds, or the stored place is not found again.
void LoadBounds(QWidget* window, const char* section, const TWindowBounds& defaults) {
    const TWindowBounds b = ReadWindowBounds(TIniFile(PlivexIniFileName().string()), section, defaults);
    window->move(b.Left, b.Top);
    window->resize(b.Width, b.Height);
}

void SaveBounds(const QWidget* window, const char* section) {
    // Called from closeEvent, where an exception must not escape into Qt. A failed write is shown
    // as a message and the window still closes.
    try {
        TIniFile ini(PlivexIniFileName().string());
        // x() and y() include the window frame while width() and height() do not, the same
        // measures that move() and resize() take in LoadBounds.
        WriteWindowBounds(ini, section, {window->x(), window->y(), window->width(), window->height()});
        ini.UpdateFile();
    } catch (const std::exception& e) {
        Ui().ShowError(std::string("The settings could not be saved.\n") + e.what(), "Plivex");
    }
}

// The three DCT options write SelectIDCT and their own switch.
template <typename Options>
void ConnectDct(QRadioButton* fast, QRadioButton* slow, QRadioButton* floating, Options& o) {
    // Writes all three switches each time, so exactly one is left on. The lambda keeps a reference
    // to the options after this function returns, so they must outlive the buttons.
    auto set = [&o](bool f, bool s, bool fl) {
        o.SelectIDCT = true;
        o.DCTFast = f;
        o.DCTSlow = s;
        o.DCTFloat = fl;
    };
    // clicked is sent for user action and not for setChecked, so showing the current choice leaves
    // SelectIDCT as it was.
    QObject::connect(fast, &QRadioButton::clicked, fast, [set] { set(true, false, false); });
    QObject::connect(slow, &QRadioButton::clicked, slow, [set] { set(false, true, false); });
    QObject::connect(floating, &QRadioButton::clicked, floating, [set] { set(false, false, true); });
}

// The box is set before connecting, so loading does not write back. The bool is held by reference
// and must outlive the box.
void Switch(QCheckBox* box, bool& value) {
    box->setChecked(value);
    QObject::connect(box, &QCheckBox::toggled, box, [&value](bool on) { value = on; });
}

}  // namespace

TJoptWnd::TJoptWnd(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("JoptWnd");
    setWindowTitle("Jpeg Decoding Options ...");
    // Closing deletes the object, so closeEvent has to clear Open or it would point to freed
    // memory.
    setAttribute(Qt::WA_DeleteOnClose);
    Open = this;
    TJpegDecodeOptions& o = JpegDecodeOpts;
    auto* layout = new QVBoxLayout(this);
    QGroupBox* general = Section(this, layout, "General Options:");
    JPEGDecodeASAP = Add<QCheckBox>(general, "JPEGDecodeASAP", "Decode as fast as possible.");
    JpegGrayScale = Add<QCheckBox>(general, "JpegGrayScale", "Grayscale image.");
    JpegNoSmooth = Add<QCheckBox>(general, "JpegNoSmooth", "No Smoothing.");
    JpegOnePass = Add<QCheckBox>(general, "JpegOnePass", "One-pass quantization (not two).");
    Switch(JPEGDecodeASAP, o.Fast);
    Switch(JpegGrayScale, o.GrayScale);
    Switch(JpegNoSmooth, o.NoSmooth);
    Switch(JpegOnePass, o.OnePass);

    QGroupBox* colours = Section(this, layout, "Colors:");
    JpegDefault = Add<QRadioButton>(colours, "JpegDefault", "Default (True Color)");
    Jpeg16Color = Add<QRadioButton>(colours, "Jpeg16Color", "16 Colors");
    Jpeg256Color = Add<QRadioButton>(colours, "Jpeg256Color", "256 Colors");
    JpegOtherColors = Add<QRadioButton>(colours, "JpegOtherColors", "Other ...");
    ColorValue = new QSpinBox(colours);
    ColorValue->setObjectName("ColorValue");
    // A colour-reduced picture has at most 256 colours.
    ColorValue->setRange(8, 256);
    ColorValue->setSingleStep(10);
    colours->layout()->addWidget(ColorValue);
    // 0 means no colour limit; 16 and 256 have their own buttons, and another number, such as 64,
    // selects Other and fills the spin box. A 16 entered through Other therefore comes back as "16
    // Colors" next time.
    if (o.Colors == 0) JpegDefault->setChecked(true);
    else if (o.Colors == 16) Jpeg16Color->setChecked(true);
    else if (o.Colors == 256) Jpeg256Color->setChecked(true);
    else {
        JpegOtherColors->setChecked(true);
        ColorValue->setValue(o.Colors);
    }
    // Quantize and Colors change together: Default clears both, the other three choices turn
    // Quantize on and give a count.
    connect(JpegDefault, &QRadioButton::clicked, this, [&o] { o.Quantize = false, o.Colors = 0; });
    connect(Jpeg16Color, &QRadioButton::clicked, this, [&o] { o.Quantize = true, o.Colors = 16; });
    connect(Jpeg256Color, &QRadioButton::clicked, this, [&o] { o.Quantize = true, o.Colors = 256; });
    // Takes over the number already in the box, because edits made while another choice was active
    // were not stored.
    connect(JpegOtherColors, &QRadioButton::clicked, this, [this, &o] { o.Quantize = true, o.Colors = ColorValue->value(); });
    connect(ColorValue, &QSpinBox::valueChanged, this, [this, &o](int v) {
        // Without this test, changing the number would override a fixed choice such as 256.
        if (JpegOtherColors->isChecked()) o.Colors = v;
    });

    // The button to check is picked in the order slow, fast, float, and slow is also used when no
    // switch is set, so one is always checked.
    QGroupBox* dct = Section(this, layout, "Decoding Meathod:");
    jpegDecodeFast = Add<QRadioButton>(dct, "jpegDecodeFast", "Fast integer DCT (less accurate)");
    jpegDecodeSlow = Add<QRadioButton>(dct, "jpegDecodeSlow", "Integer DCT method  (accurate)");
    JpegDecodeFloat = Add<QRadioButton>(dct, "JpegDecodeFloat", "Float (More accurate)");
    (o.DCTSlow ? jpegDecodeSlow : o.DCTFast ? jpegDecodeFast : o.DCTFloat ? JpegDecodeFloat : jpegDecodeSlow)
        ->setChecked(true);
    ConnectDct(jpegDecodeFast, jpegDecodeSlow, JpegDecodeFloat, o);

    // With Dither off, Default is shown whatever the other switches hold. Otherwise none,
    // Floyd-Steinberg and ordered are tested in that order.
    QGroupBox* dither = Section(this, layout, "Dithering:");
    JpegDitherDefault = Add<QRadioButton>(dither, "JpegDitherDefault", "Default");
    JpegDitherNone = Add<QRadioButton>(dither, "JpegDitherNone", "No dithering.");
    JpegDitherOrdered = Add<QRadioButton>(dither, "JpegDitherOrdered", "simple ordered dithering.");
    JpegDitherFast = Add<QRadioButton>(dither, "JpegDitherFast", "Floyd-Steinberg error diffusion dithering.");
    (!o.Dither ? JpegDitherDefault : o.DitherNone ? JpegDitherNone : o.DitherFS ? JpegDitherFast
                                   : o.DitherOrdered ? JpegDitherOrdered : JpegDitherDefault)->setChecked(true);
    // Sets all four switches so that no earlier kind stays on. Floyd-Steinberg, for example,
    // writes true, false, true, false.
    auto dithering = [&o](bool on, bool none, bool fs, bool ordered) {
        o.Dither = on, o.DitherNone = none, o.DitherFS = fs, o.DitherOrdered = ordered;
    };
    connect(JpegDitherDefault, &QRadioButton::clicked, this, [dithering] { dithering(false, false, false, false); });
    connect(JpegDitherNone, &QRadioButton::clicked, this, [dithering] { dithering(true, true, false, false); });
    connect(JpegDitherFast, &QRadioButton::clicked, this, [dithering] { dithering(true, false, true, false); });
    connect(JpegDitherOrdered, &QRadioButton::clicked, this, [dithering] { dithering(true, false, false, true); });
    LoadBounds(this, "JOptWnd", kJOptWndBounds);
}

void TJoptWnd::closeEvent(QCloseEvent* event) {
    Open = nullptr;
    SaveBounds(this, "JOptWnd");
    event->accept();
}

TJCOptWnd::TJCOptWnd(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("JCOptWnd");
    setWindowTitle("Jpeg Encoding Options ...");
    setAttribute(Qt::WA_DeleteOnClose);
    Open = this;
    TJpegEncodeOptions& o = JpegEncodeOpts;
    auto* layout = new QVBoxLayout(this);
    QGroupBox* general = Section(this, layout, "General Options:");
    DoBaseLine = Add<QCheckBox>(general, "DoBaseLine", "Baseline (8-bit quantizer values.)");
    JpegGrayScale = Add<QCheckBox>(general, "JpegGrayScale", "Grayscale image.");
    JpegProgressive = Add<QCheckBox>(general, "JpegProgressive", "Progressive");
    JpegOptimize = Add<QCheckBox>(general, "JpegOptimize", "Optimize");
    JpegSmooth = Add<QCheckBox>(general, "JpegSmooth", "Smooth");
    SmoothValue = new QScrollBar(Qt::Horizontal, general);
    SmoothValue->setObjectName("SmoothValue");
    general->layout()->addWidget(SmoothValue);
    // JpegSmooth is not connected through Switch, because it also has to control the scroll bar.
    Switch(DoBaseLine, o.BaseLine);
    Switch(JpegGrayScale, o.GrayScale);
    Switch(JpegProgressive, o.Progressive);
    Switch(JpegOptimize, o.Optimize);
    QGroupBox* dct = Section(this, layout, "Encoding Meathod:");
    jpegDecodeFast = Add<QRadioButton>(dct, "jpegDecodeFast", "Fast integer DCT (less accurate)");
    jpegDecodeSlow = Add<QRadioButton>(dct, "jpegDecodeSlow", "Integer DCT method (default)");
    JpegDecodeFloat = Add<QRadioButton>(dct, "JpegDecodeFloat", "Float (More accurate)");
    // The buttons exclude each other, so if several switches are set the last one checked wins:
    // float over slow, slow over fast. If none is set, no button is checked.
    jpegDecodeFast->setChecked(o.DCTFast);
    jpegDecodeSlow->setChecked(o.DCTSlow);
    JpegDecodeFloat->setChecked(o.DCTFloat);
    ConnectDct(jpegDecodeFast, jpegDecodeSlow, JpegDecodeFloat, o);
    QualityLabel = new QLabel("Quality:", this);
    QualityLabel->setObjectName("QualityLabel");
    layout->addWidget(QualityLabel);
    JpegQuality = new QScrollBar(Qt::Horizontal, this);
    JpegQuality->setObjectName("JpegQuality");
    layout->addWidget(JpegQuality);
    // The range must come before the values: a Qt scroll bar starts with a maximum of 99, so a
    // quality of 100 would be cut to 99.
    for (QScrollBar* bar : {SmoothValue, JpegQuality}) {
        bar->setRange(0, 100);
        bar->setPageStep(10);
    }
    // Loaded before the connections below, so the captions take on a number only once a bar moves.
    JpegSmooth->setChecked(o.Smooth);
    SmoothValue->setEnabled(o.Smooth);
    SmoothValue->setValue(o.SmoothFactor);
    JpegQuality->setValue(o.Quality);
    // Switching on stores the bar's present value; switching off leaves SmoothFactor as it was, so
    // Smooth must be read along with it.
    connect(JpegSmooth, &QCheckBox::toggled, this, [this, &o](bool on) {
        o.Smooth = on;
        SmoothValue->setEnabled(on);
        if (on) o.SmoothFactor = SmoothValue->value();
    });
    // Moving the bar to 40 stores 40 and changes the check box caption to "Smooth %40".
    connect(SmoothValue, &QScrollBar::valueChanged, this, [this, &o](int v) {
        o.SmoothFactor = v;
        JpegSmooth->setText("Smooth %" + QString::number(v));
    });
    connect(JpegQuality, &QScrollBar::valueChanged, this, [this, &o](int v) {
        o.Quality = v;
        QualityLabel->setText("Quality %" + QString::number(v));
    });
    LoadBounds(this, "JCOptWnd", kJCOptWndBounds);
}

// Uses its own ini section, so the two windows remember their places separately.
void TJCOptWnd::closeEvent(QCloseEvent* event) {
    Open = nullptr;
    SaveBounds(this, "JCOptWnd");
    event->accept();
}

}  // namespace suite
