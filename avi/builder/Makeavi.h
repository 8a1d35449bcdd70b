#pragma once
// The build loops: a list of still images becomes an AVI. Each loop loads
// the first image that exists, conforms it to the target depth and size,
// opens a TWriteVideo with it, then loads, conforms, re-palettes and writes
// every image in turn, holding each for its number of flips; progress goes
// to the build's status controls, the cancel flag is polled after every
// frame, and a sound track is copied at the end.
//
// The loops take the frame list, the selection and the flips as data, so
// they run with or without a window. The state a build shares with the main
// window (the image object and the cancel flag) lives in a TBuildContext the
// window owns.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "avi/builder/Aviunit.h"
#include "avi/builder/BuildStatus.h"
#include "avi/builder/Dibobj.h"
#include "avi/builder/IntList.h"

namespace suite {

// Sample positions are 32-bit signed numbers in an AVI stream; a build that
// would hold frames past the last one stops with an error.
constexpr std::int64_t kAviLengthLimit = 0x7FFFFFFF;

struct TBuildContext {
    // The build's image object; the main window sets its effect before a build.
    TDIBObject WorkDIB;
    // Cleared at the start of every build; set by the main window's Cancel,
    // by a cancelled compression dialog and by the loops' own failures.
    bool BuildCancelled = false;
    // Called after every written frame: the main window processes pending
    // events here (so Cancel and repainting work).
    std::function<void()> ProcessMessages;
    // What the last build left: whether it made an AVI (the target then holds
    // it), and how many images or holds it could not write as asked (missing
    // or unreadable files, failed writes or palette changes, a hold past the
    // length limit).
    bool AviMade = false;
    std::int64_t NotWritten = 0;
    // The files of the first few of those, in build order.
    std::vector<std::string> NotWrittenNames;
    // The image the build was loading last (the one a JPEG library abort
    // ended it at).
    std::string LastImage;
    // The list file the frame names were read from, when the caller read
    // one (avitool build): a target that is this file is refused like one
    // that is an image or the sound file of the build.
    std::string ListFile;
    // The line of that list file each name came from, so that a message can
    // name the line (the list file may hold blank lines that are no names).
    // Without it the names are numbered as the items of the list, from 1.
    std::vector<std::size_t> ListLines;
};

// How many files a report of images not written names.
constexpr std::size_t kNamedNotWritten = 5;

// The message that ends a build which made an AVI but could not write every
// image or hold as asked: how many, and the first few files. Empty when
// nothing was left out.
std::string NotWrittenReport(const TBuildContext& context, const std::string& target);
// The message that ends a build stopped by the JPEG library's abort.
std::string JpegAbortReport(const TBuildContext& context);

// The frame list as the main window hands it over: one file name an item,
// and which items are selected (absent entries are not selected).
struct TFrameSelection {
    std::vector<std::string> Items;
    std::vector<bool> Selected;
    bool IsSelected(std::size_t i) const { return i < Selected.size() && Selected[i]; }
};

// Bracket the program's use of the AVI layer; called once when the main
// window opens and once when it closes.
void InitAVIFile();
void DoneAVIFile();
bool AVIFileInitialized();

// Makes a flips list refuse values below 1 (EOutOfRange on Put and Insert).
void LimitFlips(TIntegerList& flips);

// True when the name is that of an existing file (never for a name holding a
// NUL byte, which the system would cut short).
bool ImageFileExists(const std::string& name);

// The first item that names an existing file: its index and name (0 and ""
// when there is none). True only for an index above 0: callers test item 0
// themselves first.
bool FindFirstImage(const std::vector<std::string>& names, int& index, std::string& name);
// From the given index on, the first selected item that names an existing
// file; true when one was found.
bool FindFirstSelectedImage(const TFrameSelection& list, int& index, std::string& name);
// Takes the lines of a list file from line `next` on until one names an
// existing file (true) or they end (false); name is the last line taken and
// next the line after it.
bool ReadNextImageName(const std::vector<std::string>& lines, std::size_t& next, std::string& name);

// Loads one frame into the image object and conforms it to the options'
// depth and size; when Width or Height is 0 both are taken from this frame.
// False when the image cannot be loaded. The JPEG library's silent abort
// (EJpegAbort) passes through.
bool LoadFrame(const std::string& fileName, TDIBObject& image, TAVIOptions& options);

// Each item of the list, held for flips[i] frames. The options are the main
// window's record; a size of 0 x 0 means "the first frame's" for this build.
void BuildFromList(TBuildContext& context, const std::string& target, const std::vector<std::string>& list,
                   const TBuildStatus& status, const TIntegerList& flips, const TAVIOptions& options);
// Only the selected items.
void BuildFromSelection(TBuildContext& context, const std::string& target, const TFrameSelection& list,
                        const TBuildStatus& status, const TIntegerList& flips, const TAVIOptions& options);
// The lines of a text file naming images, one flip each.
void BuildFromFileList(TBuildContext& context, const std::string& target, const std::string& listFile,
                       const TBuildStatus& status, const TAVIOptions& options);

}  // namespace suite
