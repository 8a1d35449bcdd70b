#pragma once
// The user's JPEG decoding and encoding choices, edited by the two option
// windows and kept in the settings file; the defaults are those of a fresh
// installation.
#include <cstdint>
#include <string>

#include "platform/base/Errors.h"

namespace suite {

struct TJpegDecodeOptions {
    bool Quantize = true;
    bool SelectIDCT = true;
    bool DCTSlow = false;
    bool DCTFast = true;
    bool DCTFloat = false;
    bool Dither = true;
    bool DitherFS = false;
    bool DitherNone = true;
    bool DitherOrdered = false;
    bool Fast = true;
    bool GrayScale = false;
    bool NoSmooth = false;
    bool OnePass = false;
    std::int32_t Colors = 256;
};

struct TJpegEncodeOptions {
    bool BaseLine = false;
    bool SelectIDCT = true;
    bool DCTSlow = false;
    bool DCTFast = true;
    bool DCTFloat = false;
    bool GrayScale = false;
    bool Optimize = true;
    bool Progressive = false;
    bool Smooth = false;
    std::int32_t SmoothFactor = 20;  // 0..100
    std::int32_t Quality = 100;      // 0..100
};

// The options the conversions use unless given others.
extern TJpegDecodeOptions JpegDecodeOpts;

// The decoding options with the reduction to a palette left out: for
// pictures that are written at more than 8 bits a pixel, whose colours a
// palette would only lose. Every other choice stays as set.
TJpegDecodeOptions FullColourDecodeOptions(const TJpegDecodeOptions& options);
extern TJpegEncodeOptions JpegEncodeOpts;

// The silent abort: an error inside the JPEG library ends the conversion at
// once. It carries no message for the user; the library's text is kept in
// JpegLastMessage().
class EJpegAbort : public ESuiteError {
public:
    EJpegAbort() : ESuiteError("") {}
};

// The last message text of the JPEG library (kept, never shown).
const std::string& JpegLastMessage();
void SetJpegLastMessage(const std::string& text);

// Shows a message of the conversions ("Can't open Input File ...") in a
// message box.
void ShowJpegMessage(const std::string& text);

}  // namespace suite
