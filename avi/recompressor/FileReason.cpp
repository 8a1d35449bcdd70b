#include "avi/recompressor/FileReason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "avi/builder/WriteTarget.h"

namespace suite {

std::string ReadFailureReason(const std::string& path) {
    // Opened without waiting, so a FIFO nobody writes to does not hang here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    return folder ? std::strerror(EISDIR) : std::string();
}

std::string WriteFailureReason(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    // A new file is made in its folder, which must exist and let us write.
    return WhyFolderRefuses(path);
}

std::string ReasonSuffix(const std::string& reason) { return reason.empty() ? std::string() : " (" + reason + ")"; }

}  // namespace suite
