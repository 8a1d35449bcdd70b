// The extension library as the file manager sees it, through the host
// program: what the library exports, the menus it builds for each kind of
// selection (compared with the golden texts in golden/), and the popup on a
// real display under Xvfb.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/shell/ShellTestSupport.h"

namespace {

using suite::Quote;
using suite::ShellOutput;
namespace fs = std::filesystem;

const fs::path kSource = SUITE_SOURCE_DIR;
const fs::path kHostDir = fs::path(SUITE_BINARY_DIR) / "programs/oblimar32-host";
const fs::path kHost = kHostDir / "oblimar32-host";
const fs::path kLibrary = kHostDir / "liboblimar32.so";

TEST(HostProgram, TheLibraryExportsOnlyTheTwoEntryPoints) {
    ASSERT_TRUE(fs::exists(kLibrary)) << kLibrary;
    int status = -1;
    std::istringstream lines(ShellOutput("nm -D --defined-only " + Quote(kLibrary), &status));
    ASSERT_EQ(status, 0) << "nm (binutils) is needed";
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);)
        if (const auto space = line.rfind(' '); space != std::string::npos) names.insert(line.substr(space + 1));
    EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject"}));
}

TEST(HostProgram, MenusMatchTheGoldenTexts) {
    const fs::path imaging = kSource / "tests/fixtures/imaging";
    const fs::path jpeg = kSource / "tests/fixtures/shell/photo-640x480.jpg";
    struct Row {
        const char* golden;
        std::string files;
    };
    const Row rows[] = {
        {"bmp-24bit", Quote(imaging / "bmp-rgb24.bmp")},
        {"jpeg-640x480", Quote(jpeg)},
        {"bmp-1bit", Quote(imaging / "bmp-mono1.bmp")},
        {"damaged-header", Quote(imaging / "bad-bmp-signature.bmp")},
        {"two-files", Quote(jpeg) + " " + Quote(imaging / "bmp-rgb24.bmp")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.golden);
        std::ifstream in(kSource / "tests/shell/golden" / (std::string(row.golden) + ".txt"));
        ASSERT_TRUE(in) << row.golden;
        const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int status = -1;
        const std::string out =
            ShellOutput("QT_QPA_PLATFORM=offscreen " + Quote(kHost) + " --print-menu " + row.files + " 2>/dev/null", &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, golden);
    }
}

TEST(HostProgram, ShowsThePreviewPopupOnARealDisplay) {
    const fs::path shot = fs::temp_directory_path() / ("oblimar32-popup-" + std::to_string(::getpid()) + ".png");
    int status = -1;
    const std::string out = ShellOutput(Quote(kSource / "tests/with-xvfb.sh") + " -s '-screen 0 800x600x24' " + Quote(kSource / "tests/shell/popup-under-xvfb.sh") +
                                    " " + Quote(kHost) + " " + Quote(kSource / "tests/fixtures/shell/photo-640x480.jpg") +
                                    " " + Quote(shot) + " 2>&1",
                                &status);
    ASSERT_EQ(status, 0) << out;
    // Closed without a choice; everything released.
    EXPECT_EQ(out.find("InvokeCommand"), std::string::npos) << out;
    EXPECT_NE(out.find("DllCanUnloadNow: S_OK"), std::string::npos) << out;
    // The popup opens at the pointer, the middle of the screen; the preview
    // (blue at its top left, yellow at its bottom right) is its first item.
    // ImageMagick reads the screenshot back.
    const std::string colours =
        ShellOutput("convert-im6.q16 " + Quote(shot) + " -crop 200x120+400+300 +repage -format '%k' info:");
    EXPECT_GT(std::stoi(colours.empty() ? "0" : colours), 500) << "no picture in the popup";
    fs::remove(shot);
}

}  // namespace
