#pragma once
// The frame list as files hold it, and the names it takes.
//
// A frame list file is plain text: one full image path a line, lines ended
// by CR LF (read with CR LF or LF), nothing else: no flips, no header. The
// same file is read by "Open file list" and by the builds from a file list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

// Dropped names longer than this are passed over.
constexpr std::size_t kMaxDroppedNameLength = 1999;

// Whether a dropped file goes into the frame list: a name shorter than 2000
// characters whose extension, in any case, is ".JPG", ".BMP" or ".TGA".
bool IsFrameImageName(const std::string& name);

// The lines of a frame list text, without their line ends (CR LF or LF); a
// last line without a line end counts when it is not empty.
std::vector<std::string> SplitFrameListText(std::string_view text);
// No frame list a person writes comes near this size; a larger file is not
// one and is refused before it is read.
constexpr std::uint64_t kMaxFrameListBytes = 64ull << 20;

// The lines of a frame list file, without their line ends. A file that is
// missing, cannot be read, is no regular file (a folder, a FIFO, a device, a
// socket) or is larger than kMaxFrameListBytes is refused at once, before
// anything is read, with an EFOpenError saying so and the system's reason:
// NAME + " does not exist. (No such file or directory)", "Unable to read " +
// NAME + " (Is a FIFO)". Throws EReadError when reading fails part way.
std::vector<std::string> ReadFrameListFile(const std::string& fileName);
// How a message names the file of one line of a frame list (a line it could
// not take: "Can't find " + FrameListLineName(name, 3)). The name is escaped
// as every file name in a message is (EscapedFileName: control bytes and
// bytes that are not UTF-8 as \xNN), so no byte of a list reaches a terminal
// or a message box raw. A name longer than kShownNameBytes bytes is shortened
// to its first and last kShownNameEndBytes bytes, "..." between them, and its
// length in bytes. Where the name as shown is not the line's text as it
// stands (escaped, shortened or empty), " (line N)" follows it, so the user
// can find the line: "\x1b[31mred.bmp (line 3)", "aaaa...zzzz (5100000 bytes,
// line 2)". lineNumber counts from 1; 0 names no line.
constexpr std::size_t kShownNameBytes = 300;
constexpr std::size_t kShownNameEndBytes = 120;
std::string FrameListLineName(std::string_view name, std::size_t lineNumber);

// Writes the paths in order, each ended by CR LF, replacing the file in one
// atomic save. Throws EFCreateError or EWriteError.
void WriteFrameListFile(const std::string& fileName, const std::vector<std::string>& items);

}  // namespace suite
