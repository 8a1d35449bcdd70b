#pragma once
// Helpers of the AVI layer tests: frames as DIB records, ffprobe's view of a
// written file and the output of outside tools.
#include <cstdint>
#include <string>
#include <vector>

#include "avi/builder/Dibutil.h"

namespace suite::avitest {

// Standard output of a shell command; status gets its exit status.
std::string CommandOutput(const std::string& command, int* status = nullptr);

struct Packet {
    std::int64_t pts = 0;
    std::int64_t size = 0;
    bool key = false;
};
std::vector<Packet> ProbePackets(const std::string& file, const std::string& stream = "v:0");
std::string ProbeStream(const std::string& file, const std::string& entry, const std::string& stream = "v:0");

// A frame of width x height at 1..32 bits whose pixels follow seed; palette
// frames get a palette made from paletteSeed.
TDIBRecord MakeFrame(int width, int height, int bits, int seed, int paletteSeed = 0);

}  // namespace suite::avitest
