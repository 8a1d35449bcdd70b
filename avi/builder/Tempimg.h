#pragma once
// The frame builder's temporary images (numbered names in the private
// temporary folder, deleted when the program closes), its scratch files, the
// shared save and open dialogs and saving a bitmap as BMP or JPEG.
#include <optional>
#include <string>

#include "avi/builder/FrameBitmap.h"
#include "platform/ui/UiServices.h"

namespace suite {

// The temporary folder with a trailing "/".
extern std::string TempDir;
// Number of the last temporary name handed out.
extern int TempCount;
// Extension of temporary images: ".BMP" at start, ".JPG" when the user keeps
// temporary images as JPEG.
extern std::string TempExt;
// TempDir + "plvxview.bmp" and TempDir + "plvxconv.bmp" (the BMP written
// before each save as JPEG, overwritten every time).
extern std::string ViewTempFile;
extern std::string ConvTempFile;
// Last names of the shared dialogs; whether the save dialog asks before
// overwriting.
extern std::string LastSaveName;
extern std::string LastOpenName;
extern bool SaveDlgOverwritePrompt;

// TempCount 0, the folder, the two scratch names, TempExt ".BMP".
void InitTempFiles();
// The private temporary folder of the process with a trailing "/"; when it
// cannot be made (a TMPDIR that is not there), the program's own folder.
std::string ScratchFolder();
// TempDir becomes the scratch folder.
void FindTempDir();
// TempDir + zeros + "t" + number + TempExt, the part before the extension
// padded with zeros to 8 characters ("000000t1").
std::string NextTempFileName();
// Deletes every temporary name handed out (with TempExt, ".BMP" and ".JPG");
// numbering starts again at 1.
void DeleteTempFiles();

// The file's extension, upper-cased, with its dot ("" when it has none).
std::string UpperFileExt(const std::string& fileName);
// The program's own folder with a trailing "/".
std::string ProgramDir();

// The shared dialogs: options for one use, and the name kept afterwards.
FileDialogOptions CreateSaveDlg();
void FreeSaveDlg(const std::optional<FileDialogResult>& result);
FileDialogOptions CreateOpenDlg();
void FreeOpenDlg(const std::optional<FileDialogResult>& result);

// Asks for a name and saves the bitmap: as JPEG (through ConvTempFile) when
// the name ends in ".jpg" in any case, else as BMP. Returns the chosen name,
// empty when cancelled. Nothing happens for a nil bitmap.
std::string SaveBitmapAs(const std::string& title, const TFrameBitmap* bitmap);
// The same without the dialog.
bool SaveBitmapToFile(const TFrameBitmap& bitmap, const std::string& fileName);

// Lets pending events run (three times in a row, repeatedly) until ms
// milliseconds have passed.
void Delay(int milliseconds);

}  // namespace suite
