#pragma once
// Helpers the shell tests share for running outside tools.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace suite {

// Standard output of a shell command; its exit status in status when given.
inline std::string ShellOutput(const std::string& command, int* status = nullptr) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return "popen failed";
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    const int rc = ::pclose(pipe.release());
    if (status) *status = rc;
    return out;
}

// Where the tool of that name is found on the PATH; "" when it is not there.
inline std::string FindTool(const std::string& name) {
    int status = 0;
    std::string path = ShellOutput("command -v '" + name + "' 2>/dev/null", &status);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    return status == 0 ? path : std::string();
}

// A path quoted for the shell.
inline std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace suite
