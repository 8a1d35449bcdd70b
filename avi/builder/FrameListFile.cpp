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

std::vector<std::string> ReadFrameListFile(const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(fileName);
    std::vector<std::string> lines;
    std::string line;
    for (std::uint8_t byte : bytes) {
        if (byte == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(static_cast<char>(byte));
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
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
