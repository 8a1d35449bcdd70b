/*
 * Holds the animator's decisions that work on plain values and file names. The text functions
 * share a comparison that ignores letter case and a lenient number reader, and they answer odd
 * input with the unchanged name or with 0 instead of an error. The functions that ask the system
 * for a folder give an empty text when that fails, and the shortening of file names takes an empty
 * program folder as a reason to leave the name whole.
 */
#include "terrain/animator/ViewerRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/base/InputFile.h"
#include "platform/base/Locations.h"
#include "platform/raster/DisplayFacts.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/ColourSchemes.h"
#include "terrain/core/EnhString.h"

namespace suite {

namespace {

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    // Without this test the start of the compared part would lie before the beginning of the text.
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) {
                          // tolower is defined for unsigned char values, so a negative char has to
                          // be converted first.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// The number the digits at the start of Text make (blanks before them
// skipped); 0 without digits.
int LeadingInteger(const char* text) {
    if (text == nullptr) return 0;
    while (*text == ' ') ++text;
    // Stops taking digits once the value reaches 100000000, so at most nine significant digits
    // count and the result fits an int: "12345678901" gives 123456789.
    long value = 0;
    while (*text >= '0' && *text <= '9' && value < 100000000) value = value * 10 + (*text++ - '0');
    return static_cast<int>(value);
}

}  // namespace

bool PictureNeedsBitmap(const TMapHeader& params) {
    return params.UseInternalOverlay != 0 || params.PlotOverlay != 0 ||
           params.ColourScheme == kSchemeBmpOverlay || params.AntiAlias != 0 || params.DrawAllActors != 0 ||
           params.Background == kBackgroundGenerated || params.Background == kBackgroundSky ||
           params.Background == kBackgroundSkyAndGround;
}

std::string WithPictureExtension(const std::string& fileName, bool metafile) {
    const std::string other = metafile ? ".bmp" : ".wmf";
    // "view.BMP" saved as a metafile becomes "view.wmf", while "view.png" and a bare "view" are
    // returned as they are.
    if (!EndsWithNoCase(fileName, other)) return fileName;
    return fileName.substr(0, fileName.size() - other.size()) + (metafile ? ".wmf" : ".bmp");
}

void ParsePrintBitmapSize(const std::string& text, int& width, int& height) {
    // NextToken works on a writable, terminated buffer, hence the copy. The second call passes
    // null to go on where the first stopped, so the width has to be read before the height. "800 x
    // 600." gives 800 and 600.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    width = LeadingInteger(NextToken(buffer.data(), 'x'));
    height = LeadingInteger(NextToken(nullptr, '.'));
}

std::string ProgramDirectory() {
    std::error_code ec;
    // On Linux this link names the running program's file. If it cannot be read the folder is
    // empty.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string ProgramRelativeName(const std::string& fileName) {
    return ProgramRelativeName(fileName, ProgramDirectory());
}

std::string ProgramRelativeName(const std::string& fileName, const std::string& programDirectory) {
    const std::filesystem::path name(fileName);
    if (programDirectory.empty() || !name.has_parent_path()) return fileName;
    // Brings both folders to one form before they are compared: "/opt/app/./" and "/opt/app" both
    // end as "/opt/app". The root keeps its single slash. The work is on the text alone, so
    // symbolic links are not followed.
    auto folderText = [](const std::filesystem::path& folder) {
        std::string text = folder.lexically_normal().string();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        return text;
    };
    const std::string folder = folderText(name.parent_path());
    const std::string program = folderText(programDirectory);
    // Equal length together with an equal ending means the whole texts match, letter case aside.
    if (folder.size() != program.size() || !EndsWithNoCase(folder, program)) return fileName;
    return name.filename().string();
}

bool FileReadable(const std::string& fileName) {
    // Opened as any input is (never waiting on a FIFO); only a regular file
    // can be read.
    return !fileName.empty() && InputFile(fileName).Ok();
}

int ScreenColourDepth() { return CurrentDisplayFacts().BitsPerPixel; }

std::string GetTempDir() {
    try {
        std::string dir = PrivateTempDir().string();
        if (dir.empty() || dir.back() != '/') dir += '/';
        return dir;
    } catch (const ESuiteError&) {
        // An empty text tells the caller that there is no private folder.
        return {};
    }
}

}  // namespace suite
