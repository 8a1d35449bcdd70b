// The extension library as the file manager sees it, through the host
// program: what the library exports, the menus it builds for each kind of
// selection (compared with the golden texts in golden/), and the popup on a
// real display under Xvfb.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/base/IniFile.h"
#include "platform/base/Stream.h"
#include "platform/raster/DibSection.h"
#include "shellext/imaging/ImageDocument.h"
#include "tests/ScratchFolder.h"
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

// Commands run through the host as the file manager runs them, in a folder
// of their own (with a dot in its name) that is also the user's data and
// settings folder.
class HostCommands : public ::testing::Test {
protected:
    fs::path Copy(const fs::path& fixture, const std::string& name) {
        fs::copy_file(fixture, dir_ / name, fs::copy_options::overwrite_existing);
        return dir_ / name;
    }
    std::string Environment() const {
        return "cd " + Quote(dir_) + " && HOME=" + Quote(dir_) + " XDG_DATA_HOME=" + Quote(dir_ / "data") + " XDG_CONFIG_HOME=" + Quote(dir_ / "config") + " ";
    }
    // Runs command offset n on the file offscreen; the host's output. It
    // exits with wantStatus.
    std::string Invoke(unsigned n, const fs::path& file, int wantStatus = 0) {
        int status = -1;
        const std::string out = ShellOutput(Environment() + "QT_QPA_PLATFORM=offscreen " + Quote(kHost) + " --invoke " +
                                                std::to_string(n) + " " + Quote(file) + " 2>&1",
                                            &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == wantStatus) << status << "\n" << out;
        return out;
    }
    // The same on a private X server: once the window titled title shows
    // (and, with a screenshot asked for, once the screen passes check, shell
    // code given the screenshot as $1), key is sent to it.
    std::string InvokeUnderXvfb(unsigned n, const fs::path& file, const std::string& title, const std::string& key,
                                const fs::path& shot = "-", const std::string& check = "true") {
        int status = -1;
        const std::string out =
            ShellOutput(Environment() + Quote(kSource / "tests/with-xvfb.sh") + " -s '-screen 0 1024x768x24' " +
                            Quote(kSource / "tests/shell/window-under-xvfb.sh") + " " + Quote(title) + " " + key + " " +
                            Quote(shot) + " " + Quote(check) + " " + Quote(kHost) + " --invoke " + std::to_string(n) +
                            " " + Quote(file) + " 2>&1",
                        &status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }
    const suite::test::ScratchFolder scratch_{"oblimar32-host.d"};
    const fs::path& dir_ = scratch_.Path();
};

TEST_F(HostCommands, ACommandTheMenuHasNotGotIsAnErrorAndRunsNothing) {
    const fs::path bmp = Copy(kSource / "tests/fixtures/imaging/bmp-rgb24.bmp", "a.bmp");
    const fs::path jpeg = Copy(kSource / "tests/fixtures/shell/photo-640x480.jpg", "b.jpg");
    // No command 7 or 9 at all; no "&BMP" for a BMP, no "&JPEG" for a JPEG.
    for (const auto& [n, file] : {std::pair{9u, bmp}, std::pair{7u, jpeg}, std::pair{5u, bmp}, std::pair{6u, jpeg}}) {
        SCOPED_TRACE(n);
        const std::string out = Invoke(n, file, 1);
        EXPECT_NE(out.find("InvokeCommand(" + std::to_string(n) + "): E_FAIL"), std::string::npos) << out;
        EXPECT_NE(out.find("oblimar32-host: command " + std::to_string(n) +
                           " was not run: the extension's menu for this selection has no such command"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("DllCanUnloadNow: S_OK"), std::string::npos) << out;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "b.jpg"})) << "nothing was written";
}

TEST_F(HostCommands, ConvertsBesideTheSourceInAFolderWithADotInItsName) {
    const fs::path bmp = Copy(kSource / "tests/fixtures/imaging/bmp-rgb24.bmp", "a.bmp");
    const fs::path jpeg = Copy(kSource / "tests/fixtures/shell/photo-640x480.jpg", "b.jpg");
    EXPECT_NE(Invoke(6, bmp).find("InvokeCommand(6): S_OK"), std::string::npos);
    EXPECT_NE(Invoke(5, jpeg).find("DllCanUnloadNow: S_OK"), std::string::npos);
    // Written at the quality the extension uses, as ImageMagick reads it.
    EXPECT_EQ(ShellOutput("identify-im6.q16 -format '%m %w %h %Q' " + Quote(dir_ / "a.jpg")), "JPEG 37 23 65");
    // The BMP holds the picture our decoder makes of the JPEG.
    suite::ImageDocument document(jpeg.string());
    ASSERT_TRUE(document.LoadForConversion(true, false));
    const suite::DibSection& dib = *document.SourceDib();
    const std::vector<std::uint8_t> rgb =
        [&] {
            const std::string raw = ShellOutput("convert-im6.q16 " + Quote(dir_ / "b.bmp") + " -depth 8 rgb:-");
            return std::vector<std::uint8_t>(raw.begin(), raw.end());
        }();
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(dib.Width()) * dib.Height() * 3);
    int differences = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            const std::uint32_t c = dib.PixelColour(x, y);
            const std::size_t at = (static_cast<std::size_t>(y) * dib.Width() + x) * 3;
            differences += rgb[at] != (c & 0xFF) || rgb[at + 1] != ((c >> 8) & 0xFF) || rgb[at + 2] != ((c >> 16) & 0xFF);
        }
    EXPECT_EQ(differences, 0);
}

TEST_F(HostCommands, ConvertingLeavesTheFileInTheWayByteForByte) {
    struct Row {
        unsigned command;
        const char* source;  // a copy of the BMP, else of the JPEG
        const char* kept;    // a copy of the JPEG
        const char* window;
        const char* key;
    };
    const Row rows[] = {
        // The overwrite question answered No (Esc).
        {6, "a.bmp", "a.jpg", "Overwrite", "Escape"},
        // A JPEG named .bmp would be converted to BMP over itself: refused.
        {5, nullptr, "c.bmp", "Conversion Failed", "Return"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        const fs::path kept = Copy(kSource / "tests/fixtures/shell/photo-640x480.jpg", row.kept);
        const fs::path source = row.source ? Copy(kSource / "tests/fixtures/imaging/bmp-rgb24.bmp", row.source) : kept;
        const std::vector<std::uint8_t> before = suite::ReadWholeFile(kept.string());
        const std::string out = InvokeUnderXvfb(row.command, source, row.window, row.key);
        EXPECT_NE(out.find("DllCanUnloadNow: S_OK"), std::string::npos) << out;
        EXPECT_EQ(suite::ReadWholeFile(kept.string()), before);
    }
}

TEST_F(HostCommands, PrintsToAPdfFileChosenInThePrintDialog) {
    // Without printers the print dialog offers a PDF file, print.pdf in the
    // current folder; Return accepts it.
    const fs::path bmp = Copy(kSource / "tests/fixtures/imaging/bmp-rgb24.bmp", "a.bmp");
    const std::string out = InvokeUnderXvfb(1, bmp, "Print", "Return");
    EXPECT_NE(out.find("DllCanUnloadNow: S_OK"), std::string::npos) << out;
    const std::string info = ShellOutput("pdfinfo " + Quote(dir_ / "print.pdf"));
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("Oblimar32 print job"), std::string::npos) << info;
    EXPECT_EQ(ShellOutput("pdftotext " + Quote(dir_ / "print.pdf") + " -").find("a.bmp"), 0u);
}

TEST_F(HostCommands, WallpaperIsSavedAndRecordedThenRemoved) {
    const fs::path bmp = Copy(kSource / "tests/fixtures/imaging/bmp-rgb24.bmp", "a.bmp");
    const fs::path wallpaper = dir_ / "data/Oblimar32 Wallpaper.bmp";
    const std::string settings = (dir_ / "config/Control Panel.ini").string();
    struct Row {
        unsigned command;
        const char* tile;
        bool named;
    };
    const Row rows[] = {{2, "1", true}, {3, "0", true}, {4, "0", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_NE(Invoke(row.command, bmp).find("DllCanUnloadNow: S_OK"), std::string::npos);
        const suite::TIniFile desktop(settings);
        EXPECT_EQ(desktop.ReadString("desktop", "TileWallpaper", "?"), row.tile);
        EXPECT_EQ(desktop.ReadString("desktop", "Wallpaper", "?"), row.named ? wallpaper.string() : "(none)");
        // The picture as the screen shows it, read back by ImageMagick;
        // removing leaves the file alone.
        EXPECT_EQ(ShellOutput("compare-im6.q16 -metric AE " + Quote(bmp) + " " + Quote(wallpaper) + " null: 2>&1"), "0");
    }
    EXPECT_FALSE(fs::exists(dir_ / "data/Oblimar32 Wallpaper.bmp.tmp"));
}

// More than ten rows of 320 pixels near pure red and near pure blue in the
// screenshot $1.
const std::string kRedAndBlueShown =
    "for c in \"#FF0000\" \"#0000FF\"; do "
    "n=$(convert-im6.q16 \"$1\" -fill black -fuzz 10% +opaque $c -fill white -opaque $c -format \"%[fx:mean*w*h]\" info:); "
    "awk \"BEGIN { exit !($n > 3200) }\" || exit 1; done";

TEST_F(HostCommands, TheViewerShowsAProgressiveJpegOnARealDisplay) {
    const fs::path jpeg = dir_ / "progressive.jpg";
    ASSERT_EQ(std::system(("convert-im6.q16 -size 320x240 gradient:red-blue -interlace JPEG -quality 85 " + Quote(jpeg))
                              .c_str()),
              0);
    ASSERT_EQ(ShellOutput("identify-im6.q16 -format '%[interlace]' " + Quote(jpeg)), "JPEG");
    const fs::path shot = dir_ / "viewer.png";
    // Escape once the screen shows the whole picture, red at the top and
    // blue at the bottom.
    const std::string out = InvokeUnderXvfb(0, jpeg, jpeg.string(), "Escape", shot, kRedAndBlueShown);
    EXPECT_NE(out.find("DllCanUnloadNow: S_OK"), std::string::npos) << out;
    // The picture's red top and blue bottom are on the screen.
    const auto pixelsNear = [&](const std::string& colour) {
        const std::string count = ShellOutput("convert-im6.q16 " + Quote(shot) + " -fill black -fuzz 10% +opaque '" +
                                              colour + "' -fill white -opaque '" + colour +
                                              "' -format '%[fx:mean*w*h]' info:");
        return std::stod(count.empty() ? "0" : count);
    };
    EXPECT_GT(pixelsNear("#FF0000"), 320 * 10);
    EXPECT_GT(pixelsNear("#0000FF"), 320 * 10);
}

TEST(HostProgram, ShowsThePreviewPopupOnARealDisplay) {
    const suite::test::ScratchFolder scratch("oblimar32-popup");
    const fs::path shot = scratch / "popup.png";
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
}

}  // namespace
