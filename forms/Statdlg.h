#pragma once
// The "Status" progress form that long operations show: a gauge, two caption
// lines (the operation, the current step) and a Cancel button. The form is
// modeless; the operation polls it between items. Poll() lets the event loop
// run (at most every 30 ms, so the Cancel click and repaints get through) and
// says whether the user has cancelled.
#include <QDialog>

#include <chrono>
#include <functional>

#include "forms/EventPump.h"
#include "platform/ui/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace suite {

class TStatus : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit TStatus(QWidget* owner = nullptr);

    QProgressBar* Gauge1;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* AbortButton;

    // True from creation until Cancel.
    bool Running() const { return running_; }

    void SetTitle(const std::string& title) override;
    void SetCaption1(const std::string& text) override;
    void SetCaption2(const std::string& text) override;
    void SetPercent(int percent) override;
    bool Poll() override;
    bool Cancelled() const override { return !running_; }

    // The shortest time between two runs of the event loop from Poll(),
    // counted from the end of the previous run.
    static constexpr std::chrono::milliseconds kPollInterval = TEventPump::kInterval;
    // The clock Poll() reads (tests give one they move by hand).
    using Clock = TEventPump::Clock;
    void SetClock(Clock clock) { pump_.SetClock(std::move(clock)); }

public slots:
    // Clears the running flag; nothing else.
    void Cancel();

protected:
    void reject() override;                     // Escape: as Cancel
    void closeEvent(QCloseEvent* event) override;  // closing the window: as Cancel

private:
    bool running_ = true;
    TEventPump pump_;
};

}  // namespace suite
