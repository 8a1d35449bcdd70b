#pragma once
// Map files written by tests/fixtures/make-lem-fixtures.py (Python's struct
// module, from the file layout), made once per test run in a temporary
// folder. A missing python3 fails the tests that need it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Stream.h"

namespace lemtest {

// A folder of this test run, removed with its contents when the run ends.
class RunFolder {
public:
    RunFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lemtestXXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~RunFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::filesystem::path TempFolder() {
    static const RunFolder folder;
    EXPECT_FALSE(folder.Path().empty()) << "no temporary folder";
    return folder.Path();
}

// The fixtures live in the build folder and are made again whenever the
// script is newer than they are.
inline std::filesystem::path FixtureFolder() {
    static const std::filesystem::path folder = [] {
        namespace fs = std::filesystem;
        const fs::path script = fs::path(SUITE_SOURCE_DIR) / "tests/fixtures/make-lem-fixtures.py";
        const fs::path out = fs::path(SUITE_BINARY_DIR) / "tests/lem-fixtures";
        const fs::path probe = out / "sample-4x3.lem";
        std::error_code ec;
        if (!fs::exists(probe, ec) || fs::last_write_time(script, ec) > fs::last_write_time(probe, ec)) {
            const std::string command = "python3 \"" + script.string() + "\" \"" + out.string() + "\"";
            const int status = std::system(command.c_str());
            EXPECT_EQ(status, 0) << "make-lem-fixtures.py failed: " << command;
        }
        return out;
    }();
    return folder;
}

inline std::vector<std::uint8_t> Fixture(const std::string& name) {
    return suite::ReadWholeFile((FixtureFolder() / name).string());
}

}  // namespace lemtest
