#pragma once
// Running the outside tools the tests compare against.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ScratchFolder.h"

namespace testtools {

// Runs a shell command; gives its standard output and sets exitCode.
inline std::string RunCommand(const std::string& command, int& exitCode) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        exitCode = -1;
        return output;
    }
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// The path of a tool on PATH, or empty.
inline std::string FindTool(const std::string& name) {
    int code = 0;
    std::string out = RunCommand("command -v " + name + " 2>/dev/null", code);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return code == 0 ? out : std::string();
}

// The first of the given tools that exists; the test fails when none does.
inline std::string RequireTool(std::initializer_list<const char*> names) {
    for (const char* n : names) {
        std::string path = FindTool(n);
        if (!path.empty()) return path;
    }
    ADD_FAILURE() << "required tool missing: " << *names.begin();
    return {};
}

// A fresh folder for one test's files.
inline std::filesystem::path TestFolder(const std::string& name) {
    std::filesystem::path p = suite::test::ProcessScratch() / "animator" / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

}  // namespace testtools
