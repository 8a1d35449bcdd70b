/*
 * Splits a list line at its last tab and checks the flips before name is set, so a bad line leaves
 * name as it was.
 */
#include "tools/avitool/ListLine.h"

#include "tools/avitool/Options.h"

namespace suite {

TListLine ParseListLine(const std::string& line, const std::filesystem::path& folder, long long defaultFlips,
                        std::string& name, long long& flips) {
    if (line.find_first_not_of(" \t") == std::string::npos) return TListLine::Blank;
    flips = defaultFlips;
    std::string image = line;
    // Searching from the end lets a name hold tabs: "a<tab>b.bmp<tab>3" gives 3 flips.
    const std::size_t tab = line.rfind('\t');
    if (tab != std::string::npos) {
        if (!ParseNumber(line.substr(tab + 1), 1, 0x7FFFFFFF, flips)) return TListLine::BadFlips;
        image.erase(tab);
    }
    std::filesystem::path path(image);
    if (path.is_relative()) path = folder / path;
    name = path.string();
    return TListLine::Image;
}

}  // namespace suite
