#pragma once
// What a build says of an image it cannot take, and "Open file list" of the
// lines of a frame list that it did not add: each with its line number where
// the name alone does not show it, and why.
#include <cstdint>
#include <string>
#include <vector>

namespace suite {

// A line of a frame list that names no file that can be added.
struct TListLineNotTaken {
    std::int64_t Number = 0;  // 1 for the first line
    std::string Line;         // as read, without its line end
};

// How many lines a report names; the rest are counted.
constexpr std::size_t kNamedListLines = 10;

// Why the line is not taken, in the builds' words, the name as
// FrameListLineName gives it (with the line number where the name shown is
// not the line as it stands): "Can't find NAME", or, for a name that is
// there but no regular file, "Unable to load NAME (Is a directory)".
std::string ListLineReason(const std::string& line, std::int64_t number);

// What is said of a file given as a frame list that is no text at all (a
// sound file, a picture): no line of it names an image file and it holds a
// NUL byte.
std::string NoFrameListText(const std::string& listFile);

// The message after reading listFile: how many of its lines were not added,
// the first kNamedListLines of them with their reasons, and how many more.
// Blank lines are no entries and are not in the list. A file of which no
// line was added and which holds a NUL byte is no text at all (a sound file,
// a picture): that is said instead of its lines. Empty when every line was
// added.
std::string LinesNotTakenReport(const std::string& listFile, const std::vector<TListLineNotTaken>& lines,
                                std::size_t added);

}  // namespace suite
