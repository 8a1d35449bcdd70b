#pragma once
// The widget that shows the renderer's view image in the main window. The
// renderer is the window's child control: the widget has the renderer's
// control size and paints the view image at its top-left corner, white
// beyond it.
#include <QWidget>

namespace suite {

class TViewNet;

class TViewHost : public QWidget {
    Q_OBJECT
public:
    TViewHost(TViewNet& view, QWidget* parent);

    // Takes the renderer's control size.
    void FollowViewSize();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TViewNet& view_;
};

}  // namespace suite
