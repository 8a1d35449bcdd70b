#pragma once
// Shared by the decoder benchmarks: running a shell line, and one timed
// decode of a picture through the load protocol into a display bitmap.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/ImageDecoder.h"

namespace suite::bench {

inline int Shell(const std::string& command) { return std::system(command.c_str()); }

// Decodes at outWidth x outHeight (0: natural), 256 rows a step. depth 0
// chooses as the image document does: 8 bits for images of 8 bits or less,
// otherwise 24. A failure ends the benchmark with an error.
inline void Decode(ImageDecoder& d, int outWidth, int outHeight, int depth, benchmark::State& state) {
    SetScreenBitsPerPixel(24);
    if (!d.OpenAndReadHeader() || !d.SetOutputKinds(false, true) || !d.SetOutputSize(outWidth, outHeight) ||
        !d.SetOutputFormat(depth != 0 ? depth : d.Bits() <= 8 ? 8 : 24, 0, false) || !d.SetupOutput()) {
        state.SkipWithError("set-up failed");
        return;
    }
    while (d.Progress() < kProgressComplete)
        if (!d.DecodeStep(256, nullptr, nullptr)) {
            state.SkipWithError("decoding failed");
            return;
        }
    d.Finish();
}

}  // namespace suite::bench
