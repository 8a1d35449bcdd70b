#include "avi/builder/ListLinesReport.h"

#include <algorithm>
#include <filesystem>

#include "avi/builder/FrameListFile.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"

namespace suite {

std::string ListLineReason(const std::string& line, std::int64_t number) {
    // No file name holds a NUL byte (the system would see only the part
    // before it).
    const std::string shown = FrameListLineName(line, static_cast<std::size_t>(number));
    std::error_code error;
    if (!line.empty() && line.find('\0') == std::string::npos && std::filesystem::exists(line, error))
        return "Unable to load " + shown + ReasonSuffix(ReadFailureReason(line));
    return "Can't find " + shown;
}

std::string NoFrameListText(const std::string& listFile) {
    return EscapedFileName(listFile) +
           " is no frame list: it is not text (it holds NUL bytes), so none of its lines names an image file. "
           "A frame list holds one image file name a line.";
}

std::string LinesNotTakenReport(const std::string& listFile, const std::vector<TListLineNotTaken>& lines,
                                std::size_t added) {
    if (lines.empty()) return {};
    const std::size_t count = lines.size();
    const bool binary = std::any_of(lines.begin(), lines.end(),
                                    [](const TListLineNotTaken& l) { return l.Line.find('\0') != std::string::npos; });
    if (added == 0 && binary) return NoFrameListText(listFile);
    std::string text = std::to_string(count) + (count == 1 ? " line of " : " lines of ") + EscapedFileName(listFile) +
                       (count == 1 ? " was" : " were") + " not added:";
    for (std::size_t i = 0; i < count && i < kNamedListLines; ++i) text += "\n" + ListLineReason(lines[i].Line, lines[i].Number);
    if (count > kNamedListLines) text += "\nand " + std::to_string(count - kNamedListLines) + " more.";
    return text;
}

}  // namespace suite
