/*
 * Turns a camera path into script text and back, one section after another. Saving formats the
 * text in memory and writes it in one atomic step; loading parses the file's text from a string
 * stream. The reader goes through the sections in the order the writer puts them, and reading one
 * block of points also uses up the heading of the next, so the order of the calls matters. Values
 * go straight into the path as they are read, so an error part way leaves it partly filled.
 */
#include "terrain/animator/PathScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <sstream>

#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"
#include "terrain/animator/ScriptLines.h"
#include "terrain/core/EnhString.h"

namespace suite {

using script::AtEnd;
using script::Contains;
using script::ReadLine;
using script::SkipTo;

namespace {

constexpr const char* kEol = "\r\n";

// A type other than the two panoramas is written as Flight.
const char* TypeName(std::int32_t type) {
    switch (type) {
        case kPathOutPanorama: return "OutPanorama";
        case kPathInPanorama: return "InPanorama";
        default: return "Flight";
    }
}

// A decimal integer after leading blanks: an optional sign, then digits;
// reading stops at the first other character (no digits: 0).
int LeadingInteger(const char* token) {
    // A field missing from a line arrives as null and counts as 0.
    if (token == nullptr) return 0;
    while (*token == ' ') ++token;
    bool negative = false;
    if (*token == '-' || *token == '+') negative = *token++ == '-';
    long value = 0;
    while (*token >= '0' && *token <= '9') {
        // Stopping at 100000000 keeps the next step, at most 1000000009, within a 32-bit long,
        // however many digits follow.
        value = std::min(value * 10 + (*token++ - '0'), 100000000L);
    }
    return static_cast<int>(negative ? -value : value);
}

// The whole text as a decimal integer (blanks around it allowed), or
// nothing.
std::optional<int> WholeInteger(std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const char* begin = text.data();
    // std::from_chars accepts a minus sign but no plus, so a plus is stepped over first.
    if (*begin == '+') ++begin;
    int value = 0;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // Both an overflowing number and left-over characters fail, so "12x" gives nothing where
    // LeadingInteger would give 12.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads the point lines of a section up to the line containing End or the
// file's last line (which is not taken); Fields values each.
template <typename Take>
int ReadPointLines(std::istream& in, const char* end, int maxPoints, Take take) {
    int count = 0;
    std::string line;
    while (ReadLine(in, line)) {
        // The line containing end has been consumed by now, so the caller goes on with the first
        // line after that heading.
        if (Contains(line, end) || AtEnd(in)) break;
        // Tested before take runs, so the point number handed over stays within 1 to maxPoints.
        if (count >= maxPoints) throw EFileInvalid(kMsgTooManyControlPoints);
        // NextToken needs a writable C string. The zero fill supplies the terminator, provided the
        // line has at most kMaxLine characters.
        std::array<char, script::kMaxLine + 1> text{};
        std::memcpy(text.data(), line.data(), line.size());
        ++count;
        take(count, text.data());
    }
    return count;
}

// The up to 10 characters after Key in the next line.
std::string ParameterText(std::istream& in, const char* key) {
    // Just one line is read and no search is made, so the parameters must follow each other in the
    // order they are asked for.
    std::string line;
    if (!ReadLine(in, line)) throw EFileInvalid(kMsgBadParameters);
    const auto at = line.find(key);
    if (at == std::string::npos) throw EFileInvalid(kMsgBadParameters);
    return line.substr(at + std::strlen(key), 10);
}

int ParameterInteger(std::istream& in, const char* key) {
    const auto value = WholeInteger(ParameterText(in, key));
    if (!value) throw EFileInvalid(kMsgBadParameters);
    // Out-of-range numbers are limited rather than refused: 12000 becomes 9999 and -5 becomes 0,
    // while text that is no integer throws.
    return std::clamp(*value, 0, 9999);
}

}  // namespace

std::string FormatPathValue(double value) {
    char digits[64];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
    // A value too long for the buffer, such as 1e300, is written as zero. 12.5 becomes "12.5000"
    // with four blanks put in front.
    std::string text = ec == std::errc() ? std::string(digits, end) : std::string("0.0000");
    if (text.size() < 11) text.insert(0, 11 - text.size(), ' ');
    return text;
}

void WritePathScript(std::ostream& out, const TCameraPath& path) {
    out << "[Path Type]" << kEol << "PathType=" << TypeName(path.PathType) << kEol << "[Path Data]" << kEol;
    for (const TPathPoint& p : path.PathPoints) {
        out << FormatPathValue(p.X) << ',' << FormatPathValue(p.Y) << ',' << FormatPathValue(p.Z) << ','
            << FormatPathValue(p.TargetX) << ',' << FormatPathValue(p.TargetY) << kEol;
    }
    out << "[Control Points]" << kEol;
    // Control and view points are numbered from 1; element 0 is not written.
    for (int k = 1; k <= path.ControlCount; ++k) {
        const TPlanPoint& c = path.ControlPoints[static_cast<std::size_t>(k)];
        out << c.X << ',' << c.Y << ',' << c.H << kEol;
    }
    out << "[View Points]" << kEol;
    // Runs to the same ControlCount as the loop above, which gives the equal counts that
    // ReadPathScript insists on. The height is left out here because the reader takes it from the
    // control point.
    for (int k = 1; k <= path.ControlCount; ++k) {
        const TPlanPoint& v = path.ViewPoints[static_cast<std::size_t>(k)];
        out << v.X << ',' << v.Y << kEol;
    }
    out << "[Path Parameters]" << kEol << "Height=" << path.Height << kEol << "MinHeight=" << path.MinHeight << kEol
        << "Speed=" << path.Speed << kEol;
}

void WritePathScript(const std::string& fileName, const TCameraPath& path) {
    std::ostringstream text;
    // Without the classic locale a global one could put grouping marks into the integers, which
    // the reader would take as the end of a number.
    text.imbue(std::locale::classic());
    WritePathScript(text, path);
    AtomicSaveText(fileName, text.str());
}

void ReadPathScript(std::istream& in, TCameraPath& path) {
    // The computed points and curves belong to the old path, so they go before anything is read,
    // even if the script then proves invalid.
    path.PathPoints.clear();
    path.ControlCurve.clear();
    path.ViewCurve.clear();
    SkipTo(in, "[Path Type]", kMsgNoPathType);
    const std::string typeLine = SkipTo(in, "PathType", kMsgBadPathType);
    std::int32_t type;
    if (Contains(typeLine, "Flight")) {
        type = kPathFlight;
    } else if (Contains(typeLine, "OutPanorama")) {
        type = kPathOutPanorama;
    } else if (Contains(typeLine, "InPanorama")) {
        type = kPathInPanorama;
    } else {
        throw EFileInvalid(kMsgBadPathType);
    }
    // Set only once the name is recognised, so an unknown type throws before this call.
    path.SetPathType(type);
    // The data section must be present, but its lines are passed over without being parsed.
    SkipTo(in, "[Path Data]", kMsgEditorNoPathData);
    SkipTo(in, "[Control Points]", kMsgEditorNoControlPoints);
    ReadPointLines(in, "[View Points]", path.MaxPoints, [&](int k, char* text) {
        TPlanPoint& c = path.ControlPoints[static_cast<std::size_t>(k)];
        // The first NextToken call gets the line and the later ones null to continue in it, so the
        // fields must be read in this order. Clamping before the cast turns 40000 into 32767
        // instead of a wrapped negative number.
        c.X = static_cast<std::int16_t>(std::clamp(LeadingInteger(NextToken(text, ',')), -32768, 32767));
        c.Y = static_cast<std::int16_t>(std::clamp(LeadingInteger(NextToken(nullptr, ',')), -32768, 32767));
        c.H = static_cast<std::int16_t>(std::clamp(LeadingInteger(NextToken(nullptr, ',')), -32768, 32767));
        // Updated with each point, so it matches the points stored even if a later line throws.
        path.ControlCount = k;
    });
    const int views = ReadPointLines(in, "[Path Parameters]", path.MaxPoints, [&](int k, char* text) {
        TPlanPoint& v = path.ViewPoints[static_cast<std::size_t>(k)];
        v.X = static_cast<std::int16_t>(std::clamp(LeadingInteger(NextToken(text, ',')), -32768, 32767));
        v.Y = static_cast<std::int16_t>(std::clamp(LeadingInteger(NextToken(nullptr, ',')), -32768, 32767));
        // Relies on the control points having been read first.
        v.H = path.ControlPoints[static_cast<std::size_t>(k)].H;
    });
    if (views != path.ControlCount) throw EFileInvalid(kMsgViewPointCount);
    path.Height = ParameterInteger(in, "Height=");
    path.MinHeight = ParameterInteger(in, "MinHeight=");
    // Speed stays text: up to 10 characters with outer blanks removed, and no check that it is a
    // number. Nothing but blanks gives an empty string.
    std::string speed = ParameterText(in, "Speed=");
    const auto first = speed.find_first_not_of(' ');
    speed = first == std::string::npos ? std::string() : speed.substr(first, speed.find_last_not_of(' ') - first + 1);
    path.Speed = speed;
}

void ReadPathScript(const std::string& fileName, TCameraPath& path) {
    std::istringstream in(script::ReadScriptFile(fileName));
    ReadPathScript(in, path);
}

}  // namespace suite
