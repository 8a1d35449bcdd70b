#pragma once
// The file the AVI and WAVE reader targets write each input to: the readers
// work on files, as the programs use them. The file lives in memory
// (memfd), named through /proc, so a run leaves nothing on disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace suite::fuzz {

inline int InputDescriptor() {
    static const int fd = [] {
        const int made = ::memfd_create("avi_fuzz", 0);
        if (made < 0) std::abort();
        return made;
    }();
    return fd;
}

inline const std::string& InputFile() {
    static const std::string path = "/proc/self/fd/" + std::to_string(InputDescriptor());
    return path;
}

inline void WriteInput(const std::uint8_t* data, std::size_t size) {
    const int fd = InputDescriptor();
    if (::ftruncate(fd, 0) != 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace suite::fuzz
