// The wallpaper commands. Setting the wallpaper decodes the picture fitted
// into the screen, as this screen shows it, and saves it as
// "Oblimar32 Wallpaper.bmp" in the data folder; setting or removing it then
// records the wallpaper's name and "TileWallpaper" in the user's desktop
// settings ("Control Panel\desktop"). The desktop itself is left to the
// desktop environment: these settings are where the choice is kept.
#include <algorithm>
#include <filesystem>
#include <string>

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/base/Locations.h"
#include "platform/ui/UiServices.h"
#include "shellext/BusyCursor.h"
#include "shellext/Commands.h"
#include "shellext/ModuleState.h"
#include "shellext/OutputFiles.h"
#include "shellext/forms/ProgressDialog.h"
#include "shellext/imaging/BmpWriter.h"
#include "shellext/imaging/ImageCodes.h"
#include "shellext/imaging/ImageDocument.h"

namespace suite {

namespace {

constexpr const char* kCaption = "Oblimar32";
constexpr const char* kNoWallpaper = "(none)";

// Rows per decode or write step: about a hundredth of the picture.
int StepRows(ImageDocument& document) { return std::max(1, (document.FittedHeight() + 50) / 100); }

int DitherForScreen() {
    const int depth = ScreenDepth();
    if (depth < 9) return kDitherMedianCutFs;
    if (depth == 16) return kDitherOrdered;
    return kDitherNone;
}

// Decodes the picture fitted into the screen with the progress window up;
// false when it failed (after saying so) or was cancelled.
bool DecodeForScreen(ImageDocument& document, ProgressDialog& progress) {
    progress.SetProgress(0);
    progress.SetText("Decoding " + QString::fromStdString(std::filesystem::path(document.Path()).filename().string()));
    progress.show();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(640, 480);
    if (document.BeginLoad(size.width(), size.height(), DitherForScreen(), false, false, true, false)) {
        while (!document.IsComplete() && !progress.Cancelled()) {
            if (!document.DecodeStep(StepRows(document), nullptr, nullptr)) break;
            progress.SetProgress(document.Progress());
            progress.Pump();
        }
    }
    if (document.IsComplete()) return true;
    if (!progress.Cancelled()) Ui().MessageBox("Could not read image.", kCaption, MsgKind::Error, mbOK);
    return false;
}

// Writes the decoded picture to a scratch file, then over the wallpaper
// file in one step; false when it failed or was cancelled.
bool WriteWallpaper(ImageDocument& document, ProgressDialog& progress, const std::string& target) {
    progress.SetText("Writing BMP");
    progress.SetProgress(0);
    std::error_code error;
    bool written = false;
    try {
        MakeUserFolder(std::filesystem::path(target).parent_path());
        const std::filesystem::path scratch = PrivateTempDir() / "wallpaper.bmp";
        {
            BmpWriter writer(scratch.string(), document.DisplayBitmap());
            bool ok = writer.Begin();
            while (ok && !progress.Cancelled() && writer.Progress() < kProgressComplete) {
                ok = writer.WriteRows(StepRows(document));
                progress.SetProgress(writer.Progress());
                progress.Pump();
            }
            written = ok && writer.Progress() >= kProgressComplete && !progress.Cancelled() && writer.Finish();
        }
        written = written && ReplaceWithScratch(scratch, target);
        std::filesystem::remove(scratch, error);
    } catch (const ESuiteError&) {
        written = false;
    }
    return written;
}

// Records the wallpaper in the desktop settings; false when they cannot be
// written.
bool RecordWallpaper(const std::string& name, bool tiled) {
    try {
        TIniFile desktop((SettingsDir() / "Control Panel.ini").string());
        desktop.WriteString("desktop", "TileWallpaper", tiled ? "1" : "0");
        desktop.WriteString("desktop", "Wallpaper", name);
        desktop.UpdateFile();
        return true;
    } catch (const ESuiteError&) {
        return false;
    }
}

}  // namespace

std::filesystem::path WallpaperFile() { return DataDir() / (std::string(kCaption) + " Wallpaper.bmp"); }

bool SetWallpaper(HWND, const std::string* path, bool tiled) {
    std::string name = kNoWallpaper;
    ProgressDialog progress(nullptr, QString());
    if (path) {
        name = WallpaperFile().string();
        if (IsSameFile(*path, name)) {
            Ui().MessageBox("The picture is the wallpaper file itself.", kCaption, MsgKind::Error, mbOK);
            return false;
        }
        ImageDocument document(*path);
        if (!DecodeForScreen(document, progress)) return false;
        if (!WriteWallpaper(document, progress, name)) {
            if (!progress.Cancelled()) Ui().MessageBox("Could not write bitmap.", kCaption, MsgKind::Error, mbOK);
            return false;
        }
    }
    bool recorded = false;
    {
        BusyCursor busy;
        progress.SetCancelEnabled(false);
        progress.SetText("Setting Wallpaper");
        progress.SetProgress(0);
        recorded = RecordWallpaper(name, path && tiled);
        progress.SetProgress(kProgressComplete);
        progress.SetCancelEnabled(true);
    }
    if (!recorded) Ui().MessageBox("Could not record the wallpaper in the desktop settings.", kCaption, MsgKind::Error, mbOK);
    return recorded;
}

bool RunWallpaperCommand(HWND owner, const std::string* path, bool tiled) {
    ObjectCountHold running;
    return SetWallpaper(owner, path, tiled);
}

}  // namespace suite
