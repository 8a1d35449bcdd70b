#pragma once
// The bytes of the data chunk of a WAV file, found by walking its RIFF
// chunks: what a copy of its sound must hold byte for byte.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace suite::videotest {

inline std::string WaveData(const std::string& wav) {
    std::ifstream in(wav, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
                                          static_cast<unsigned char>(b[at + 2]) << 16 |
                                          static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
    };
    for (std::size_t at = 12; at + 8 <= b.size(); at += 8 + u32(at + 4) + (u32(at + 4) & 1)) {
        if (b.compare(at, 4, "data") == 0) return b.substr(at + 8, u32(at + 4));
    }
    return {};
}

}  // namespace suite::videotest
