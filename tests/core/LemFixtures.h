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

inline std::filesystem::path FixtureFolder() {
    static const std::filesystem::path folder = [] {
        const auto out = TempFolder() / "fixtures";
        const std::string command = std::string("python3 \"") + SUITE_SOURCE_DIR +
                                    "/tests/fixtures/make-lem-fixtures.py\" \"" + out.string() + "\"";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << "make-lem-fixtures.py failed: " << command;
        return out;
    }();
    return folder;
}

inline std::vector<std::uint8_t> Fixture(const std::string& name) {
    return suite::ReadWholeFile((FixtureFolder() / name).string());
}

}  // namespace lemtest
