/*
 * Parses text into grid samples, one point a line, and checks number formats. ReadGridSamples
 * loads the whole file and hands it to ParseGridSamples, which cuts off lines and takes three
 * numbers from each. Failures come back as false with a message; the samples parsed before the bad
 * line stay in the vector.
 */
#include "platform/gridding/GridFiles.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace suite {

namespace {

// Counting '\r' as blank lets lines ending in CR LF parse.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads one number at the start of the view (after blanks) and moves past it.
bool TakeNumber(std::string_view& line, double& value) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (start == i || i - start > 64) return false;
    std::string token(line.substr(start, i - start));
    char* end = nullptr;
    errno = 0;
    value = std::strtod(token.c_str(), &end);
    // strtod must use up the whole token, so "1.5x" fails; "nan" and "inf" parse but are not
    // finite.
    if (end != token.c_str() + token.size() || errno == ERANGE || !std::isfinite(value)) return false;
    line.remove_prefix(i);
    return true;
}

}  // namespace

bool ParseGridSamples(std::string_view text, std::vector<GridSample>& samples, std::string& error) {
    samples.clear();
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines count too, so the number in the message matches the file.
        ++lineNumber;
        std::size_t first = 0;
        while (first < line.size() && IsBlank(line[first])) ++first;
        if (first == line.size()) continue;
        GridSample s;
        // Stops at the first failure; text after the third number is not looked at.
        if (!TakeNumber(line, s.x) || !TakeNumber(line, s.y) || !TakeNumber(line, s.z)) {
            error = "Bad data in line " + std::to_string(lineNumber) + " of the input file";
            return false;
        }
        if (samples.size() >= kMaxGridSamples) {
            error = "Too many data points in the input file";
            return false;
        }
        samples.push_back(s);
    }
    return true;
}

bool ReadGridSamples(const std::string& path, std::vector<GridSample>& samples, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot open the input file";
        return false;
    }
    std::ostringstream text;
    // An empty file sets failbit on text, not on in, so it yields no points and true.
    text << in.rdbuf();
    if (in.bad()) {
        error = "Cannot read the input file";
        return false;
    }
    return ParseGridSamples(text.str(), samples, error);
}

bool IsNumberFormat(const std::string& format) {
    // The whole string must match: "%8.3f" passes, while "%s", "%*f" and "%f %f" would make printf
    // expect other arguments and are refused.
    static const std::regex pattern("%[-+ 0#]*[0-9]{0,3}(\\.[0-9]{1,2})?[fFeEgG]");
    return std::regex_match(format, pattern);
}

}  // namespace suite
