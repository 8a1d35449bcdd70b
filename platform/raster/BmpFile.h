#pragma once
// Reading a whole BMP file into true colour, without a toolkit: the Windows
// info headers (40 bytes and the longer versions that begin with it) and
// the OS/2 12-byte core header; the pixel formats DibToBgr takes.
#include <cstdint>
#include <vector>

#include "platform/raster/DibConvert.h"

namespace suite {

// The picture of a BMP file's bytes; false when they are not a BMP file this
// can read, or the pixels are cut short.
bool DecodeBmpFile(const std::vector<std::uint8_t>& file, BgrImage& out);

}  // namespace suite
