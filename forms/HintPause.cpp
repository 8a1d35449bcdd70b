/*
 * Overrides one style hint, the tooltip wake-up delay, through a proxy over the application's
 * style. The first SetHintPause installs the proxy; later calls find it by type and only change
 * its number.
 */
#include "forms/HintPause.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace suite {

namespace {

// The program's style with its own tooltip delay.
class THintPauseStyle : public QProxyStyle {
public:
    // The base is a fresh style made by name, because setStyle deletes the style it replaces and
    // the proxy must not wrap that one.
    explicit THintPauseStyle(int milliseconds)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), pause_(milliseconds) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return pause_;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
    void SetPause(int milliseconds) { pause_ = milliseconds; }

private:
    int pause_;
};

}  // namespace

void SetHintPause(int milliseconds) {
    if (auto* style = dynamic_cast<THintPauseStyle*>(QApplication::style())) {
        style->SetPause(milliseconds);
        return;
    }
    QApplication::setStyle(new THintPauseStyle(milliseconds));
}

int HintPause() { return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay); }

}  // namespace suite
