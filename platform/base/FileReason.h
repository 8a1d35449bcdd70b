#pragma once
// The system's reason why a file cannot be read, in its own words ("No such
// file or directory", "Permission denied", "Is a directory"), for the
// messages that report it after the program's own words. Empty when the
// system sees nothing wrong (the trouble is then in the file's contents).
#include <string>

namespace suite {

// A file that opens but is no regular file cannot be read as one either: a
// FIFO, a device or a socket is named as what it is ("Is a FIFO").
std::string ReadFailureReason(const std::string& path);

// " (reason)" for a message, or nothing when there is no reason to give.
std::string ReasonSuffix(const std::string& reason);

}  // namespace suite
