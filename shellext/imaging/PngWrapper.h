#pragma once
// Thin wrapper over libpng's reader. The library's errors jump back to the
// call that armed its jump buffer; every such jump stays inside one of these
// plain functions (no object with a destructor lives in their frames) and
// comes out as false. The library prints nothing.
#include <cstdint>

namespace suite {

class ImageDecoder;

struct PngSession;

struct PngHeaderFacts {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
};

struct PngOutputFacts {
    std::uint32_t rowBytes = 0;  // bytes of one row after the transformations
    int channels = 0;
    int paletteCount = 0;         // the palette after composition onto the background
    std::uint8_t palette[768] = {};
};

// Null when the library structures cannot be made.
PngSession* PngCreate(ImageDecoder* source);
void PngDestroy(PngSession* session);

bool PngReadHeader(PngSession* session, PngHeaderFacts* facts);
// Asks for 8-bit samples, one pixel per byte below 8 bits, B,G,R order,
// alpha composed onto the file's bKGD colour (black without one), screen
// gamma 2.2 against the file's gAMA (0.45 without one); then updates the
// info. Interlaced rows come pass by pass at each pass's width.
bool PngSetTransforms(PngSession* session, PngOutputFacts* facts);
// Reads the next row into row (at least rowBytes long).
bool PngReadRow(PngSession* session, std::uint8_t* row);

}  // namespace suite
