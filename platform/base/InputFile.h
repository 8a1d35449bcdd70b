#pragma once
// The one way every reader of the suite opens a file it is to read: without
// waiting (a FIFO nobody writes to, or one whose writer never stops, cannot
// hold the program), and only when it is a regular file. A FIFO, a device, a
// socket or a folder is refused at once with the system's reason ("Is a
// FIFO", "Is a directory"); a regular file is handed back as an ordinary
// blocking descriptor, stream or its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/types.h>

namespace suite {

class InputFile {
public:
    // Opens fileName for reading. Never throws and never waits: see Ok().
    explicit InputFile(const std::string& fileName);
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Open on a regular file.
    bool Ok() const { return fd_ >= 0; }
    // Why the file was refused, in the system's words; empty when Ok().
    const std::string& Reason() const { return reason_; }
    // The system's error number of the refusal: that of the failed look or
    // open (ENOENT for a missing file, ...), EISDIR for a folder, ENODEV for
    // a FIFO, device or socket; 0 when Ok().
    int Error() const { return error_; }
    // The size of the file when it was opened.
    std::uint64_t Size() const { return size_; }
    // The open descriptor (blocking, closed on exec), -1 when refused.
    int Descriptor() const { return fd_; }
    // Hands the descriptor over; the caller closes it. -1 when refused.
    int Release();
    // Hands the file over as a "rb" stream; the caller closes it. Null when
    // refused, or when the stream cannot be made (Reason() then says why).
    std::FILE* ReleaseAsStream();

    // Reads the rest of the file, appending it to bytes. Returns 0, EFBIG
    // when it holds more than limit bytes, or the system's error number of a
    // failed read.
    int ReadAll(std::string& bytes, std::size_t limit);

private:
    // Refusals: the descriptor (if any) is closed and the reason kept.
    void RefuseWithError(int error);
    void RefuseAsKind(mode_t mode);
    void CloseDescriptor();

    int fd_ = -1;
    int error_ = 0;
    std::uint64_t size_ = 0;
    std::string reason_;
};

// The bytes of a regular file, or why there are none: the system's reason,
// or "File too large" beyond limit bytes.
struct InputBytes {
    bool Ok = false;
    std::string Reason;
    std::string Bytes;
};
InputBytes ReadInputBytes(const std::string& fileName, std::size_t limit);

}  // namespace suite
