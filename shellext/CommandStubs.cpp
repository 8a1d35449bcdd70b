// A stand-in for the wallpaper commands while their window is not built:
// each says so to the user and does nothing else.
#include "platform/ui/UiServices.h"
#include "shellext/Commands.h"
#include "shellext/ModuleState.h"

namespace suite {

namespace {

bool NotAvailable(const char* what) {
    ObjectCountHold running;
    Ui().ShowMessage(std::string(what) + " is not available.", "Oblimar32");
    return false;
}

}  // namespace

bool RunWallpaperCommand(HWND, const std::string* path, bool) {
    return NotAvailable(path ? "Setting the wallpaper" : "Removing the wallpaper");
}

}  // namespace suite
