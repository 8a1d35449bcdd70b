// The view command: a viewer window for the image. Each open viewer keeps
// the library in use until it is closed.
#include <memory>

#include "shellext/Commands.h"
#include "shellext/ModuleState.h"
#include "shellext/forms/AboutBox.h"
#include "shellext/forms/ViewerFrame.h"
#include "shellext/imaging/ImageDocument.h"

namespace suite {

namespace {

// The print, wallpaper and About commands of a viewer's menu. The About box
// keeps the library in use while it is up.
void RunViewerCommand(ViewerFrame& frame, int command) {
    const std::string& path = frame.Document().Path();
    switch (command) {
    case kViewerPrint: {
        // The viewer takes no input while its picture prints: the print
        // job lets the window's events run between its steps.
        frame.setEnabled(false);
        const std::string file = path;
        PrintImage(nullptr, file);
        frame.setEnabled(true);
        break;
    }
    case kViewerWallpaperTiled: RunWallpaperCommand(nullptr, &path, true); break;
    case kViewerWallpaperCentered: RunWallpaperCommand(nullptr, &path, false); break;
    case kViewerWallpaperRemove: RunWallpaperCommand(nullptr, nullptr, false); break;
    case kViewerAbout: {
        ObjectCountHold running;
        AboutBox(&frame).exec();
        break;
    }
    default: break;
    }
}

}  // namespace

bool OpenViewer(const std::string& path) {
    auto document = std::make_unique<ImageDocument>(path);
    // A file that is not a picture opens nothing.
    if (!document->DetectFormat()) return false;
    ObjectCountUp();
    auto* frame = new ViewerFrame(std::move(document), RunViewerCommand, [] { ObjectCountDown(); });
    frame->show();
    return true;
}

}  // namespace suite
