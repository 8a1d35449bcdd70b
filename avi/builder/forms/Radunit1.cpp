#include "avi/builder/forms/Radunit1.h"

#include <QCloseEvent>

namespace suite {

TCWnd::TCWnd(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName("CWnd");
    setWindowTitle("Capture");
    resize(301, 147);
}

void TCWnd::closeEvent(QCloseEvent* event) {
    hide();
    event->ignore();
}

}  // namespace suite
