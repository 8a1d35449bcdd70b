#pragma once
// TCWnd: the window of the capture tool "Zentrac". The program creates it
// hidden right after the main window; closing it only hides it again. This
// is the window itself; the tool's controls and commands come with it.
#include <QWidget>

namespace suite {

class TCWnd : public QWidget {
    Q_OBJECT
public:
    explicit TCWnd(QWidget* owner = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace suite
