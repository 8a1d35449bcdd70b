/*
 * Reads a script in one forward pass: the type section, the type line, the data section, then one
 * point a line until the control-point heading, so the sections must come in that order. The path
 * is filled in place while reading, and the overload taking a file name only wraps the file's text
 * in a stream.
 */
#include "terrain/animator/AnimationScript.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/base/Errors.h"
#include "terrain/animator/ScriptLines.h"
#include "terrain/core/EnhString.h"

namespace suite {

using script::AtEnd;
using script::Contains;
using script::kMaxLine;
using script::ReadLine;
using script::SkipTo;

namespace {

// A decimal number with blanks before it (and after it); anything else,
// a missing token included, reads as 0.
double ReadNumber(const char* token) {
    if (token == nullptr) return 0;
    const char* first = token;
    while (*first == ' ' || *first == '\t') ++first;
    const char* last = first + std::strlen(first);
    while (last > first && std::isspace(static_cast<unsigned char>(last[-1]))) --last;
    double value = 0;
    // from_chars stops at the first character it cannot use, so 12.5 is read but 12m fails the end
    // test and gives 0. It also accepts inf and nan, which the last test turns into 0.
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value)) return 0;
    return value;
}

}  // namespace

void ReadAnimationScript(std::istream& in, TAnimationPath& path) {
    path.PathCount = 0;
    SkipTo(in, "[Path Type]", kMsgNoPathType);
    const std::string typeLine = SkipTo(in, "PathType", kMsgBadPathType);
    if (Contains(typeLine, "Flight")) {
        path.PathType = kPathFlight;
    } else if (Contains(typeLine, "OutPanorama")) {
        path.PathType = kPathOutPanorama;
    } else if (Contains(typeLine, "InPanorama")) {
        path.PathType = kPathInPanorama;
    } else {
        throw EFileInvalid(kMsgBadPathType);
    }
    SkipTo(in, "[Path Data]", kMsgNoPathData);
    std::string line;
    for (;;) {
        if (!ReadLine(in, line) || AtEnd(in)) throw EFileInvalid(kMsgNoControlPoints);
        if (Contains(line, "[Control Points]")) break;
        // Tested after the heading, so 721 points followed by the heading pass, while a 722nd
        // point throws before it is stored.
        if (path.PathCount >= kMaxPathPoints) throw EFileInvalid(kMsgTooManyPathPoints);
        // Zero-filled and one longer than kMaxLine, so a line of up to kMaxLine characters stays
        // terminated. The later NextToken calls pass null to go on in this buffer.
        std::array<char, kMaxLine + 1> text{};
        std::memcpy(text.data(), line.data(), line.size());
        TPathPoint& p = path.Points[static_cast<std::size_t>(path.PathCount)];
        p.X = ReadNumber(NextToken(text.data(), ','));
        p.Y = ReadNumber(NextToken(nullptr, ','));
        p.Z = ReadNumber(NextToken(nullptr, ','));
        p.TargetX = ReadNumber(NextToken(nullptr, ','));
        p.TargetY = ReadNumber(NextToken(nullptr, ','));
        ++path.PathCount;
    }
    // Turns the number of points into the last index: three points leave 2.
    --path.PathCount;
}

void ReadAnimationScript(const std::string& fileName, TAnimationPath& path) {
    std::istringstream in(script::ReadScriptFile(fileName));
    ReadAnimationScript(in, path);
}

}  // namespace suite
