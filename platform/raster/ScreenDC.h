#pragma once
// The screen device context as the image code sees it: a colour depth and a
// selected palette. The depth is one process-wide setting (24 by default);
// tests and tools force it to 8, 16 or 24 bits, or to 0 when no screen device
// context is to be had.
#include <memory>

namespace suite {

class Palette;

void SetScreenBitsPerPixel(int bits);
int ScreenBitsPerPixel();

class ScreenDC {
public:
    // Null when no screen device context can be had (depth set to 0).
    static std::unique_ptr<ScreenDC> Get();

    int BitsPixel() const { return bits_; }
    // Selects a palette (or none); returns the one selected before.
    const Palette* SelectPalette(const Palette* palette);
    const Palette* SelectedPalette() const { return palette_; }

private:
    explicit ScreenDC(int bits) : bits_(bits) {}
    int bits_;
    const Palette* palette_ = nullptr;
};

}  // namespace suite
