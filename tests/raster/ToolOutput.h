#pragma once
// Runs a shell command and returns what it writes to standard output, with
// its exit status in Code (-1 when it did not end normally).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace suite {

inline std::string RunTool(const std::string& command, int& code) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        code = -1;
        return out;
    }
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace suite
