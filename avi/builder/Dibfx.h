#pragma once
// Colour effects on a DIB and the palette comparison of the build loops.
// Each effect is one function on one colour, applied to every palette entry of
// an image of 8 bits or less, or to every pixel of a 24-bit image in place.
// Images of 16 and 32 bits are left as they are.
#include <array>
#include <cstdint>

#include "avi/builder/Dibutil.h"

namespace suite {

// The palette last written into a video: 256 entries, blue, green, red; the
// fourth byte is never written here.
using TSavedPalette = std::array<RgbQuad, 256>;

// The palette last written into the video being built.
extern TSavedPalette GlobalPalette;

void MakeQuad(RgbQuad& quad, int red, int green, int blue, int reserved);

// Colour functions: P is the colour, E the effect colour; only blue, green
// and red of the result are set unless said otherwise.
void InverseColor(const RgbQuad& p, RgbQuad& out);  // also copies the fourth byte
void RandomColor(const RgbQuad& p, RgbQuad& out);   // also copies the fourth byte
void ScaleColor(const RgbQuad& e, const RgbQuad& p, RgbQuad& out);
void MaximumColor(const RgbQuad& e, const RgbQuad& p, RgbQuad& out);
void AdjustColor(const RgbQuad& e, const RgbQuad& p, RgbQuad& out);

// Seeds the generator RandomColor draws from (each channel: 0 up to value - 1).
void SeedEffectRandom(std::uint32_t seed);

// On the palette of an image of 8 bits or less.
void PaletteInverse(TDIBRecord& dib);
void PaletteRandom(TDIBRecord& dib);
void PaletteAdjust(TDIBRecord& dib, const RgbQuad& e);
void PaletteScale(TDIBRecord& dib, const RgbQuad& e);
void PaletteMaximum(TDIBRecord& dib, const RgbQuad& e);

// On the pixels of a 24-bit image.
void Inverse24(TDIBRecord& dib);
void Random24(TDIBRecord& dib);
void Adjust24(TDIBRecord& dib, const RgbQuad& e);
void Scale24(TDIBRecord& dib, const RgbQuad& e);
void Maximum24(TDIBRecord& dib, const RgbQuad& e);

// 2 for 1 bit, 16 for 4, 256 for 8, else 0.
int PaletteLength(int bits);
// Copies blue, green and red of the DIB's palette into the saved one.
void CopyPalette(const TDIBRecord& dib, TSavedPalette& saved);
// True when the DIB's palette differs from the saved one in any colour; the
// DIB's palette count is then set to its full length and the saved palette
// takes its colours.
bool PaletteChanged(TDIBRecord& dib, TSavedPalette& saved);

}  // namespace suite
