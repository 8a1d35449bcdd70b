/*
 * Uses POSIX descriptors directly as the integer handles, so whoever opens one must close it with
 * LClose. Opening for reading goes through InputFile, while the other modes and LCreat call open
 * themselves. LRead and LWrite share one loop that carries on after short transfers, and failures
 * come back as -1 rather than as exceptions.
 */
#include "platform/base/LFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/InputFile.h"

namespace suite {

HFILE LOpen(const char* path, int mode) {
    if (path == nullptr || *path == '\0') return HFILE_ERROR;
    // Reading takes only a regular file, and never waits on a FIFO.
    if ((mode & 3) == OF_READ) return InputFile(path).Release();
    // A mode whose low bits are 3 matches none of the tests and stays O_RDONLY, which can open a
    // folder; the fstat check below turns that away.
    int flags = O_RDONLY;
    if ((mode & 3) == OF_WRITE) flags = O_WRONLY;
    if ((mode & 3) == OF_READWRITE) flags = O_RDWR;
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return HFILE_ERROR;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return HFILE_ERROR;
    }
    return fd;
}

HFILE LCreat(const char* path, int /*attribute*/) {
    if (path == nullptr || *path == '\0') return HFILE_ERROR;
    int fd;
    do {
        fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? HFILE_ERROR : fd;
}

namespace {

// Moves count bytes by step (one read or write call) until all are moved or
// the file has no more; an interrupted call is repeated. The bytes moved, or
// -1 on an error.
template <class Step>
std::int32_t TransferAll(HFILE file, const void* buffer, std::int32_t count, Step step) {
    // A null buffer passes only with a count of 0, where the loop does not run and the result is
    // 0.
    if (file < 0 || count < 0 || (buffer == nullptr && count > 0)) return -1;
    std::int32_t done = 0;
    while (done < count) {
        ssize_t n = step(done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        // With a count of 10 and a first step of 4 bytes, the next call is step(4) for the other
        // 6. An error at that point gives -1, not 4.
        done += static_cast<std::int32_t>(n);
    }
    return done;
}

}  // namespace

std::int32_t LRead(HFILE file, void* buffer, std::int32_t count) {
    auto* p = static_cast<unsigned char*>(buffer);
    return TransferAll(file, buffer, count, [&](std::int32_t done) {
        return ::read(file, p + done, static_cast<size_t>(count - done));
    });
}

std::int32_t LWrite(HFILE file, const void* buffer, std::int32_t count) {
    const auto* p = static_cast<const unsigned char*>(buffer);
    return TransferAll(file, buffer, count, [&](std::int32_t done) {
        return ::write(file, p + done, static_cast<size_t>(count - done));
    });
}

std::int32_t LSeek(HFILE file, std::int32_t offset, int origin) {
    if (file < 0) return -1;
    int whence = origin == FILE_BEGIN ? SEEK_SET : origin == FILE_CURRENT ? SEEK_CUR : origin == FILE_END ? SEEK_END : -1;
    if (whence < 0) return -1;
    off_t pos = ::lseek(file, static_cast<off_t>(offset), whence);
    // A position above 2147483647 does not fit the result and gives -1, though the descriptor has
    // moved by then.
    if (pos < 0 || pos > INT32_MAX) return -1;
    return static_cast<std::int32_t>(pos);
}

HFILE LClose(HFILE file) {
    if (file < 0) return HFILE_ERROR;
    return ::close(file) == 0 ? 0 : HFILE_ERROR;
}

}  // namespace suite
