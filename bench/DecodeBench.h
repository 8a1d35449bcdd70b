#pragma once
// Shared by the decoder benchmarks: running a shell line, one timed decode of
// a picture through the load protocol into a display bitmap, and a side by
// side comparison with an outside tool.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/ImageDecoder.h"

namespace suite::bench {

inline int Shell(const std::string& command) { return std::system(command.c_str()); }

// Decodes at outWidth x outHeight (0: natural), 256 rows a step. depth 0
// chooses as the image document does: 8 bits for images of 8 bits or less,
// otherwise 24. A failure ends the benchmark with an error.
inline void Decode(ImageDecoder& d, int outWidth, int outHeight, int depth, benchmark::State& state, int dither = 0) {
    SetScreenBitsPerPixel(depth == 8 ? 8 : 24);
    if (!d.OpenAndReadHeader() || !d.SetOutputKinds(false, true) || !d.SetOutputSize(outWidth, outHeight) ||
        !d.SetOutputFormat(depth != 0 ? depth : d.Bits() <= 8 ? 8 : 24, dither, false) || !d.SetupOutput()) {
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

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 != 0 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Ours beside an outside tool: each iteration runs ours, then the tool's
// shell line, each timed on the wall clock. The benchmark's time is ours;
// the counters are the medians of both in milliseconds and their ratio.
inline void Compare(benchmark::State& state, const std::function<void()>& ours, const std::string& toolLine) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursMs, toolMs;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        if (Shell(toolLine) != 0) state.SkipWithError(toolLine.c_str());
        const auto t2 = Clock::now();
        oursMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        toolMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double o = Median(oursMs), t = Median(toolMs);
    state.counters["ours_ms"] = o;
    state.counters["ref_ms"] = t;
    state.counters["ratio"] = t > 0 ? o / t : 0;
}

// The iterations of a comparison: enough alternating runs for steady medians.
inline constexpr int kCompareRuns = 15;

}  // namespace suite::bench
