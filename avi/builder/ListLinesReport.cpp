#include "avi/builder/ListLinesReport.h"

#include <filesystem>

#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"

namespace suite {

namespace {

// A line as a message shows it: escaped, and when very long its start and
// end with its length between.
std::string ShownLine(const std::string& line) {
    constexpr std::size_t kLongest = 200, kKept = 80;
    if (line.size() <= kLongest) return EscapedFileName(line);
    return EscapedFileName(line.substr(0, kKept)) + "... (" + std::to_string(line.size()) + " bytes) ..." +
           EscapedFileName(line.substr(line.size() - kKept));
}

}  // namespace

std::string ListLineReason(const std::string& line) {
    std::error_code error;
    if (!line.empty() && std::filesystem::exists(line, error))
        return "Unable to load " + ShownLine(line) + ReasonSuffix(ReadFailureReason(line));
    return "Can't find " + ShownLine(line);
}

std::string LinesNotTakenReport(const std::string& listFile, const std::vector<TListLineNotTaken>& lines) {
    if (lines.empty()) return {};
    const std::size_t count = lines.size();
    std::string text = std::to_string(count) + (count == 1 ? " line of " : " lines of ") + EscapedFileName(listFile) +
                       (count == 1 ? " was" : " were") + " not added:";
    for (std::size_t i = 0; i < count && i < kNamedListLines; ++i)
        text += "\nline " + std::to_string(lines[i].Number) + ": " + ListLineReason(lines[i].Line);
    if (count > kNamedListLines) text += "\nand " + std::to_string(count - kNamedListLines) + " more.";
    return text;
}

}  // namespace suite
