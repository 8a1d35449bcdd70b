/*
 * Answers whether a chosen name can be written by asking the file system only, changing nothing;
 * an empty string means yes. WhyNotWritable judges the target itself and passes a missing or
 * replaceable file on to WhyFolderRefuses, while WhyTargetIsAnInput is a separate question.
 */
#include "avi/builder/WriteTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/base/EscapedText.h"

namespace suite {

namespace {

std::string SystemText(int error) { return std::strerror(error); }

}  // namespace

std::string WhyFolderRefuses(const std::string& target) {
    std::string folder = std::filesystem::path(target).parent_path().string();
    // A bare name such as "out.avi" has no parent path, so the current folder is tested.
    if (folder.empty()) folder = ".";
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return SystemText(errno);
    if (!S_ISDIR(st.st_mode)) return SystemText(ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return SystemText(errno);
    return {};
}

std::string WhyTargetIsAnInput(const std::string& target, const std::vector<TInputFile>& inputs) {
    struct stat out {};
    if (target.empty() || ::stat(target.c_str(), &out) != 0) return {};
    for (const TInputFile& input : inputs) {
        struct stat in {};
        // An input that stat cannot reach has no identity to compare and is passed over.
        if (input.name.empty() || ::stat(input.name.c_str(), &in) != 0) continue;
        if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) return "it is " + input.role + ", " + EscapedFileName(input.name);
    }
    return {};
}

std::string WhyNotWritable(const std::string& target) {
    if (target.empty()) return SystemText(ENOENT);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) return SystemText(errno);
        return WhyFolderRefuses(target);
    }
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    // A device or pipe is written as it is, not replaced.
    if (!S_ISREG(st.st_mode)) return ::access(target.c_str(), W_OK) == 0 ? std::string() : SystemText(errno);
    // Looked at apart from access, which can grant a privileged user writing even without write
    // bits.
    if ((st.st_mode & 0222) == 0) return SystemText(EACCES);
    if (::access(target.c_str(), W_OK) != 0) return SystemText(errno);
    return WhyFolderRefuses(target);
}

}  // namespace suite
