/*
 * Swaps a file name's extension by comparing where the last slash and the last dot stand.
 */
#include "shellext/PathNames.h"

namespace suite {

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
    const std::size_t nameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    const std::size_t dot = path.find_last_of('.');
    // A dot before nameStart belongs to a folder: "/a.b/pic" with "bmp" gives "/a.b/pic.bmp".
    if (dot == std::string::npos || dot < nameStart)
        return extension.empty() ? path : path + "." + extension;
    if (extension.empty()) return path.substr(0, dot);
    return path.substr(0, dot + 1) + extension;
}

}  // namespace suite
