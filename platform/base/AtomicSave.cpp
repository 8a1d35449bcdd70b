#include "platform/base/AtomicSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/base/Errors.h"

namespace suite {
namespace fs = std::filesystem;

namespace {

std::string SystemText(int error) { return std::strerror(error); }

// Where the bytes really go: a symbolic link is replaced through, not over.
std::string ResolveTarget(const std::string& target) {
    std::error_code ec;
    fs::path path(target);
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec) return resolved.string();
    }
    return target;
}

std::string RandomSuffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
    std::string s(8, 'x');
    for (char& c : s) c = letters[pick(rng)];
    return s;
}

void SyncFolder(const fs::path& folder) {
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);  // best effort: some file systems refuse it on folders
    ::close(dir);
}

}  // namespace

TAtomicSave::TAtomicSave(const std::string& target) : target_(ResolveTarget(target)) {
    fs::path path(target_);
    fs::path folder = path.parent_path();
    std::string base = path.filename().string();
    if (base.empty()) throw EFCreateError("Cannot create file " + target);
    // The temporary file gets the mode a new file would get (0666 less the
    // umask), or the mode of the file it replaces.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::string name = (folder / ("." + base + "." + RandomSuffix() + ".tmp")).string();
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            tempName_ = name;
        } else if (errno != EEXIST) {
            throw EFCreateError("Cannot create file " + target + ": " + SystemText(errno));
        }
    }
    if (fd_ < 0) throw EFCreateError("Cannot create file " + target);
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0) ::fchmod(fd_, old.st_mode & 07777);
}

TAtomicSave::~TAtomicSave() {
    if (!committed_) Discard();
}

void TAtomicSave::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempName_.empty()) {
        ::unlink(tempName_.c_str());
        tempName_.clear();
    }
}

std::size_t TAtomicSave::Read(void*, std::size_t) { return 0; }

std::size_t TAtomicSave::Write(const void* buffer, std::size_t count) {
    if (fd_ < 0) throw EWriteError("Error writing " + target_ + ": save already ended");
    const auto* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EWriteError("Error writing " + target_ + ": " + SystemText(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::int64_t TAtomicSave::Seek(std::int64_t offset, SeekOrigin origin) {
    if (fd_ < 0) throw EWriteError("Error writing " + target_ + ": save already ended");
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (pos < 0) throw EWriteError("Error seeking in " + target_ + ": " + SystemText(errno));
    return pos;
}

std::int64_t TAtomicSave::Size() {
    if (fd_ < 0) return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw EWriteError("Error writing " + target_ + ": " + SystemText(errno));
    return st.st_size;
}

void TAtomicSave::Commit() {
    if (committed_ || fd_ < 0) throw EWriteError("Error writing " + target_ + ": save already ended");
    if (::fsync(fd_) != 0) {
        int error = errno;
        Discard();
        throw EWriteError("Error writing " + target_ + ": " + SystemText(error));
    }
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        int error = errno;
        Discard();
        throw EWriteError("Error writing " + target_ + ": " + SystemText(error));
    }
    if (::rename(tempName_.c_str(), target_.c_str()) != 0) {
        int error = errno;
        Discard();
        throw EWriteError("Error writing " + target_ + ": " + SystemText(error));
    }
    tempName_.clear();
    committed_ = true;
    SyncFolder(fs::path(target_).parent_path());
}

void AtomicSaveText(const std::string& target, std::string_view contents) {
    TAtomicSave save(target);
    save.WriteBuffer(contents.data(), contents.size());
    save.Commit();
}

}  // namespace suite
