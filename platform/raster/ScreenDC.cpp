/*
 * Hands out contexts that copy the process-wide depth when made, so a later change leaves them as
 * they are.
 */
#include "platform/raster/ScreenDC.h"

#include <atomic>

namespace suite {

namespace {
std::atomic<int> gScreenBits{24};
}

void SetScreenBitsPerPixel(int bits) { gScreenBits = bits < 0 ? 0 : bits; }
int ScreenBitsPerPixel() { return gScreenBits; }

std::unique_ptr<ScreenDC> ScreenDC::Get() {
    // Read once, so the test and the context use the same value even if another thread sets it.
    int bits = gScreenBits;
    if (bits == 0) return nullptr;
    return std::unique_ptr<ScreenDC>(new ScreenDC(bits));
}

const Palette* ScreenDC::SelectPalette(const Palette* palette) {
    const Palette* old = palette_;
    palette_ = palette;
    return old;
}

}  // namespace suite
