/*
 * Builds the fixed colour tables on first use and hands out references to function-local statics,
 * which stay valid until the program ends. ReductionPalette picks one by bit depth and returns a
 * copy the caller may change.
 */
#include "platform/raster/HalftonePalette.h"

namespace suite {

namespace {

// Takes red first although RgbQuad stores blue first. The arguments must lie in 0..255, since the
// casts drop higher bits.
constexpr RgbQuad Rgb(int r, int g, int b) {
    return RgbQuad{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 0};
}

// The four pieces fill the table without gap or overlap: 10 + 216 + 20 + 10 = 256.
std::array<RgbQuad, 256> MakeHalftone() {
    std::array<RgbQuad, 256> p{};
    const RgbQuad low[10] = {Rgb(0, 0, 0),       Rgb(128, 0, 0),     Rgb(0, 128, 0),     Rgb(128, 128, 0),
                             Rgb(0, 0, 128),     Rgb(128, 0, 128),   Rgb(0, 128, 128),   Rgb(192, 192, 192),
                             Rgb(192, 220, 192), Rgb(166, 202, 240)};
    const RgbQuad high[10] = {Rgb(255, 251, 240), Rgb(160, 160, 164), Rgb(128, 128, 128), Rgb(255, 0, 0),
                              Rgb(0, 255, 0),     Rgb(255, 255, 0),   Rgb(0, 0, 255),     Rgb(255, 0, 255),
                              Rgb(0, 255, 255),   Rgb(255, 255, 255)};
    for (int i = 0; i < 10; ++i) {
        p[i] = low[i];
        p[246 + i] = high[i];
    }
    // Blue varies fastest: r = 1, g = 2, b = 3 lands at 10 + 36 + 12 + 3 = 61 with the colour (51,
    // 102, 153).
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p[10 + 36 * r + 6 * g + b] = Rgb(51 * r, 51 * g, 51 * b);
    for (int k = 1; k <= 20; ++k) {
        // Round(k * 255 / 21) in integers: no value is an exact half.
        const int v = (k * 255 * 2 + 21) / 42;
        // The greys run from 12 (k = 1: 531 / 42) to 243 (k = 20: 10221 / 42).
        p[225 + k] = Rgb(v, v, v);
    }
    return p;
}

}  // namespace

const std::array<RgbQuad, 256>& HalftonePalette() {
    static const std::array<RgbQuad, 256> palette = MakeHalftone();
    return palette;
}

// Index 7 is the darker grey (128) and 8 the lighter (192), while the halftone palette has 192 at
// index 7, so indices do not carry over between the two.
const std::array<RgbQuad, 16>& StandardPalette16() {
    static const std::array<RgbQuad, 16> palette = {
        Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
        Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(128, 128, 128),
        Rgb(192, 192, 192), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
        Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
    return palette;
}

const std::array<RgbQuad, 2>& MonochromePalette() {
    static const std::array<RgbQuad, 2> palette = {Rgb(0, 0, 0), Rgb(255, 255, 255)};
    return palette;
}

// The drawing palette counts only for 8 bits and is returned at whatever length it has, not padded
// to 256.
std::vector<RgbQuad> ReductionPalette(int bits, const std::vector<RgbQuad>& drawingPalette) {
    switch (bits) {
        case 1: return {MonochromePalette().begin(), MonochromePalette().end()};
        case 4: return {StandardPalette16().begin(), StandardPalette16().end()};
        case 8:
            if (!drawingPalette.empty()) return drawingPalette;
            return {HalftonePalette().begin(), HalftonePalette().end()};
        default: return {};
    }
}

}  // namespace suite
