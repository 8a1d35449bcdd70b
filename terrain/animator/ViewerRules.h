#pragma once
// The small rules of the animator's main window that need no window: the
// picture-save filters, the print bitmap size text and the names shown for
// files in the program's own folder.
#include <string>

#include "terrain/core/MapHeader.h"

namespace suite {

inline const std::string kPictureFilterBmp = "BMP file (*.bmp)|*.bmp";
inline const std::string kPictureFilterAll = "BMP file (*.bmp)|*.bmp|Windows Metafile (*.wmf)|*.wmf";
constexpr int kPictureFilterIndexBmp = 1;
constexpr int kPictureFilterIndexWmf = 2;

// True when the picture holds something only a bitmap keeps: the internal
// overlay, overlay objects, the bitmap colour scheme, anti-aliasing, actors
// on every terrain, or a generated or pictured background.
bool PictureNeedsBitmap(const TMapHeader& params);

// The picture file name with the extension of the chosen format: a name
// ending in the other format's extension (".bmp" / ".wmf", any case) gets
// this format's; any other name stays as it is.
std::string WithPictureExtension(const std::string& fileName, bool metafile);

// Width and height of a print bitmap size text such as "800 x 600.": the
// width is the text before "x", the height the text from there to ".", or
// to the end when there is none; each the decimal number its digits start
// with (blanks before them skipped), 0 without digits.
void ParsePrintBitmapSize(const std::string& text, int& width, int& height);

// The folder of the running program.
std::string ProgramDirectory();

// How a chosen file is shown: the file name alone when it lies in the
// program's folder, else the whole name. The folders are compared without
// regard to letter case; the result keeps the name's own case, since file
// names here are case-sensitive and a lower-cased name would name another
// file.
std::string ProgramRelativeName(const std::string& fileName);
// The same against a given program folder.
std::string ProgramRelativeName(const std::string& fileName, const std::string& programDirectory);

// True when the name is not empty and the file can be opened for reading;
// never throws.
bool FileReadable(const std::string& fileName);

// Bits per pixel of the desktop (the display facts).
int ScreenColourDepth();

// The process's private temporary folder, with a trailing "/".
std::string GetTempDir();

}  // namespace suite
