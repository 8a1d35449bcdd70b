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
//
// Without a screen (no DISPLAY or WAYLAND_DISPLAY and no Qt platform chosen,
// or a platform that shows nothing: offscreen, minimal) no one can look at a
// window or answer a message box: the host runs on the offscreen platform
// and tells the extension so when it invokes a command. A command that needs
// no screen (convert, wallpaper) then runs with its messages on standard
// error; one that does (view, print) is not run, and the host says so; the
// menu itself is not shown.
//
// Exit status 1 when the extension ran no command it was asked for (one its
// menu for the selection does not hold, or one that needs a screen where
// there is none), when a command run without a screen did not do its work,
// or when the library could not be loaded; 2 for bad arguments.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/EscapedText.h"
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
            // Digits only: strtoul would pass over a blank or a sign.
            const std::string value = argv[++i];
            const bool digits = !value.empty() && value.size() <= 5 &&
                                value.find_first_not_of("0123456789") == std::string::npos;
            const unsigned long offset = digits ? std::stoul(value) : 0;
            if (!digits || offset > 0xFFFF) {
                std::fprintf(stderr, "oblimar32-host: --invoke %s: a command offset, a whole number from 0 to 65535\n",
                             suite::QuotedFileText(value).c_str());
                return false;
            }
            options->invoke = true;
            options->invokeOffset = static_cast<unsigned>(offset);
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

// Whether a person can see the windows of this platform and answer them.
bool OnAScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

// What the host says of a screen it has not got.
std::string NoScreen() {
    return "the host has none (Qt platform \"" + QGuiApplication::platformName().toStdString() + "\")";
}

// Whether the menu or one of its popups holds the command id.
bool MenuHolds(suite::HMENU menu, std::uint32_t id) {
    suite::MenuItemInfo item;
    for (int i = 0; suite::GetMenuItem(menu, i, &item); ++i)
        if (item.popup ? MenuHolds(item.popup, id) : item.id == id) return true;
    return false;
}

// Runs command offset of the menu (telling the extension when no one can
// see a window or answer a box) and prints the extension's answer; false,
// after saying why, when the command was not run or, without a screen, did
// not do its work.
bool Invoke(suite::ShellExtensionHost& host, unsigned offset) {
    using namespace suite;
    const bool screen = OnAScreen();
    const HRESULT answer = host.Invoke(offset, screen ? 0 : CMIC_MASK_FLAG_NO_UI);
    std::printf("InvokeCommand(%u): %s\n", offset, HResultText(answer).c_str());
    std::fflush(stdout);
    if (Succeeded(answer)) return true;
    if (!MenuHolds(host.Menu(), ShellExtensionHost::kFirstCommandId + offset)) {
        std::fprintf(stderr, "oblimar32-host: command %u was not run: the extension's menu for this selection has no such command\n",
                     offset);
    } else if (answer == E_ERROR_CANCELLED && !screen) {
        std::fprintf(stderr, "oblimar32-host: command %u (%s) was not run: it needs a screen, and %s\n", offset,
                     host.HelpText(offset).c_str(), NoScreen().c_str());
    } else {
        std::fprintf(stderr, "oblimar32-host: command %u (%s) did not do its work\n", offset, host.HelpText(offset).c_str());
    }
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
    } else if (!OnAScreen()) {
        std::fprintf(stderr, "oblimar32-host: the menu is not shown: it needs a screen, and %s "
                             "(--print-menu prints it, --invoke N runs a command)\n",
                     NoScreen().c_str());
        result = 1;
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
    // run it anywhere; so does the host where there is no display at all (a
    // platform the caller chose is kept).
    const auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    if (!named("QT_QPA_PLATFORM") && (options.printMenu || (!named("DISPLAY") && !named("WAYLAND_DISPLAY"))))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    suite::ShellExtensionHost host;
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RunSession(host, options);
        std::fflush(stdout);
        // Like the file manager, keep serving the windows the extension
        // opened, where someone can see them and close them.
        bool windowsOpen = false;
        for (const QWidget* window : QApplication::topLevelWidgets()) windowsOpen = windowsOpen || window->isVisible();
        if (windowsOpen && OnAScreen()) app.exec();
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
