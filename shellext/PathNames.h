#pragma once
// Building output file names from an image's path.
#include <string>

namespace suite {

// The path with its extension replaced: everything after the last "." of the
// file name becomes extension; an empty extension removes the dot as well. A
// name without a dot gets "." and the extension appended (nothing when the
// extension is empty). Dots in folder names are not extensions.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

}  // namespace suite
