#pragma once
// A pair of arrow buttons, up above down, that step through something
// (the frame builder steps through its frames with one).
#include <QWidget>

#include <functional>

class QToolButton;

namespace suite {

class TSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* owner = nullptr);

    QToolButton* UpButton;
    QToolButton* DownButton;
    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;
};

}  // namespace suite
