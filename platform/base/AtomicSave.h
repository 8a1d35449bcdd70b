#pragma once
// Saving a file the user keeps without ever leaving it half written: the new
// contents go to a temporary file in the same folder, are flushed to the disk,
// and only then renamed over the target. A save that fails or is abandoned
// removes its temporary file and leaves the old file as it was.
//
// What the target is decides how it is saved:
//   a regular file or a new name   temporary file beside it, then rename
//   a symbolic link (dangling too) followed; its target saved as above
//   a device, FIFO or socket       written directly, in one pass at Commit(),
//                                  never replaced (the contents wait in the
//                                  private temporary folder until then)
//   a folder                       refused (EFCreateError)
// The temporary file beside a target is hidden and names the writing process;
// a save removes those of processes that no longer exist from its folder.
// Writes are gathered in memory and reach the file a large block at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Stream.h"

namespace suite {

// A write-only stream into the temporary file of one save. Commit() makes the
// new contents the target's; destroying the object without Commit() throws
// the new contents away. Errors: EFCreateError when the target is a folder or
// the temporary file cannot be made, EWriteError when writing, flushing,
// renaming or writing out to a device fails.
// When the new contents reach the disk: before the rename (the default),
// or later, when the caller flushes the folder's file system once for a run
// of many files (FlushFileSystemOf). Either way the rename is atomic: the
// target is the old file or the whole new one, never a part.
enum class SaveFlush { BeforeRename, ByCaller };

class TAtomicSave final : public TStream {
public:
    explicit TAtomicSave(const std::string& target, SaveFlush flush = SaveFlush::BeforeRename);
    ~TAtomicSave() override;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override;

    void Commit();
    const std::string& Target() const { return target_; }
    const std::string& TemporaryName() const { return tempName_; }

private:
    void Discard() noexcept;
    void CommitByRename();
    void CommitDirect();
    [[noreturn]] void Fail(int error);
    // Writes out the gathered bytes.
    void Drain();

    std::string target_;    // the file that is replaced (a symbolic link is followed)
    std::string tempName_;
    int fd_ = -1;
    bool direct_ = false;   // target is a device, FIFO or socket
    bool committed_ = false;
    SaveFlush flush_ = SaveFlush::BeforeRename;
    std::vector<char> pending_;  // written, not yet in the file
};

// Brings everything written to the file system that holds Folder (file
// contents and names) to the disk; best effort, for the end of a run of
// saves made with SaveFlush::ByCaller.
void FlushFileSystemOf(const std::string& folder) noexcept;

// Replaces the whole file with the given bytes in one atomic save.
void AtomicSaveText(const std::string& target, std::string_view contents);

// Replaces the whole file with a copy of a finished scratch file (written by
// code that only takes a file name) in one atomic save. EReadError when the
// scratch file cannot be read.
void AtomicSaveCopy(const std::string& target, const std::string& scratch);

}  // namespace suite
