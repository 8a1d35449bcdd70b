// Stand-ins for the print and wallpaper commands while their windows are
// not built: each says so to the user and does nothing else.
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

bool PrintImage(HWND, const std::string&) { return NotAvailable("Printing"); }
bool RunWallpaperCommand(HWND, const std::string* path, bool) {
    return NotAvailable(path ? "Setting the wallpaper" : "Removing the wallpaper");
}

}  // namespace suite
