#include "avi/builder/FrameListFile.h"

#include <cstdint>

#include "avi/builder/Tempimg.h"
#include "platform/base/AtomicSave.h"
#include "platform/base/Stream.h"

namespace suite {

bool IsFrameImageName(const std::string& name) {
    if (name.size() > kMaxDroppedNameLength) return false;
    const std::string ext = UpperFileExt(name);
    return ext == ".JPG" || ext == ".BMP" || ext == ".TGA";
}

std::vector<std::string> SplitFrameListText(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (end != std::string_view::npos || !line.empty()) lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string> ReadFrameListFile(const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(fileName);
    return SplitFrameListText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteFrameListFile(const std::string& fileName, const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += item;
        text += "\r\n";
    }
    AtomicSaveText(fileName, text);
}

}  // namespace suite
