// The information line: size, colour count by bits, format by type.
#include <gtest/gtest.h>

#include "shellext/ImageInfo.h"
#include "shellext/imaging/ImageCodes.h"

namespace suite {
namespace {

// Runs one table of pictures through FormatImageInfo and compares each whole line. The result
// starts with a space, then size, colour count and type word.
TEST(ImageInfo, SizeColoursAndFormat) {
    struct Row {
        std::int32_t type;
        int width, height, bits;
        const char* expected;
    };
    // Depths 1 to 8 give two to that power, so 5 bits read x32, while 15, 16, 24 and 32 have fixed
    // suffixes. An unknown type drops the type word together with its space.
    const Row rows[] = {
        {kImageJpeg, 640, 480, 24, " 640x480x16M jpeg"},
        {kImageBmp, 37, 23, 1, " 37x23x2 bmp"},
        {kImageGif, 1, 1, 2, " 1x1x4 gif"},
        {kImageTga, 5, 6, 3, " 5x6x8 tga"},
        {kImagePcx, 5, 6, 4, " 5x6x16 pcx"},
        {kImageTiff, 5, 6, 5, " 5x6x32 tiff"},
        {kImagePcd, 768, 512, 6, " 768x512x64 pcd"},
        {kImagePng, 5, 6, 7, " 5x6x128 png"},
        {kImageFif, 5, 6, 8, " 5x6x256 fif"},
        {kImageBmp, 5, 6, 15, " 5x6x32k bmp"},
        {kImageBmp, 5, 6, 16, " 5x6x64k bmp"},
        {kImagePng, 5, 6, 32, " 5x6x16M+ png"},
        {kImagePng, 5, 6, 48, " 5x6 png"},      // no colour suffix for other counts
        {kImageUnknown, 15000, 2, 24, " 15000x2x16M"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatImageInfo(row.type, row.width, row.height, row.bits), row.expected);
}

}  // namespace
}  // namespace suite
