#pragma once
// The codes every decoder, writer and the image document share: the image
// type, the status of the last operation and the dither mode.
#include <cstdint>

namespace suite {

enum ImageType : std::int32_t {
    kImageUnknown = -1,
    kImageJpeg = 0,
    kImageGif = 1,
    kImageBmp = 2,
    kImageTga = 3,
    kImagePcx = 4,
    kImageTiff = 5,
    kImagePcd = 6,
    kImagePng = 7,
    kImageFif = 8,  // a name only: never detected, read or written
};

enum ImageStatus : std::int32_t {
    kStatusOk = 0,
    kStatusBadCall = 1,            // operation out of order
    kStatusBadParameter = 2,       // invalid output size, depth, dither mode or bitmap choice
    kStatusCannotOpen = 3,         // path missing or not openable, resource not found
    kStatusReadWriteError = 4,     // the file call failed
    kStatusShortRead = 5,          // fewer bytes delivered than asked
    kStatusSeekError = 6,          // seek outside the source or the file call failed
    kStatusNotThisFormat = 7,      // header test failed
    kStatusSetupFailed = 8,        // no palette to show, seek to the pixels failed, buffers
    kStatusDataEnded = 9,          // the pixel data ran out before the last row
    kStatusNoScreenDC = 10,
    kStatusDisplayBitmapFailed = 11,
    kStatusSourceBitmapFailed = 12,
    kStatusPaletteFailed = 13,
    kStatusSetBitsFailed = 14,
    kStatusTooWide = 15,           // image wider than kMaxImageWidth pixels
    kStatusNoDecoder = 100,        // image document only
    kStatusFileNotReadable = 101,  // image document only
};

// How pixels are reduced for an 8-bit display bitmap (and 24-bit rows for a
// 16-bit one).
enum DitherMode : std::int32_t {
    kDitherNone = 0,         // nearest cube colour / plain 5-5-5 truncation
    kDitherOrdered = 1,      // ordered dither to the cube / to 5-5-5
    kDitherDiffusion = 2,    // Floyd-Steinberg to the cube (8-bit only)
    kDitherMedianCut = 3,    // two passes: cube first, then 236-colour median cut
    kDitherMedianCutFs = 4,  // as 3, the second pass with Floyd-Steinberg
};

constexpr std::int32_t kMaxImageWidth = 15000;
constexpr std::int32_t kProgressComplete = 10000;

// An update rectangle of output pixels (right and bottom exclusive).
struct ImageRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const ImageRect&, const ImageRect&) = default;
};

// Most rectangles one decode step reports.
constexpr int kMaxUpdateRects = 100;

}  // namespace suite
