#include "avi/recompressor/FileReason.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "avi/builder/WriteTarget.h"

namespace suite {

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

}  // namespace suite
