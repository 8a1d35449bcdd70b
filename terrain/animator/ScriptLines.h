#pragma once
// Reading the lines of an animation script: CR LF or LF line ends, lines
// kept to 255 characters, sections found by the text a line contains.
#include <istream>
#include <string>

#include "platform/base/Errors.h"

namespace suite::script {

constexpr std::size_t kMaxLine = 255;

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
