// The host's text mode needs no display: printing the menu runs where no X
// server is, as scripts run it, and prints what it prints on a screen.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/shell/ShellTestSupport.h"

namespace {

using suite::Quote;
using suite::ShellOutput;
namespace fs = std::filesystem;

TEST(HostTextMode, PrintMenuRunsWithoutADisplay) {
    const fs::path host = fs::path(SUITE_BINARY_DIR) / "programs/oblimar32-host/oblimar32-host";
    const fs::path source = SUITE_SOURCE_DIR;
    std::ifstream in(source / "tests/shell/golden/bmp-24bit.txt");
    ASSERT_TRUE(in);
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int status = -1;
    const std::string out = ShellOutput("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + Quote(host) +
                                            " --print-menu " + Quote(source / "tests/fixtures/imaging/bmp-rgb24.bmp") +
                                            " 2>/dev/null",
                                        &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, golden);
}

}  // namespace
