/*
 * Builds and reads file-drop blocks: a header whose first four bytes give the offset of the names,
 * then the names, each ended by a zero byte, then one more zero that ends the list. MakeDropFiles
 * writes this layout. DragQueryFileA reads it through FindName, which walks from the first name on
 * each call and keeps within the block's size.
 */
#include "platform/shell/DropFiles.h"

#include <algorithm>
#include <cstring>

namespace suite {

namespace {

void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Where name index starts and how long it is, inside the block's bounds.
struct NameSpan {
    const char* start = nullptr;
    std::size_t length = 0;
};

// Walks the list; with index 0xFFFFFFFF counts the names instead.
bool FindName(HDROP drop, std::uint32_t index, NameSpan* span, std::uint32_t* count) {
    const std::uint8_t* bytes = GlobalLock(drop);
    const std::size_t size = GlobalSize(drop);
    if (!bytes || size < kDropFilesHeaderSize) return false;
    const std::uint32_t offset = GetU32(bytes);
    const bool wide = GetU32(bytes + 16) != 0;
    if (wide || offset < kDropFilesHeaderSize || offset >= size) return false;
    std::size_t pos = offset;
    std::uint32_t n = 0;
    // An empty name ends the list, and so does the end of the block.
    while (pos < size && bytes[pos] != 0) {
        const auto* begin = bytes + pos;
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(begin, 0, size - pos));
        // A last name without its zero runs to the end of the block; pos then lands past size and
        // the loop stops.
        const std::size_t length = end ? static_cast<std::size_t>(end - begin) : size - pos;
        if (n == index) {
            span->start = reinterpret_cast<const char*>(begin);
            span->length = length;
            return true;
        }
        ++n;
        pos += length + 1;
    }
    if (count) *count = n;
    return false;
}

}  // namespace

HDROP MakeDropFiles(const std::vector<std::string>& paths) {
    // The extra byte is the closing zero: "/a" and "/bc" need 3 + 4 + 1 bytes after the header.
    std::size_t bytes = kDropFilesHeaderSize + 1;
    for (const std::string& p : paths) {
        // An empty path would end the list early, and an embedded zero would split one path in
        // two.
        if (p.empty() || p.find('\0') != std::string::npos) return nullptr;
        bytes += p.size() + 1;
    }
    HDROP drop = GlobalAlloc(bytes);
    if (!drop) return nullptr;
    std::uint8_t* out = GlobalLock(drop);
    PutU32(out, kDropFilesHeaderSize);  // point, non-client and wide flags stay 0
    std::size_t pos = kDropFilesHeaderSize;
    for (const std::string& p : paths) {
        std::memcpy(out + pos, p.data(), p.size());
        // The byte stepped over is the terminator, already zero because GlobalAlloc clears the
        // block.
        pos += p.size() + 1;
    }
    return drop;
}

std::uint32_t DragQueryFileA(HDROP drop, std::uint32_t index, char* buffer, std::uint32_t size) {
    NameSpan span;
    if (index == 0xFFFFFFFFu) {
        std::uint32_t count = 0;
        FindName(drop, index, &span, &count);
        return count;
    }
    if (!FindName(drop, index, &span, nullptr)) return 0;
    const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(span.length, 0xFFFFFFFEu));
    if (!buffer || size == 0) return length;
    // One byte is kept for the terminator: a 10-byte name with size 8 copies and returns 7.
    const std::uint32_t copied = std::min(length, size - 1);
    std::memcpy(buffer, span.start, copied);
    buffer[copied] = '\0';
    return copied;
}

}  // namespace suite
