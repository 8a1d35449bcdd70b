// oblimar32-host [--print-menu | --invoke N] FILE...
// Plays the file manager for the image preview extension: loads
// liboblimar32.so (beside this program, or the file named by
// OBLIMAR32_LIBRARY), makes its context menu handler for the selected files,
// lets it build the context menu and shows it as a popup at the mouse;
// the command chosen is run, and windows it opens (a viewer) are served
// until they are closed. --print-menu prints the menu as text instead
// (on the off-screen platform, so without a display),
// --invoke N runs command offset N without showing the menu. At the end the
// library is asked whether it may be unloaded and the answer is reported.
// Exit status 1 when the extension ran no command it was asked for (one its
// menu for the selection does not hold) or could not be loaded, 2 for bad
// arguments.
#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/shell/ShellExtensionHost.h"
#include "shellext/ExtensionIds.h"
#include "shellext/forms/MenuPopup.h"
#include "shellext/forms/MenuText.h"

namespace {

struct Options {
    bool printMenu = false;
    bool invoke = false;
    unsigned invokeOffset = 0;
    std::vector<std::string> files;
};

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--print-menu") {
            options->printMenu = true;
        } else if (arg == "--invoke" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0' || n > 0xFFFF) return false;
            options->invoke = true;
            options->invokeOffset = static_cast<unsigned>(n);
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            options->files.push_back(arg);
        }
    }
    return !options->files.empty() && !(options->printMenu && options->invoke);
}

std::string LibraryPath() {
    if (const char* path = std::getenv("OBLIMAR32_LIBRARY"); path && *path) return path;
    return (QCoreApplication::applicationDirPath() + "/liboblimar32.so").toStdString();
}

// Runs command offset of the menu and prints the extension's answer; false,
// after saying so, when the extension ran no such command.
bool Invoke(suite::ShellExtensionHost& host, unsigned offset) {
    const suite::HRESULT answer = host.Invoke(offset);
    std::printf("InvokeCommand(%u): %s\n", offset, suite::HResultText(answer).c_str());
    if (suite::Succeeded(answer)) return true;
    std::fprintf(stderr, "oblimar32-host: command %u was not run: the extension's menu for this selection has no such command\n",
                 offset);
    return false;
}

int RunSession(suite::ShellExtensionHost& host, const Options& options) {
    using namespace suite;
    int result = 0;
    if (!host.Load(LibraryPath()) || !host.Open(CLSID_Oblimar32, options.files) || !host.BuildMenu()) {
        std::fprintf(stderr, "oblimar32-host: %s\n", host.Error().c_str());
        return 1;
    }
    const HRESULT query = host.QueryResult();
    const int items = GetMenuItemCount(host.Menu());
    if (options.printMenu) {
        std::printf("QueryContextMenu: %d\n", HResultCode(query));
        std::printf("items: %d\n", items);
        std::fputs(DescribeMenu(host.Menu(), ShellExtensionHost::kFirstCommandId,
                                [&](std::uint32_t offset) { return host.HelpText(offset); })
                       .c_str(),
                   stdout);
    } else if (options.invoke) {
        if (!Invoke(host, options.invokeOffset)) result = 1;
    } else if (items == 0) {
        std::printf("The extension added no items for this selection.\n");
    } else {
        const std::uint32_t id = TrackPopupMenu(host.Menu(), QCursor::pos());
        if (id >= ShellExtensionHost::kFirstCommandId && !Invoke(host, id - ShellExtensionHost::kFirstCommandId))
            result = 1;
    }
    host.Close();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: oblimar32-host [--print-menu | --invoke N] FILE...\n");
        return 2;
    }
    // Printing the menu is text only: it needs no display, so scripts can
    // run it anywhere (a platform the caller chose is kept).
    if (options.printMenu && !std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    suite::ShellExtensionHost host;
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RunSession(host, options);
        std::fflush(stdout);
        // Like the file manager, keep serving the windows the extension opened.
        bool windowsOpen = false;
        for (const QWidget* window : QApplication::topLevelWidgets()) windowsOpen = windowsOpen || window->isVisible();
        if (windowsOpen) app.exec();
    }
    // Objects of the library are all released; it is unloaded only once the
    // application, which may still hold Qt objects it made, is gone.
    const suite::HRESULT canUnload = host.CanUnloadNow();
    if (canUnload != suite::E_FAIL) {
        std::printf("DllCanUnloadNow: %s\n", suite::HResultText(canUnload).c_str());
        host.UnloadIfAllowed();
    }
    return result;
}
