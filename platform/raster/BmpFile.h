#pragma once
// Reading a whole BMP file into true colour, without a toolkit: the Windows
// info headers (40 bytes and the longer versions that begin with it) and
// the OS/2 12-byte core header; the pixel formats DibToBgr takes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster/DibConvert.h"

namespace suite {

struct BmpPictureSize {
    int width = 0;
    int height = 0;
};

// The picture's size from the file's header alone, without decoding
// anything; nullopt when the bytes do not begin a BMP file this can read.
std::optional<BmpPictureSize> ReadBmpPictureSize(const std::vector<std::uint8_t>& file);

// The picture of a BMP file's bytes; false when they are not a BMP file this
// can read, or the pixels are cut short.
bool DecodeBmpFile(const std::vector<std::uint8_t>& file, BgrImage& out);

// What is wrong with a file that is to be a BMP picture, in a few words for
// a message: "the file is empty", "not a BMP file" (it does not begin with
// "BM"), "the file ends inside its header" or "the file ends before the
// picture's last row" (of a picture that is not run-length coded); empty
// when none of these is found.
std::string BmpFileFault(const std::vector<std::uint8_t>& file);
// The words for a BMP file in which BmpFileFault finds nothing wrong but
// that gives no picture.
inline constexpr const char* kBmpKindNotRead = "a kind of BMP file this program does not read, or a damaged one";

}  // namespace suite
