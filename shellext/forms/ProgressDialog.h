#pragma once
// The small modeless window that printing (and setting the wallpaper) shows
// while it works: a status text, a bar from 0 to 10000 and Cancel. The
// command keeps it alive by letting its events run between steps (Pump);
// Cancel sets the cancel flag the command polls and hides the window.
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace suite {

class ProgressDialog : public QDialog {
    Q_OBJECT

public:
    // Centred over owner (or the screen); text may be empty.
    ProgressDialog(QWidget* owner, const QString& text);

    void SetText(const QString& text);
    void SetProgress(int value);  // 0..10000
    void SetCancelEnabled(bool enabled);
    bool Cancelled() const { return cancelled_; }
    // Lets the window's pending events run: on the first call after the
    // window was made (so it is drawn and Cancel can be pressed from the
    // first step on), then at most every ~30 ms (always when forced).
    void Pump(bool force = false);

public slots:
    void CancelClick();

private:
    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QElapsedTimer sincePump_;
    bool cancelled_ = false;
};

}  // namespace suite
