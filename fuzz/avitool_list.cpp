// The lines of avitool build's list (NAME, or NAME TAB FLIPS), split as the
// list file reader splits them: what a line gives is an absolute name (taken
// from the list's folder) with flips from 1 to 2147483647, and that name and
// those flips written back as a line read the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "avi/builder/FrameListFile.h"
#include "tools/avitool/ListLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path folder = "/list";
    long long defaultFlips = 1;
    for (const std::string& line : suite::SplitFrameListText(text)) {
        defaultFlips = defaultFlips == 1 ? 0x7FFFFFFF : 1;
        std::string name;
        long long flips = 0;
        switch (suite::ParseListLine(line, folder, defaultFlips, name, flips)) {
        case suite::TListLine::Blank:
            if (line.find_first_not_of(" \t") != std::string::npos) std::abort();
            break;
        case suite::TListLine::BadFlips:
            if (line.find('\t') == std::string::npos) std::abort();
            break;
        case suite::TListLine::Image: {
            if (flips < 1 || flips > 0x7FFFFFFF || name.empty() || name.front() != '/') std::abort();
            std::string again;
            long long flipsAgain = 0;
            if (suite::ParseListLine(name + "\t" + std::to_string(flips), folder, defaultFlips, again, flipsAgain) !=
                    suite::TListLine::Image ||
                again != name || flipsAgain != flips)
                std::abort();
            break;
        }
        }
    }
    return 0;
}
