#include "avi/builder/FrameListFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "avi/builder/Tempimg.h"
#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"
#include "platform/base/FileReason.h"
#include "platform/base/InputFile.h"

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

namespace {

[[noreturn]] void Refuse(const std::string& fileName, const std::string& why) {
    throw EFOpenError("Unable to read " + fileName + ReasonSuffix(why));
}

}  // namespace

std::vector<std::string> ReadFrameListFile(const std::string& fileName) {
    // Only a regular file is read, and opening it never waits.
    InputFile file(fileName);
    if (!file.Ok()) {
        if (file.Error() == ENOENT) throw EFOpenError(fileName + " does not exist." + ReasonSuffix(file.Reason()));
        Refuse(fileName, file.Reason());
    }
    const std::string tooLarge =
        "it is larger than the " + std::to_string(kMaxFrameListBytes >> 20) + " MB a frame list may hold";
    if (file.Size() > kMaxFrameListBytes) Refuse(fileName, tooLarge);
    std::string text;
    const int error = file.ReadAll(text, kMaxFrameListBytes);
    if (error == EFBIG) Refuse(fileName, tooLarge);
    if (error != 0) throw EReadError("Unable to read " + fileName + ReasonSuffix(std::strerror(error)));
    return SplitFrameListText(text);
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
