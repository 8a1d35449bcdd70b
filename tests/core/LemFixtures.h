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

inline std::filesystem::path TempFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lemtestXXXXXX").string();
        char* made = mkdtemp(pattern.data());
        return std::filesystem::path(made ? made : "/tmp");
    }();
    return folder;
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
