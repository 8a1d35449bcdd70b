#pragma once
// What the programs know about the display they run on: colour depth,
// desktop width, pixels per logical inch and the twenty static colours of a
// 256-colour palette. Several outputs depend on them (the size of the
// overlay texture, the 8-bit file layout, label font heights), so they are
// one process-wide setting with fixed defaults (24 bits, 1024 pixels,
// 96 dpi) rather than questions asked of the real screen; tests override
// them with DisplayFactsOverride.
#include <array>
#include <cstdint>

#include "platform/raster/DibTypes.h"

namespace suite {

struct DisplayFacts {
    int BitsPerPixel = 24;
    int DesktopWidth = 1024;
    int DesktopHeight = 768;
    int PixelsPerInchX = 96;
    int PixelsPerInchY = 96;
    // Entries 0..9 and 246..255 of a 256-colour system palette.
    std::array<RgbQuad, 20> StaticColours = DefaultStaticColours();

    static std::array<RgbQuad, 20> DefaultStaticColours();
    // Number of reserved system colours of a palette device (20), as the
    // palette builders ask for it.
    int ReservedColours() const { return static_cast<int>(StaticColours.size()); }
};

// The current facts (the defaults until someone sets others).
const DisplayFacts& CurrentDisplayFacts();
void SetDisplayFacts(const DisplayFacts& facts);

// Sets facts for as long as it lives, then puts the previous ones back.
class DisplayFactsOverride {
public:
    explicit DisplayFactsOverride(const DisplayFacts& facts);
    ~DisplayFactsOverride();
    DisplayFactsOverride(const DisplayFactsOverride&) = delete;
    DisplayFactsOverride& operator=(const DisplayFactsOverride&) = delete;

private:
    DisplayFacts previous_;
};

}  // namespace suite
