#include "platform/base/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace suite {

namespace {

// What a file that is no regular file is, in the words the system uses
// where it has them; empty for a regular file.
std::string KindReason(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(mode)) return "Is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device";
    if (S_ISSOCK(mode)) return "Is a socket";
    return "Is not a regular file";
}

}  // namespace

InputFile::InputFile(const std::string& fileName) {
    // Looked at before it is opened, so that opening a device (which may
    // act on its own) or a FIFO never happens; looked at again once open,
    // in case the name was changed in between.
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) {
        RefuseWithError(errno);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        RefuseAsKind(st.st_mode);
        return;
    }
    int fd;
    do {
        fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        RefuseWithError(errno);
        return;
    }
    fd_ = fd;  // closed again should it be refused below
    if (::fstat(fd_, &st) != 0) {
        RefuseWithError(errno);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        RefuseAsKind(st.st_mode);
        return;
    }
    // A regular file is read as any other: blocking from here on.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    size_ = static_cast<std::uint64_t>(st.st_size);
}

void InputFile::RefuseWithError(int error) {
    CloseDescriptor();
    error_ = error;
    reason_ = std::strerror(error);
}

void InputFile::RefuseAsKind(mode_t mode) {
    CloseDescriptor();
    error_ = S_ISDIR(mode) ? EISDIR : ENODEV;
    reason_ = KindReason(mode);
}

void InputFile::CloseDescriptor() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

InputFile::~InputFile() { CloseDescriptor(); }

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      size_(other.size_),
      reason_(std::move(other.reason_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        CloseDescriptor();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        size_ = other.size_;
        reason_ = std::move(other.reason_);
    }
    return *this;
}

int InputFile::Release() { return std::exchange(fd_, -1); }

std::FILE* InputFile::ReleaseAsStream() {
    if (fd_ < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd_, "rb");
    if (!stream) {
        RefuseWithError(errno);
        return nullptr;
    }
    fd_ = -1;
    return stream;
}

int InputFile::ReadAll(std::string& bytes, std::size_t limit) {
    if (fd_ < 0) return error_ ? error_ : EBADF;
    const std::size_t start = bytes.size();
    if (size_ <= limit) bytes.reserve(start + static_cast<std::size_t>(size_));
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd_, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        // A file that grows while it is read is bounded all the same.
        if (bytes.size() - start + static_cast<std::size_t>(got) > limit) return EFBIG;
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

InputBytes ReadInputBytes(const std::string& fileName, std::size_t limit) {
    InputBytes result;
    InputFile file(fileName);
    if (!file.Ok()) {
        result.Reason = file.Reason();
        return result;
    }
    if (const int error = file.ReadAll(result.Bytes, limit); error != 0) {
        result.Reason = std::strerror(error);
        result.Bytes.clear();
        return result;
    }
    result.Ok = true;
    return result;
}

}  // namespace suite
