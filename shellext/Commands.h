#pragma once
// The commands the context menu runs on the selected image. Each reports its
// own errors to the user and holds the module's object count up while it
// runs; the result says whether it did its work.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/shell/ShellInterfaces.h"

namespace suite {

// Opens a viewer window for the image; false (and nothing shown) when the
// file is not a picture.
bool OpenViewer(const std::string& path);
// Prints the image on a page of its own under its file name, on the printer
// chosen in the print dialog; false when nothing was printed.
bool PrintImage(HWND owner, const std::string& path);
// The same for several files, one page each, in order.
bool PrintFileList(HWND owner, const std::vector<std::string>& paths);
// Sets the image as the wallpaper, tiled or centred (path null: removes the
// wallpaper); true when the wallpaper was set or removed.
bool RunWallpaperCommand(HWND owner, const std::string* path, bool tiled);
bool SetWallpaper(HWND owner, const std::string* path, bool tiled);
// Where the wallpaper picture is kept: "Oblimar32 Wallpaper.bmp" in the data
// folder.
std::filesystem::path WallpaperFile();
// targetType kImageBmp or kImageJpeg: writes the converted file beside the
// source.
bool RunConvertCommand(HWND owner, const std::string& path, std::int32_t targetType);

}  // namespace suite
