#pragma once
// The information line of an image: " 640x480x16M jpeg" — a blank, the size,
// the colour count by bits per pixel (none for an unusual count) and the
// format by image type (none for an unknown type).
#include <cstdint>
#include <string>

namespace suite {

std::string FormatImageInfo(std::int32_t type, int width, int height, int bits);

}  // namespace suite
