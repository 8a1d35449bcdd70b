#include "platform/base/FileReason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace suite {

std::string ReadFailureReason(const std::string& path) {
    // Opened without waiting, so a FIFO nobody writes to does not hang here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; the system says so only as "No
        // such device or address".
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "Is a socket";
        return std::strerror(error);
    }
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!known || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(st.st_mode)) return "Is a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "Is a device";
    if (S_ISSOCK(st.st_mode)) return "Is a socket";
    return {};
}

std::string ReasonSuffix(const std::string& reason) { return reason.empty() ? std::string() : " (" + reason + ")"; }

}  // namespace suite
