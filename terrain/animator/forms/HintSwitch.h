#pragma once
// The application's hint switch: while it is off, no tool tip is shown.
#include <QApplication>
#include <QEvent>
#include <QObject>

namespace suite {

class HintSwitch : public QObject {
public:
    static HintSwitch& Instance() {
        static HintSwitch* filter = [] {
            auto* f = new HintSwitch;
            qApp->installEventFilter(f);
            return f;
        }();
        return *filter;
    }
    bool show = true;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return !show && event->type() == QEvent::ToolTip; }
};

}  // namespace suite
