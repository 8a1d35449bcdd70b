/*
 * Saves a file by filling a temporary one and renaming it over the target, or, for a device, FIFO
 * or socket, by copying the finished temporary into it. The constructor settles the real target
 * and opens the temporary; Write gathers bytes in pending_, Drain moves them to fd_, and Commit
 * ends the save in one of the two ways. A negative fd_ marks an ended save, which Write, Seek and
 * Commit refuse. Without a successful Commit the destructor removes the temporary.
 */
#include "platform/base/AtomicSave.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/base/Errors.h"
#include "platform/base/EscapedText.h"
#include "platform/base/Locations.h"
#include "platform/base/StaleTemp.h"

namespace suite {
namespace fs = std::filesystem;

namespace {

std::string SystemText(int error) { return std::strerror(error); }

// The path a chain of symbolic links ends at, whether or not that exists.
std::string FollowLinks(const std::string& target) {
    fs::path path(target);
    // The limit of 40 hops ends the walk when links form a circle; the path reached by then is
    // returned.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path.string();
        std::error_code ec;
        fs::path next = fs::read_symlink(path, ec);
        if (ec) return path.string();
        // A relative link counts from the folder that holds it: /a/link containing ../c becomes
        // /a/../c, which the system resolves on use.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path.string();
}

// Where the bytes really go: a symbolic link is saved through, not over.
// Sets `direct` for a device, FIFO or socket; refuses a folder.
std::string ResolveTarget(const std::string& target, bool& direct) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        // stat() follows links, so ENOENT means a new name or a dangling link. Any other error is
        // refused here, before a temporary is made.
        if (errno != ENOENT) {
            throw EFCreateError("Cannot create file " + EscapedFileName(target) + ": " + SystemText(errno));
        }
        return FollowLinks(target);  // a new name, or a link to one
    }
    if (S_ISDIR(st.st_mode)) throw EFCreateError("Cannot create file " + EscapedFileName(target) + ": it is a folder");
    if (!S_ISREG(st.st_mode)) {
        direct = true;
        return target;  // opened by this name, so /dev/stdout and the like work
    }
    // Only lstat() sees the link itself. Renaming over the link's own name would replace the link
    // with a plain file, so the path it ends at is returned.
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char real[PATH_MAX];
        if (::realpath(target.c_str(), real) != nullptr) return real;
        return FollowLinks(target);
    }
    return target;
}

std::string RandomLetters() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 rng(std::random_device{}());
    // sizeof counts the closing NUL and the range includes both ends: 63 - 2 gives 61, the index
    // of the last of 62 characters.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
    std::string s(8, 'x');
    for (char& c : s) c = letters[pick(rng)];
    return s;
}

void SyncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);  // best effort: some file systems refuse it on folders
    ::close(dir);
}

// A device or FIFO is opened by name; a socket (which open() refuses) is
// connected to. Returns -1 with errno set on failure.
int OpenForDirectWrite(const std::string& target) {
    int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    // open() answers ENXIO for a socket but also in other cases, so stat() confirms the type
    // before connecting.
    if (fd >= 0 || errno != ENXIO) return fd;
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return -1;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The name must fit together with its NUL, hence >= and the size() + 1 bytes copied below.
    if (target.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, target.c_str(), target.size() + 1);
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close() may overwrite errno, which the caller turns into the message.
        int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Writes all of buffer; false with errno set on failure.
bool WriteAll(int fd, const char* p, std::size_t count) {
    while (count > 0) {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped. An
        // interrupted call wrote nothing and is repeated.
        ssize_t n = ::write(fd, p, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Bytes gathered before they are written to the file.
constexpr std::size_t kGatherBytes = std::size_t{1} << 18;

TAtomicSave::TAtomicSave(const std::string& target, SaveFlush flush) : flush_(flush) {
    target_ = ResolveTarget(target, direct_);
    fs::path path(target_);
    fs::path folder = direct_ ? PrivateTempDir() : path.parent_path();
    std::string base = direct_ ? std::string("direct") : path.filename().string();
    // An empty target, or a new name ending in a slash, has no file name part.
    if (base.empty()) throw EFCreateError("Cannot create file " + EscapedFileName(target));
    if (!direct_) RemoveStaleTemporaries(folder);
    // The temporary file gets the mode a new file would get (0666 less the
    // umask), or the mode of the file it replaces.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::string name = (folder / TemporaryNameBeside(base, RandomLetters())).string();
        // O_EXCL fails with EEXIST when the name is taken, so an existing file is not opened; the
        // loop then draws new letters.
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            tempName_ = name;
        } else if (errno != EEXIST) {
            throw EFCreateError("Cannot create file " + EscapedFileName(target) + ": " + SystemText(errno));
        }
    }
    if (fd_ < 0) throw EFCreateError("Cannot create file " + EscapedFileName(target));
    struct stat old {};
    // fchmod() is not subject to the umask, so the old file's permission bits carry over exactly.
    if (!direct_ && ::stat(target_.c_str(), &old) == 0) ::fchmod(fd_, old.st_mode & 07777);
}

TAtomicSave::~TAtomicSave() {
    if (!committed_) Discard();
}

// Resetting fd_ and tempName_ makes a repeated call harmless, as when Fail is followed by the
// destructor.
void TAtomicSave::Discard() noexcept {
    pending_.clear();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempName_.empty()) {
        ::unlink(tempName_.c_str());
        tempName_.clear();
    }
}

// The error comes in as a number because Discard's close() and unlink() may change errno before
// the message is built.
void TAtomicSave::Fail(int error) {
    Discard();
    throw EWriteError("Error writing " + target_ + ": " + SystemText(error));
}

std::size_t TAtomicSave::Read(void*, std::size_t) { return 0; }

std::size_t TAtomicSave::Write(const void* buffer, std::size_t count) {
    if (fd_ < 0) throw EWriteError("Error writing " + target_ + ": save already ended");
    const char* bytes = static_cast<const char*>(buffer);
    // Gathered bytes go out first to keep the order. With 200000 pending and 100000 new, the sum
    // passes 262144, so the old ones are written and the new ones gathered. A block written
    // directly below thus always finds pending_ empty.
    if (pending_.size() + count > kGatherBytes) Drain();
    if (count >= kGatherBytes) {
        if (!WriteAll(fd_, bytes, count)) throw EWriteError("Error writing " + target_ + ": " + SystemText(errno));
    } else {
        if (pending_.capacity() < kGatherBytes) pending_.reserve(kGatherBytes);
        pending_.insert(pending_.end(), bytes, bytes + count);
    }
    return count;
}

void TAtomicSave::Drain() {
    if (pending_.empty()) return;
    const bool written = WriteAll(fd_, pending_.data(), pending_.size());
    pending_.clear();
    if (!written) throw EWriteError("Error writing " + target_ + ": " + SystemText(errno));
}

std::int64_t TAtomicSave::Seek(std::int64_t offset, SeekOrigin origin) {
    if (fd_ < 0) throw EWriteError("Error writing " + target_ + ": save already ended");
    // Gathered bytes belong at the current file position, so they must be written before it moves.
    Drain();
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (pos < 0) throw EWriteError("Error seeking in " + target_ + ": " + SystemText(errno));
    return pos;
}

std::int64_t TAtomicSave::Size() {
    if (fd_ < 0) return 0;
    // fstat() counts only what has reached the file.
    Drain();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw EWriteError("Error writing " + target_ + ": " + SystemText(errno));
    return st.st_size;
}

void TAtomicSave::Commit() {
    if (committed_ || fd_ < 0) throw EWriteError("Error writing " + target_ + ": save already ended");
    try {
        Drain();
    } catch (const EWriteError&) {
        // Drain throws without cleaning up, so the save is ended here.
        Discard();
        throw;
    }
    if (direct_) CommitDirect();
    else CommitByRename();
    committed_ = true;
}

void TAtomicSave::CommitByRename() {
    // The contents must be on the disk before the name points to them, or a crash could leave the
    // target incomplete. Closing before the rename lets a late write error surface while the old
    // file is still in place.
    if (flush_ == SaveFlush::BeforeRename && ::fsync(fd_) != 0) Fail(errno);
    int closed = ::close(fd_);
    // Reset before the check, so that Fail does not close the descriptor twice.
    fd_ = -1;
    if (closed != 0) Fail(errno);
    if (::rename(tempName_.c_str(), target_.c_str()) != 0) Fail(errno);
    // The temporary name is gone after the rename, so there is nothing left to unlink.
    tempName_.clear();
    if (flush_ == SaveFlush::BeforeRename) SyncFolder(fs::path(target_).parent_path());
}

void TAtomicSave::CommitDirect() {
    // The temporary was opened for reading too; it is now read back from its start. The target is
    // opened only at this point, so an abandoned save sends it nothing.
    if (::lseek(fd_, 0, SEEK_SET) != 0) Fail(errno);
    int out = OpenForDirectWrite(target_);
    if (out < 0) Fail(errno);
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (n > 0 && !WriteAll(out, buffer, static_cast<std::size_t>(n)))) {
            int error = errno;
            ::close(out);
            Fail(error);
        }
        if (n == 0) break;
    }
    if (::close(out) != 0 && errno != EINTR) Fail(errno);
    // The contents are delivered, so the temporary is closed and removed.
    Discard();
}

void FlushFileSystemOf(const std::string& folder) noexcept {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::syncfs(dir);
    ::close(dir);
}

void AtomicSaveText(const std::string& target, std::string_view contents) {
    TAtomicSave save(target);
    save.WriteBuffer(contents.data(), contents.size());
    save.Commit();
}

void AtomicSaveCopy(const std::string& target, const std::string& scratch) {
    // Opened before the save is created: an unreadable scratch file then causes no temporary at
    // all.
    int in = ::open(scratch.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw EReadError("Cannot read " + scratch + ": " + SystemText(errno));
    // Closes the scratch file on every way out, including a throw from the save.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    TAtomicSave save(target);
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EReadError("Cannot read " + scratch + ": " + SystemText(errno));
        if (n == 0) break;
        save.WriteBuffer(buffer, static_cast<std::size_t>(n));
    }
    save.Commit();
}

}  // namespace suite
