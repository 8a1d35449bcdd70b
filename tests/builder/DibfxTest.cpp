/*
 * Checks the colour functions on single colours first, then the routines that apply such effects
 * to a whole palette or to 24-bit pixels, and last the comparison of a frame's palette with a
 * saved one. MakeDib supplies images whose palette and pixel bytes follow from their index, so
 * expected values can be computed in place. Several tests copy the pixel bytes beforehand to prove
 * that a routine leaves depths it does not handle alone.
 */
#include <gtest/gtest.h>

#include "avi/builder/Dibfx.h"

namespace suite {
namespace {

// Arguments run blue, green, red, the order of the fields in RgbQuad, so pure red is Q(0, 0, 255).
RgbQuad Q(int blue, int green, int red, int reserved = 0) {
    return RgbQuad{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(red),
                   static_cast<std::uint8_t>(reserved)};
}

TEST(ColourFunctions, Table) {
    RgbQuad out{};
    InverseColor(Q(0, 128, 255, 9), out);
    EXPECT_EQ(out, Q(255, 127, 0, 9));

    // In the scale rows 60 is half of 30 + 0 + 90, and 30 is a third of 10 + 20 + 60. In the
    // adjust rows each term of L is the mean of the two colours' channels: (255 + 100) / 2 = 177.5
    // and (0 + 100) / 2 = 50.
    const struct {
        const char* what;
        void (*fn)(const RgbQuad&, const RgbQuad&, RgbQuad&);
        RgbQuad e, p, expected;
    } cases[] = {
        {"scale keeps the one strongest primary", ScaleColor, Q(0, 200, 100), Q(30, 0, 90), Q(0, 60, 0)},
        {"scale keeps two equal primaries", ScaleColor, Q(0, 200, 200), Q(10, 20, 60), Q(0, 30, 30)},
        {"scale of black is black", ScaleColor, Q(0, 0, 255), Q(0, 0, 0), Q(0, 0, 0)},
        {"scale with a black effect colour", ScaleColor, Q(0, 0, 0), Q(10, 20, 30), Q(0, 0, 0)},
        {"maximum drops blue when b<=g<=r", MaximumColor, Q(10, 20, 30), Q(1, 2, 3), Q(1, 20, 30)},
        {"maximum drops nothing in another order", MaximumColor, Q(10, 30, 20), Q(1, 2, 3), Q(10, 30, 20)},
        {"maximum drops red when r<=b<=g", MaximumColor, Q(20, 30, 10), Q(1, 2, 3), Q(20, 30, 3)},
        {"maximum takes P where E is 0", MaximumColor, Q(0, 50, 0), Q(7, 8, 9), Q(7, 50, 9)},
        // L = (177.5 + 50 + 50) / 3 = 92.5, which rounds to the even 92.
        {"adjust rounds halves to even", AdjustColor, Q(0, 0, 255), Q(100, 100, 100), Q(0, 0, 92)},
        // L = (177.5 + 177.5 + 127.5) / 3 = 160.83.
        {"adjust keeps zero channels of P", AdjustColor, Q(255, 255, 255), Q(0, 100, 100), Q(0, 161, 161)},
    };
    for (const auto& c : cases) {
        // A start value other than 0 shows up a function that fails to write a channel expected to
        // be 0. The fourth byte is not compared here.
        RgbQuad r = Q(1, 1, 1);
        c.fn(c.e, c.p, r);
        EXPECT_EQ(r.rgbBlue, c.expected.rgbBlue) << c.what;
        EXPECT_EQ(r.rgbGreen, c.expected.rgbGreen) << c.what;
        EXPECT_EQ(r.rgbRed, c.expected.rgbRed) << c.what;
    }
}

TEST(ColourFunctions, RandomStaysBelowEachChannel) {
    // A fixed seed makes a failing run repeatable.
    SeedEffectRandom(7);
    for (int i = 0; i < 200; ++i) {
        RgbQuad out{};
        RandomColor(Q(0, 1, 200, 5), out);
        // A channel of 0 has nothing below it and stays 0; a channel of 1 can only give 0.
        EXPECT_EQ(out.rgbBlue, 0);
        EXPECT_EQ(out.rgbGreen, 0);
        EXPECT_LT(out.rgbRed, 200);
        EXPECT_EQ(out.rgbReserved, 5);
    }
}

// The info part holds the 40-byte header plus 4 bytes per palette entry, so 20 entries take 120
// bytes. Palette entry i has blue i, and pixel byte i holds i modulo 256, row padding included.
TDIBRecord MakeDib(int bits, int width, int height, std::uint32_t paletteEntries) {
    TDIBRecord dib;
    dib.Allocate(static_cast<std::int32_t>(40 + 4 * paletteEntries),
                 static_cast<std::int32_t>(RowBytes(width, bits) * height));
    BitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = static_cast<std::uint16_t>(bits);
    h.biClrUsed = paletteEntries;
    dib.SetHeader(h);
    for (std::uint32_t i = 0; i < paletteEntries; ++i) dib.SetPaletteEntry(i, Q(i % 256, 10, 20));
    for (std::int32_t i = 0; i < dib.BitsSize(); ++i) dib.Bits()[i] = static_cast<std::uint8_t>(i);
    return dib;
}

TEST(PaletteEffects, ChangeOnlyTheEntriesHeld) {
    TDIBRecord dib = MakeDib(8, 4, 2, 20);
    const std::vector<std::uint8_t> bitsBefore(dib.Bits(), dib.Bits() + dib.BitsSize());
    PaletteInverse(dib);
    EXPECT_EQ(dib.PaletteCapacity(), 20u);
    // Entry 19 is the last one held and started as (19, 10, 20), so an effect that stopped early
    // would show here.
    EXPECT_EQ(dib.PaletteEntry(19), Q(255 - 19, 245, 235));
    EXPECT_EQ(std::vector<std::uint8_t>(dib.Bits(), dib.Bits() + dib.BitsSize()), bitsBefore);
    // 24-bit routines leave a palette image alone and the reverse.
    Inverse24(dib);
    EXPECT_EQ(std::vector<std::uint8_t>(dib.Bits(), dib.Bits() + dib.BitsSize()), bitsBefore);
}

TEST(PixelEffects, ChangeEvery24BitPixelAndLeaveOtherDepths) {
    TDIBRecord dib = MakeDib(24, 5, 3, 0);  // stride 16: one padding byte a row
    Inverse24(dib);
    const std::int64_t stride = RowBytes(5, 24);
    for (int y = 0; y < 3; ++y) {
        // The bytes count on across rows: row 1 starts at 16, which must have become 239, while
        // its padding byte keeps 31.
        for (int i = 0; i < 15; ++i) EXPECT_EQ(dib.Bits()[y * stride + i], 255 - (y * stride + i) % 256);
        EXPECT_EQ(dib.Bits()[y * stride + 15], y * stride + 15) << "padding is not a pixel";
    }
    Scale24(dib, Q(0, 0, 255));
    // It was 254 after the inversion; a pure red effect colour must take it to 0.
    EXPECT_EQ(dib.Bits()[1], 0);  // green of the first pixel
    for (int bits : {16, 32}) {
        TDIBRecord other = MakeDib(bits, 3, 2, 0);
        const std::vector<std::uint8_t> before(other.Bits(), other.Bits() + other.BitsSize());
        Inverse24(other);
        Random24(other);
        Adjust24(other, Q(1, 2, 3));
        Scale24(other, Q(1, 2, 3));
        Maximum24(other, Q(1, 2, 3));
        PaletteInverse(other);
        EXPECT_EQ(std::vector<std::uint8_t>(other.Bits(), other.Bits() + other.BitsSize()), before) << bits;
    }
    // An image with nothing allocated has neither header nor pixels to read; the calls only have
    // to return.
    TDIBRecord empty;
    Inverse24(empty);
    PaletteInverse(empty);
}

TEST(PaletteComparison, DetectsAChangeAndTakesTheNewPalette) {
    TDIBRecord frame = MakeDib(8, 2, 2, 256);
    TSavedPalette saved{};
    CopyPalette(frame, saved);
    EXPECT_FALSE(PaletteChanged(frame, saved));
    frame.SetPaletteEntry(255, Q(1, 2, 3));
    EXPECT_TRUE(PaletteChanged(frame, saved));
    EXPECT_EQ(saved[255].rgbBlue, 1);
    EXPECT_EQ(saved[255].rgbGreen, 2);
    EXPECT_EQ(saved[255].rgbRed, 3);
    // The call that reported the change also stored the new palette, so asking again finds no
    // difference. A caller therefore learns of each change once.
    EXPECT_FALSE(PaletteChanged(frame, saved));
    // Only the colours count, not the fourth byte.
    frame.SetPaletteEntry(3, Q(3, 10, 20, 99));
    EXPECT_FALSE(PaletteChanged(frame, saved));
    // No palette at 24 bits.
    TDIBRecord trueColour = MakeDib(24, 2, 2, 0);
    EXPECT_FALSE(PaletteChanged(trueColour, saved));
    EXPECT_EQ(PaletteLength(1), 2);
    EXPECT_EQ(PaletteLength(4), 16);
    EXPECT_EQ(PaletteLength(8), 256);
    EXPECT_EQ(PaletteLength(16), 0);
}

}  // namespace
}  // namespace suite
