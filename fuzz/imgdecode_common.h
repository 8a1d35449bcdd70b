#pragma once
// Shared driver of the image decoder fuzz targets: the input is handed to a
// decoder as a data resource and decoded whole into a small display bitmap,
// once at a 24-bit screen and once at an 8- or 16-bit screen with a dither
// mode taken from the last input byte. A target may cap the claimed picture
// size: a tiny file claiming a huge picture then costs nothing, so the target
// runs at thousands of inputs a second and covers the decoding paths instead.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/ResourceModule.h"
#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/ImageDecoder.h"

namespace suite::fuzz {

// No cap: the decoder's own limits are what is fuzzed.
inline constexpr long long kAnyPictureSize = 0;
// The cap of the targets that fuzz the decoding paths.
inline constexpr long long kFuzzPictureCap = 4096LL * 4096;

template <typename Decoder>
void DecodeAll(const std::uint8_t* data, std::size_t size, long long maxPixels = kAnyPictureSize) {
    ResourceModule module;
    module.AddRcData(1, std::vector<std::uint8_t>(data, data + size));
    for (int pass = 0; pass < 2; ++pass) {
        const int choice = size > 0 ? data[size - 1] : 0;
        const int screen = pass == 0 ? 24 : (choice & 8) ? 16 : 8;
        int dither = pass == 0 ? 0 : screen == 16 ? choice & 1 : choice % 5;
        // The median cut's two passes cost about the same for every input
        // (its colour tables dwarf a small picture); they are taken only when
        // the byte before the last is 'M', which the fuzzer soon learns, so
        // the other paths run at thousands of inputs a second.
        if (dither >= 3 && (size < 2 || data[size - 2] != 'M')) dither -= 2;
        SetScreenBitsPerPixel(screen);
        Decoder d(&module, ResourceName{1});
        d.SetBottomUp(pass == 1);
        if (!d.OpenAndReadHeader() || d.Width() < 1 || d.Height() < 1) return;
        if (maxPixels > 0 && static_cast<long long>(d.Width()) * d.Height() > maxPixels) return;
        // Fit into 64 x 64 so that huge headers cost no memory.
        const int w = d.Width() > 64 ? 64 : 0, h = d.Height() > 64 ? 64 : 0;
        const int depth = (screen == 8 || d.Bits() <= 8) ? 8 : screen;
        if (!d.SetOutputKinds(pass == 1, true) || !d.SetOutputSize(w, h) ||
            !d.SetOutputFormat(depth, dither, pass == 1 && (choice & 16) != 0 && depth == 8) || !d.SetupOutput())
            continue;
        int count = 0;
        ImageRect rects[kMaxUpdateRects];
        for (int guard = 0; guard < 1000 && d.Progress() < kProgressComplete; ++guard)
            if (!d.DecodeStep(7, &count, rects)) break;
        d.Finish();
    }
}

}  // namespace suite::fuzz
