#pragma once
// The file-drop format: a global memory block that starts with a 20-byte
// header (offset of the file list, drop point, non-client flag, wide flag,
// little-endian) followed by the file names, each ending in a zero byte, and
// one more zero byte after the last. Names here are 8-bit (UTF-8) strings.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/shell/DataObject.h"

namespace suite {

using HDROP = HGLOBAL;

constexpr std::uint32_t kDropFilesHeaderSize = 20;

// A block listing the paths in order; null when it cannot be made or a path
// holds a zero byte.
HDROP MakeDropFiles(const std::vector<std::string>& paths);

// index 0xFFFFFFFF: the number of files. buffer null (or size 0): the length
// of name index without its terminating zero. Otherwise copies at most
// size - 1 characters and a terminating zero and returns the characters
// copied. 0 for an index past the end or a malformed block: every read stays
// inside the block.
std::uint32_t DragQueryFileA(HDROP drop, std::uint32_t index, char* buffer, std::uint32_t size);

}  // namespace suite
