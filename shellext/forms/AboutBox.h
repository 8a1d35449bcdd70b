#pragma once
// The extension's About box: the program icon, the title "Oblimar32", the
// version line and OK. The icon blinks briefly now and then: after a second,
// and from then on at random moments (up to 7 s apart, each blink under
// 0.2 s).
#include <QDialog>
#include <QTimer>

class QLabel;

namespace suite {

class AboutBox : public QDialog {
    Q_OBJECT

public:
    // Centred over owner (or the screen without one).
    explicit AboutBox(QWidget* owner);

    bool Blinking() const { return blinking_; }
    int NextInterval() const { return timer_.interval(); }

public slots:
    // The blink timer: switches the icon and sets the time to the next switch.
    void OnTimer();

private:
    QLabel* icon_;
    QTimer timer_;
    bool blinking_ = false;
};

}  // namespace suite
