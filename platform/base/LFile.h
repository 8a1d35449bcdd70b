#pragma once
// The small handle-based file calls the image code uses: open for reading,
// create, read, write, seek and close on a plain integer handle. Each call
// reports failure with HFILE_ERROR (or a short count) rather than throwing.
#include <cstdint>

namespace suite {

using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;

// Open modes; only reading with any sharing is used here, the others are
// accepted for completeness of callers.
constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_READWRITE = 0x0002;
constexpr int OF_SHARE_DENY_NONE = 0x0040;

// Seek origins of LSeek.
constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;

// Opens an existing file; HFILE_ERROR when it cannot be opened. For reading
// only a regular file is opened, without waiting (InputFile): a FIFO, a
// device, a socket or a folder is refused at once.
HFILE LOpen(const char* path, int mode);
// Creates or truncates a file for writing (attribute 0 = normal).
HFILE LCreat(const char* path, int attribute);
// Reads up to count bytes; returns the number read, or -1 on failure.
std::int32_t LRead(HFILE file, void* buffer, std::int32_t count);
// Writes count bytes; returns the number written, or -1 on failure.
std::int32_t LWrite(HFILE file, const void* buffer, std::int32_t count);
// Moves the file position; returns the new position or -1 on failure.
std::int32_t LSeek(HFILE file, std::int32_t offset, int origin);
// Closes the handle; returns 0, or HFILE_ERROR for a bad handle.
HFILE LClose(HFILE file);

}  // namespace suite
