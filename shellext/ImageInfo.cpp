/*
 * Builds the line by joining a printed size with two suffixes, looked up by bit count and by image
 * type; a lookup that finds nothing adds an empty string.
 */
#include "shellext/ImageInfo.h"

#include <cstdio>

#include "shellext/imaging/ImageCodes.h"

namespace suite {

namespace {

// Up to 8 bits the suffix is two to the power of bits, so 4 gives x16; the larger counts are
// abbreviated.
const char* ColourSuffix(int bits) {
    switch (bits) {
    case 1: return "x2";
    case 2: return "x4";
    case 3: return "x8";
    case 4: return "x16";
    case 5: return "x32";
    case 6: return "x64";
    case 7: return "x128";
    case 8: return "x256";
    case 15: return "x32k";
    case 16: return "x64k";
    case 24: return "x16M";
    case 32: return "x16M+";
    default: return "";
    }
}

const char* FormatSuffix(std::int32_t type) {
    switch (type) {
    case kImageJpeg: return " jpeg";
    case kImageGif: return " gif";
    case kImageBmp: return " bmp";
    case kImageTga: return " tga";
    case kImagePcx: return " pcx";
    case kImageTiff: return " tiff";
    case kImagePcd: return " pcd";
    case kImagePng: return " png";
    case kImageFif: return " fif";
    default: return "";
    }
}

}  // namespace

std::string FormatImageInfo(std::int32_t type, int width, int height, int bits) {
    // Two 32-bit numbers of at most 11 characters each, the blank, the x and the terminating zero
    // take 25 bytes.
    char size[32];
    std::snprintf(size, sizeof size, " %dx%d", width, height);
    return std::string(size) + ColourSuffix(bits) + FormatSuffix(type);
}

}  // namespace suite
