#pragma once
// Colours as the programs pass them: 0x00BBGGRR, red in the low byte. A
// palette-relative colour carries 2 in the top byte; on a 24-bit surface it
// is drawn as its plain red, green and blue.
#include <cstdint>

namespace suite {

using TColor = std::uint32_t;

constexpr TColor kClrInvalid = 0xFFFFFFFFu;  // what a read outside an image gives

constexpr TColor RGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned GetRValue(TColor c) { return c & 0xFFu; }
constexpr unsigned GetGValue(TColor c) { return (c >> 8) & 0xFFu; }
constexpr unsigned GetBValue(TColor c) { return (c >> 16) & 0xFFu; }
// The plain red, green and blue of a colour, whatever its top byte says.
constexpr TColor PlainColour(TColor c) { return c & 0x00FFFFFFu; }
constexpr TColor PaletteRGB(unsigned r, unsigned g, unsigned b) { return 0x02000000u | RGB(r, g, b); }

}  // namespace suite
