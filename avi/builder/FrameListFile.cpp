#include "avi/builder/FrameListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "avi/builder/Tempimg.h"
#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"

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

// Closes the descriptor on every way out.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

[[noreturn]] void Refuse(const std::string& fileName, const std::string& why) {
    throw EFOpenError("Unable to read " + fileName + ReasonSuffix(why));
}

}  // namespace

std::vector<std::string> ReadFrameListFile(const std::string& fileName) {
    // Opened without waiting, so that a FIFO nobody writes to is refused
    // instead of holding the program; only a regular file is read.
    OpenFile file{::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        const int error = errno;
        if (error == ENOENT) throw EFOpenError(fileName + " does not exist." + ReasonSuffix(std::strerror(error)));
        Refuse(fileName, ReadFailureReason(fileName));
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) Refuse(fileName, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) Refuse(fileName, ReadFailureReason(fileName));
    const std::string tooLarge =
        "it is larger than the " + std::to_string(kMaxFrameListBytes >> 20) + " MB a frame list may hold";
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFrameListBytes) Refuse(fileName, tooLarge);
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EReadError("Unable to read " + fileName + ReasonSuffix(std::strerror(errno)));
        if (got == 0) break;
        // A file that grows while it is read is bounded all the same.
        if (text.size() + static_cast<std::size_t>(got) > kMaxFrameListBytes) Refuse(fileName, tooLarge);
        text.append(block, static_cast<std::size_t>(got));
    }
    return SplitFrameListText(text);
}

namespace {

// Whether the byte starts a character (is no UTF-8 continuation byte).
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::string FrameListLineName(std::string_view name, std::size_t lineNumber) {
    std::string shown;
    std::string notes;
    if (name.size() > kShownNameBytes) {
        // The cuts move to the nearest character start (at most three bytes),
        // so that a UTF-8 name keeps its letters on both sides of the "...".
        std::size_t head = kShownNameEndBytes;
        for (int k = 0; k < 3 && head > 0 && !StartsCharacter(name[head]); ++k) --head;
        std::size_t tail = name.size() - kShownNameEndBytes;
        for (int k = 0; k < 3 && tail < name.size() && !StartsCharacter(name[tail]); ++k) ++tail;
        shown = EscapedFileName(name.substr(0, head)) + "..." + EscapedFileName(name.substr(tail));
        notes = std::to_string(name.size()) + " bytes";
    } else {
        shown = EscapedFileName(name);
    }
    if (lineNumber > 0 && (shown.empty() || shown != name)) {
        notes += (notes.empty() ? "line " : ", line ") + std::to_string(lineNumber);
    }
    return notes.empty() ? shown : shown + (shown.empty() ? "(" : " (") + notes + ")";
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
