/*
 * Changes the colours of a DIB in place, through its palette at 8 bits or less and through its
 * pixels at 24 bits. Two loops, one over palette entries and one over pixels, unpack a colour,
 * pass it to a colour function and store the result, so an effect is a loop paired with a
 * function. The random effect draws from one generator shared by the whole process. Apart from the
 * effects, a saved palette can be compared with a DIB's and brought up to date, which tells a
 * caller when the colours have changed between frames.
 */
#include "avi/builder/Dibfx.h"

#include <algorithm>
#include <random>

#include "platform/base/Arith.h"
#include "platform/base/Real48.h"

namespace suite {

TSavedPalette GlobalPalette{};

namespace {

// Created on first use with a seed from the system, so the draws differ from run to run until
// SeedEffectRandom sets a fixed one.
std::mt19937& EffectRandom() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// Zero is answered first because the range 0 to value - 1 would be empty. A value of 1 can only
// give 0.
std::uint8_t RandomBelow(std::uint8_t value) {
    if (value == 0) return 0;
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, value - 1)(EffectRandom()));
}

// Palette entries an effect may touch: the full length of the depth, but
// never more than the info block holds.
std::uint32_t EntriesToChange(const TDIBRecord& dib) {
    if (dib.Info() == nullptr) return 0;
    const BitmapInfoHeader h = dib.Header();
    if (h.biBitCount > 8) return 0;
    // PaletteEntry throws past the capacity, so the smaller number wins: an 8-bit image whose
    // block holds 16 entries gives 16, not 256.
    return std::min(static_cast<std::uint32_t>(PaletteLength(h.biBitCount)), dib.PaletteCapacity());
}

template <typename Fn>
void ForEachPaletteEntry(TDIBRecord& dib, Fn fn) {
    const std::uint32_t n = EntriesToChange(dib);
    for (std::uint32_t i = 0; i < n; ++i) {
        // The entry is read and stored whole, so a fourth byte that fn leaves alone survives.
        RgbQuad q = dib.PaletteEntry(i);
        fn(q);
        dib.SetPaletteEntry(i, q);
    }
}

// Runs fn over every pixel of a 24-bit image, in place, row by row.
template <typename Fn>
void ForEachPixel24(TDIBRecord& dib, Fn fn) {
    if (dib.Info() == nullptr || dib.Bits() == nullptr || dib.BitsSize() <= 0) return;
    const BitmapInfoHeader h = dib.Header();
    // A positive width also makes the stride at least 4, which the division for the row count
    // below depends on.
    if (h.biBitCount != 24 || h.biWidth <= 0 || h.biCompression != BI_RGB) return;
    const std::int64_t stride = RowBytes(h.biWidth, 24);
    const std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    // Rows the block does not hold are not touched.
    const std::int64_t rows = std::min<std::int64_t>(height, dib.BitsSize() / stride);
    for (std::int64_t y = 0; y < rows; ++y) {
        // Each row starts at a multiple of the stride, so the padding is skipped: 3 pixels take 9
        // bytes of a 12-byte row.
        std::uint8_t* p = dib.Bits() + y * stride;
        for (std::int32_t x = 0; x < h.biWidth; ++x, p += 3) {
            RgbQuad q{p[0], p[1], p[2], 0};
            fn(q);
            p[0] = q.rgbBlue;
            p[1] = q.rgbGreen;
            p[2] = q.rgbRed;
        }
    }
}

}  // namespace

// Each value is cut to its low 8 bits, so 256 becomes 0; callers keep to 0..255.
void MakeQuad(RgbQuad& quad, int red, int green, int blue, int reserved) {
    quad.rgbBlue = static_cast<std::uint8_t>(blue);
    quad.rgbGreen = static_cast<std::uint8_t>(green);
    quad.rgbRed = static_cast<std::uint8_t>(red);
    quad.rgbReserved = static_cast<std::uint8_t>(reserved);
}

// The same seed repeats the same draws with the same standard library.
void SeedEffectRandom(std::uint32_t seed) { EffectRandom().seed(seed); }

void InverseColor(const RgbQuad& p, RgbQuad& out) {
    out.rgbRed = static_cast<std::uint8_t>(255 - p.rgbRed);
    out.rgbGreen = static_cast<std::uint8_t>(255 - p.rgbGreen);
    out.rgbBlue = static_cast<std::uint8_t>(255 - p.rgbBlue);
    out.rgbReserved = p.rgbReserved;
}

void RandomColor(const RgbQuad& p, RgbQuad& out) {
    const RgbQuad in = p;
    // A channel of 200 becomes 0 to 199, so this effect can only darken, and black stays black.
    out.rgbRed = RandomBelow(in.rgbRed);
    out.rgbGreen = RandomBelow(in.rgbGreen);
    out.rgbBlue = RandomBelow(in.rgbBlue);
    out.rgbReserved = in.rgbReserved;
}

// Paints the colour's brightness into the strongest channels of E and clears the others. With E
// (200, 200, 50), blue drops out; the colour (90, 30, 0) has the mean 120 / 2 = 60 and becomes
// (60, 60, 0).
void ScaleColor(const RgbQuad& e, const RgbQuad& p, RgbQuad& out) {
    // Keep the strongest primaries of the effect colour.
    int r = e.rgbRed, g = e.rgbGreen, b = e.rgbBlue;
    if (r > g) g = 0;
    if (r > b) b = 0;
    if (g > r) r = 0;
    if (g > b) b = 0;
    if (b > r) r = 0;
    if (b > g) g = 0;
    // The colour's brightness: the mean of its non-zero channels.
    int sum = 0, count = 0;
    for (int c : {static_cast<int>(p.rgbRed), static_cast<int>(p.rgbGreen), static_cast<int>(p.rgbBlue)}) {
        if (c != 0) {
            sum += c;
            ++count;
        }
    }
    // Black has no non-zero channel to average, so it must not reach the division.
    const int v = count == 0 ? 0 : sum / count;
    out.rgbRed = static_cast<std::uint8_t>(r != 0 ? v : 0);
    out.rgbGreen = static_cast<std::uint8_t>(g != 0 ? v : 0);
    out.rgbBlue = static_cast<std::uint8_t>(b != 0 ? v : 0);
}

void MaximumColor(const RgbQuad& e, const RgbQuad& p, RgbQuad& out) {
    int r = e.rgbRed, g = e.rgbGreen, b = e.rgbBlue;
    if (r > 0 && g > 0 && b > 0) {
        if (b <= g && g <= r) b = 0;
        else if (r <= b && b <= g) r = 0;
        else if (g <= r && r <= b) g = 0;
    }
    const RgbQuad in = p;
    // A zero effect channel lets the colour's own channel through: the effect (255, 0, 0) turns
    // (10, 20, 30) into (255, 20, 30).
    out.rgbRed = static_cast<std::uint8_t>(r != 0 ? r : in.rgbRed);
    out.rgbGreen = static_cast<std::uint8_t>(g != 0 ? g : in.rgbGreen);
    out.rgbBlue = static_cast<std::uint8_t>(b != 0 ? b : in.rgbBlue);
}

void AdjustColor(const RgbQuad& e, const RgbQuad& p, RgbQuad& out) {
    // The means are kept as 6-byte reals, as the effect was always computed.
    const double mr = DecodeReal48(EncodeReal48((p.rgbRed + e.rgbRed) * 0.5));
    const double mg = DecodeReal48(EncodeReal48((p.rgbGreen + e.rgbGreen) * 0.5));
    const double mb = DecodeReal48(EncodeReal48((p.rgbBlue + e.rgbBlue) * 0.5));
    // The brightness halfway between colour and effect, which is then shared out in proportion to
    // E. The colour (100, 100, 100) with E (200, 100, 0) has the means 150, 100 and 50, so l is
    // 100 and the result is (78, 39, 0).
    const double l = (mr + mb + mg) * (1.0 / 3.0);
    const RgbQuad in = p;
    auto channel = [&](std::uint8_t pc, std::uint8_t ec) -> std::uint8_t {
        // A channel that is empty in the picture stays empty, whatever the effect colour is.
        if (pc == 0) return 0;
        return static_cast<std::uint8_t>(std::clamp<std::int64_t>(Round(l * ec * (1.0 / 255.0)), 0, 255));
    };
    out.rgbRed = channel(in.rgbRed, e.rgbRed);
    out.rgbGreen = channel(in.rgbGreen, e.rgbGreen);
    out.rgbBlue = channel(in.rgbBlue, e.rgbBlue);
}

// The same quad serves as input and output here and below, so a colour function must read what it
// needs of p before it overwrites it.
void PaletteInverse(TDIBRecord& dib) { ForEachPaletteEntry(dib, [](RgbQuad& q) { InverseColor(q, q); }); }
void PaletteRandom(TDIBRecord& dib) { ForEachPaletteEntry(dib, [](RgbQuad& q) { RandomColor(q, q); }); }
void PaletteAdjust(TDIBRecord& dib, const RgbQuad& e) { ForEachPaletteEntry(dib, [&](RgbQuad& q) { AdjustColor(e, q, q); }); }
void PaletteScale(TDIBRecord& dib, const RgbQuad& e) { ForEachPaletteEntry(dib, [&](RgbQuad& q) { ScaleColor(e, q, q); }); }
void PaletteMaximum(TDIBRecord& dib, const RgbQuad& e) { ForEachPaletteEntry(dib, [&](RgbQuad& q) { MaximumColor(e, q, q); }); }

void Inverse24(TDIBRecord& dib) { ForEachPixel24(dib, [](RgbQuad& q) { InverseColor(q, q); }); }
void Random24(TDIBRecord& dib) { ForEachPixel24(dib, [](RgbQuad& q) { RandomColor(q, q); }); }
void Adjust24(TDIBRecord& dib, const RgbQuad& e) { ForEachPixel24(dib, [&](RgbQuad& q) { AdjustColor(e, q, q); }); }
void Scale24(TDIBRecord& dib, const RgbQuad& e) { ForEachPixel24(dib, [&](RgbQuad& q) { ScaleColor(e, q, q); }); }
void Maximum24(TDIBRecord& dib, const RgbQuad& e) { ForEachPixel24(dib, [&](RgbQuad& q) { MaximumColor(e, q, q); }); }

int PaletteLength(int bits) {
    switch (bits) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

void CopyPalette(const TDIBRecord& dib, TSavedPalette& saved) {
    const std::uint32_t n = EntriesToChange(dib);
    for (std::uint32_t i = 0; i < n; ++i) {
        const RgbQuad q = dib.PaletteEntry(i);
        // Entries past n keep their earlier colours: a 4-bit image replaces only the first 16.
        saved[i].rgbBlue = q.rgbBlue;
        saved[i].rgbGreen = q.rgbGreen;
        saved[i].rgbRed = q.rgbRed;
    }
}

bool PaletteChanged(TDIBRecord& dib, TSavedPalette& saved) {
    const std::uint32_t n = EntriesToChange(dib);
    // An image without a palette reports no change and leaves the saved one alone.
    if (n == 0) return false;
    bool differs = false;
    for (std::uint32_t i = 0; i < n && !differs; ++i) {
        const RgbQuad q = dib.PaletteEntry(i);
        differs = q.rgbBlue != saved[i].rgbBlue || q.rgbGreen != saved[i].rgbGreen || q.rgbRed != saved[i].rgbRed;
    }
    if (!differs) return false;
    BitmapInfoHeader h = dib.Header();
    // Only a changed palette gets its count set; n is already limited to what the block holds.
    h.biClrUsed = n;
    dib.SetHeader(h);
    CopyPalette(dib, saved);
    return true;
}

}  // namespace suite
