#pragma once
// One line of avitool build's list: an image name, optionally followed by a
// tab and the frame's flips.
#include <filesystem>
#include <string>

namespace suite {

enum class TListLine {
    Blank,     // spaces and tabs only: names no image
    Image,     // an image and its flips
    BadFlips,  // what follows the last tab is no whole number from 1 to 2147483647
};

// Reads a line: the flips follow its last tab (defaultFlips when it has
// none); a relative name is taken from folder.
TListLine ParseListLine(const std::string& line, const std::filesystem::path& folder, long long defaultFlips,
                        std::string& name, long long& flips);

}  // namespace suite
