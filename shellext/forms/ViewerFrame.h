#pragma once
// The viewer's top-level window: shows one image at its natural size,
// decoded a few rows at a time between the window's other events so that a
// large picture is visible long before it is complete and the window stays
// responsive. Its context menu and keys reload the image, close the window,
// and hand the print, wallpaper and About commands to the caller.
#include <functional>
#include <memory>

#include <QTimer>
#include <QWidget>

#include "shellext/imaging/ImageDocument.h"

namespace suite {

class ImageViewWindow;

// The commands of the viewer's menu, as the frame hands them on.
enum ViewerCommand {
    kViewerClose = 1001,
    kViewerReload = 1002,
    kViewerPrint = 1003,
    kViewerWallpaperTiled = 1004,
    kViewerWallpaperCentered = 1005,
    kViewerWallpaperRemove = 1006,
    kViewerAbout = 1007,
};

class ViewerFrame : public QWidget {
    Q_OBJECT

public:
    // Runs the print, wallpaper and About commands for the frame.
    using CommandHandler = std::function<void(ViewerFrame& frame, int command)>;

    // A frame for a document whose format is detected; it deletes itself
    // when closed. released runs once the frame is gone.
    ViewerFrame(std::unique_ptr<ImageDocument> document, CommandHandler commands, std::function<void()> released);
    ~ViewerFrame() override;

    ImageDocument& Document() { return *document_; }
    ImageViewWindow* View() const { return view_; }
    // Whether decode steps are still to come.
    bool Decoding() const { return pacing_.isActive(); }
    // Rows decoded per step: fewer for wider pictures, at least 1.
    static int RowsPerStep(int imageWidth);

public slots:
    void RunCommand(int command);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartDecoding();
    void StopDecoding();
    void DecodeNext();
    void Reload();

    std::unique_ptr<ImageDocument> document_;
    ImageViewWindow* view_ = nullptr;
    QTimer pacing_;
    CommandHandler commands_;
    std::function<void()> released_;
};

}  // namespace suite
