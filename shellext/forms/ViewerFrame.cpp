/*
 * Owns a document and the view that shows it, and drives decoding from a timer until the picture
 * is complete or a step reports failure. Menu choices and shortcut keys go through RunCommand,
 * which handles close and reload itself and passes other commands to the callback. On destruction
 * the timer stops first, then the view goes, then the document, and released_ is called last.
 */
#include "shellext/forms/ViewerFrame.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "shellext/forms/ImageViewWindow.h"
#include "shellext/forms/ProgramIcons.h"

namespace suite {

// The document must not be null, as its path and size are read at once. Because closing deletes
// the frame, it has to be created with new.
ViewerFrame::ViewerFrame(std::unique_ptr<ImageDocument> document, CommandHandler commands,
                         std::function<void()> released)
    : document_(std::move(document)), commands_(std::move(commands)), released_(std::move(released)) {
    setObjectName("Oblimar");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(document_->Path()));
    setWindowIcon(ProgramIcon());
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    resize(document_->Width(), document_->Height());
    view_ = new ImageViewWindow(this);
    view_->AttachDocument(document_.get(), true);
    view_->CenterInParent();
    view_->show();
    // Decoding steps run between the window's other events.
    pacing_.setInterval(0);
    connect(&pacing_, &QTimer::timeout, this, &ViewerFrame::DecodeNext);
    StartDecoding();
}

ViewerFrame::~ViewerFrame() {
    StopDecoding();
    delete view_;  // frees the document's bitmaps before the document goes
    view_ = nullptr;
    document_.reset();
    // The view and document are already gone here, but the QWidget base still exists.
    if (released_) released_();
}

// Integer division lowers the count by one for each 200 pixels: 640 wide gives 17 rows, and from
// 3800 on it is 1.
int ViewerFrame::RowsPerStep(int imageWidth) { return std::max(1, 20 - imageWidth / 200); }

void ViewerFrame::StartDecoding() { pacing_.start(); }

void ViewerFrame::StopDecoding() { pacing_.stop(); }

void ViewerFrame::DecodeNext() {
    // Completion is tested again after the step, so the timer stops with the last row rather than
    // one timeout later.
    if (document_->IsComplete() || view_->DecodeRowsStep(RowsPerStep(document_->Width())) == 0 ||
        document_->IsComplete())
        StopDecoding();
}

void ViewerFrame::Reload() {
    StopDecoding();
    // Attaching the document already shown returns early, so it is detached first, which also
    // frees its bitmaps.
    view_->AttachDocument(nullptr, true);
    view_->AttachDocument(document_.get(), false);
    view_->CenterInParent();
    StartDecoding();
}

void ViewerFrame::RunCommand(int command) {
    switch (command) {
    case kViewerClose: close(); break;
    case kViewerReload: Reload(); break;
    default:
        if (commands_) commands_(*this, command);
        break;
    }
}

void ViewerFrame::resizeEvent(QResizeEvent*) {
    // The frame may be resized while it has no view.
    if (view_) view_->CenterInParent();
}

void ViewerFrame::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    auto add = [&](QMenu& into, const char* text, int command) {
        QAction* action = into.addAction(QString::fromUtf8(text));
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    };
    add(menu, "&Print...", kViewerPrint);
    QMenu* wallpaper = menu.addMenu("&Wallpaper");
    add(*wallpaper, "&Tiled", kViewerWallpaperTiled);
    add(*wallpaper, "&Centered", kViewerWallpaperCentered);
    add(*wallpaper, "&Remove", kViewerWallpaperRemove);
    add(menu, "&Reload", kViewerReload);
    menu.addSeparator();
    add(menu, "&About...", kViewerAbout);
    add(menu, "&Close", kViewerClose);
    // From the keyboard the menu opens in the middle of the window.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? rect().center() : event->pos();
    menu.exec(mapToGlobal(at));
}

void ViewerFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        RunCommand(kViewerClose);
    else if (event->key() == Qt::Key_F5)
        RunCommand(kViewerReload);
    else if (event->key() == Qt::Key_P && event->modifiers() == Qt::ControlModifier)
        RunCommand(kViewerPrint);
    else
        QWidget::keyPressEvent(event);
}

}  // namespace suite
