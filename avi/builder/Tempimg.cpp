/*
 * Names and removes numbered scratch files, remembers the last names chosen in the file dialogs,
 * and saves bitmaps as BMP or JPEG. The state is global: InitTempFiles sets the folder and
 * restarts the count, NextTempFileName raises it, and DeleteTempFiles uses both to rebuild the
 * names to remove. The dialog options come from the Create routines, and the matching Free routine
 * takes the result.
 */
#include "avi/builder/Tempimg.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "avi/builder/Jpegenc.h"
#include "platform/base/Errors.h"
#include "platform/base/Locations.h"

namespace suite {

namespace fs = std::filesystem;

std::string TempDir;
// The highest number handed out since the last reset; DeleteTempFiles relies on it to know how far
// to go.
int TempCount = 0;
std::string TempExt = ".BMP";
std::string ViewTempFile;
std::string ConvTempFile;
std::string LastSaveName;
std::string LastOpenName;
bool SaveDlgOverwritePrompt = true;

namespace {

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

void DeleteIfThere(const std::string& name) {
    std::error_code ec;
    // The error_code form doesn't throw, so a file that is missing or can't be removed doesn't
    // stop the clean-up.
    fs::remove(name, ec);
}

}  // namespace

std::string ProgramDir() {
    std::error_code ec;
    // The link names the running executable on Linux; if it can't be read, the current folder
    // stands in.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return WithSlash(fs::current_path(ec).string());
    return WithSlash(exe.parent_path().string());
}

std::string ScratchFolder() {
    try {
        return WithSlash(PrivateTempDir().string());
    } catch (const EFCreateError&) {
        return ProgramDir();
    }
}

void FindTempDir() { TempDir = ScratchFolder(); }

void InitTempFiles() {
    TempCount = 0;
    // Must come before the two fixed names, which are built from TempDir.
    FindTempDir();
    ViewTempFile = TempDir + "plvxview.bmp";
    ConvTempFile = TempDir + "plvxconv.bmp";
    TempExt = ".BMP";
}

namespace {
std::string TempName(int number, const std::string& ext) {
    std::string stem = "t" + std::to_string(number);
    // Pads the stem to eight characters, zeros in front of the "t": number 7 gives "000000t7",
    // number 12 "00000t12".
    if (stem.size() < 8) stem.insert(0, 8 - stem.size(), '0');
    return TempDir + stem + ext;
}
}  // namespace

std::string NextTempFileName() {
    ++TempCount;
    return TempName(TempCount, TempExt);
}

void DeleteTempFiles() {
    if (TempCount > 0) {
        for (int i = 0; i <= TempCount; ++i) {
            // Both kinds: the extension may have been switched since.
            DeleteIfThere(TempName(i, TempExt));
            DeleteIfThere(TempName(i, ".BMP"));
            DeleteIfThere(TempName(i, ".JPG"));
        }
    }
    TempCount = 0;
}

// The result keeps its dot, so "a.jpg" gives ".JPG"; a name without an extension gives an empty
// string.
std::string UpperFileExt(const std::string& fileName) {
    const fs::path p(fileName);
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext;
}

namespace {
FileDialogOptions DialogFor(const std::string& lastName) {
    FileDialogOptions o;
    o.fileName = lastName;
    if (!lastName.empty()) {
        std::error_code ec;
        const fs::path dir = fs::path(lastName).parent_path();
        // A folder that has since gone is not offered as the starting place, though the file name
        // still is.
        if (!dir.empty() && fs::is_directory(dir, ec)) o.initialDir = dir.string();
    }
    return o;
}
}  // namespace

FileDialogOptions CreateSaveDlg() {
    FileDialogOptions o = DialogFor(LastSaveName);
    o.overwritePrompt = SaveDlgOverwritePrompt;
    return o;
}

void FreeSaveDlg(const std::optional<FileDialogResult>& result) {
    // A cancelled dialog carries no result and leaves the remembered name as it was.
    if (result) LastSaveName = result->fileName;
}

FileDialogOptions CreateOpenDlg() { return DialogFor(LastOpenName); }

void FreeOpenDlg(const std::optional<FileDialogResult>& result) {
    if (result) LastOpenName = result->fileName;
}

bool SaveBitmapToFile(const TFrameBitmap& bitmap, const std::string& fileName) {
    // Only ".JPG", in either case, selects JPEG; any other extension is written as BMP.
    if (UpperFileExt(fileName) == ".JPG") {
        // The encoder reads from a file, so the bitmap goes through ConvTempFile first. If that
        // name isn't set yet, InitTempFiles runs here and also resets TempCount.
        if (ConvTempFile.empty()) InitTempFiles();
        if (!SaveBitmapBMP(bitmap, ConvTempFile)) return false;
        return EncodeJpegFile(ConvTempFile, fileName);
    }
    return SaveBitmapBMP(bitmap, fileName);
}

std::string SaveBitmapAs(const std::string& title, const TFrameBitmap* bitmap) {
    if (bitmap == nullptr) return "";
    FileDialogOptions o = CreateSaveDlg();
    o.title = title;
    o.filter = "Bitmap (*.BMP)|*.BMP|JPEG (*.JPG)|*.JPG|All Files (*.*)|*.*";
    const std::optional<FileDialogResult> chosen = Ui().SaveFile(o);
    FreeSaveDlg(chosen);
    if (!chosen) return "";
    SaveBitmapToFile(*bitmap, chosen->fileName);
    return chosen->fileName;
}

void Delay(int milliseconds) {
    const auto start = std::chrono::steady_clock::now();
    // The body runs at least once, so even a delay of 0 handles pending events. Event handlers can
    // run during the wait, so callers must expect state to change under them.
    do {
        if (QCoreApplication::instance() != nullptr) {
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        }
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(milliseconds));
}

}  // namespace suite
