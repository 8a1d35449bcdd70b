#pragma once
// Reading the lines of an animation script: CR LF or LF line ends, lines
// kept to 255 characters, sections found by the text a line contains.
#include <cerrno>
#include <cstring>
#include <istream>
#include <string>

#include "platform/base/Errors.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"
#include "platform/base/InputFile.h"

namespace suite::script {

constexpr std::size_t kMaxLine = 255;
// The most a script file may hold: a path of 721 points with its control
// points and parameters, in lines of 255 characters, is well below it.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;

// The bytes of a script file. Only a regular file is read, never waiting, and
// no more than a script may hold; anything else is EFOpenError "Cannot open
// file NAME (reason)".
inline std::string ReadScriptFile(const std::string& fileName) {
    InputFile file(fileName);
    std::string bytes;
    std::string reason = file.Reason();
    if (file.Ok()) {
        const int error = file.ReadAll(bytes, kMaxScriptBytes);
        if (error == 0) return bytes;
        reason = error == EFBIG ? "it is larger than the 1 MB a script may hold" : std::strerror(error);
    }
    throw EFOpenError("Cannot open file " + EscapedFileName(fileName) + ReasonSuffix(reason));
}

// Reads the next line; false at the end of the file.
inline bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    return true;
}

// True when nothing follows the line just read.
inline bool AtEnd(std::istream& in) { return in.peek() == std::char_traits<char>::eof(); }

inline bool Contains(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

// Skips lines up to one that contains Text; EFileInvalid(error) when the
// file ends first.
inline std::string SkipTo(std::istream& in, const char* text, const std::string& error) {
    std::string line;
    while (ReadLine(in, line)) {
        if (Contains(line, text)) return line;
    }
    throw EFileInvalid(error);
}

}  // namespace suite::script
