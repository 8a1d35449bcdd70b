#pragma once
// Drives one decoder over in-memory bytes: header, a small output, decode
// steps until the end or a failure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/ResourceModule.h"
#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/ImageDecoder.h"

template <class Decoder>
int FuzzDecoder(const std::uint8_t* data, std::size_t size) {
    using namespace suite;
    if (size == 0 || size > (1u << 20)) return 0;
    ResourceModule module;
    module.AddRcData(1, std::vector<std::uint8_t>(data, data + size));
    SetScreenBitsPerPixel(24);
    Decoder d(&module, 1);
    if (!d.OpenAndReadHeader() || d.Width() < 1 || d.Height() < 1) return 0;
    // Tiny files that claim huge pictures only cost time: every missing row
    // is still decoded (as grey for a JPEG).
    if (static_cast<long long>(d.Width()) * d.Height() > 4096LL * 4096) return 0;
    const int w = d.Width() < 64 ? d.Width() : 64;
    const int h = d.Height() < 64 ? d.Height() : 64;
    const int depth = d.Bits() <= 8 ? 8 : 24;
    if (!d.SetOutputKinds(true, true) || !d.SetOutputSize(w, h) || !d.SetOutputFormat(depth, 0, false) ||
        !d.SetupOutput())
        return 0;
    for (int step = 0; step < 1000 && d.Progress() < kProgressComplete; ++step) {
        int count = 0;
        ImageRect rects[kMaxUpdateRects];
        if (!d.DecodeStep(7, &count, rects)) break;
    }
    d.Finish();
    return 0;
}
