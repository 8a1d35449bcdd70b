#include "platform/raster/DisplayFacts.h"

namespace suite {

namespace {

RgbQuad Quad(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    RgbQuad q;
    q.rgbRed = r;
    q.rgbGreen = g;
    q.rgbBlue = b;
    return q;
}

DisplayFacts& Facts() {
    static DisplayFacts facts;
    return facts;
}

}  // namespace

// The classic twenty: black, the dark primaries, light grey, money green,
// sky blue; then cream, medium grey, dark grey, the bright primaries, white.
std::array<RgbQuad, 20> DisplayFacts::DefaultStaticColours() {
    return {Quad(0, 0, 0),       Quad(128, 0, 0),     Quad(0, 128, 0),     Quad(128, 128, 0),
            Quad(0, 0, 128),     Quad(128, 0, 128),   Quad(0, 128, 128),   Quad(192, 192, 192),
            Quad(192, 220, 192), Quad(166, 202, 240), Quad(255, 251, 240), Quad(160, 160, 164),
            Quad(128, 128, 128), Quad(255, 0, 0),     Quad(0, 255, 0),     Quad(255, 255, 0),
            Quad(0, 0, 255),     Quad(255, 0, 255),   Quad(0, 255, 255),   Quad(255, 255, 255)};
}

const DisplayFacts& CurrentDisplayFacts() { return Facts(); }

void SetDisplayFacts(const DisplayFacts& facts) { Facts() = facts; }

DisplayFactsOverride::DisplayFactsOverride(const DisplayFacts& facts) : previous_(Facts()) { Facts() = facts; }

DisplayFactsOverride::~DisplayFactsOverride() { Facts() = previous_; }

}  // namespace suite
