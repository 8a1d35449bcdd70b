#pragma once
// The file the AVI and WAVE reader targets write each input to: the readers
// work on files, as the programs use them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace suite::fuzz {

inline const std::string& InputFile() {
    static const std::string path = [] {
        char name[] = "/tmp/avi_fuzz.XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

inline void WriteInput(const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(InputFile().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace suite::fuzz
