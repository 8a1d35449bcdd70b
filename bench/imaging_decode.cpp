// Decoding speed of the JPEG, TIFF and PNG decoders on 4000 x 3000 pictures,
// each beside the outside tool that does the same work: djpeg (full size and
// 1/8, fast integer transform, plain upsampling), tiff2rgba and pngtopam.
// The pictures are made once under $TMPDIR by ImageMagick, cjpeg and tiffcp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/DecodeBench.h"
#include "shellext/imaging/JpegDecoder.h"
#include "shellext/imaging/PngDecoder.h"
#include "shellext/imaging/TiffDecoder.h"

namespace {

using namespace suite;
using bench::Decode;
using bench::Shell;

// The folder of the benchmark pictures, made on first use.
const std::string& Pictures() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string d = std::string(tmp != nullptr ? tmp : "/tmp") + "/suite-bench-imaging2";
        const std::string make =
            "mkdir -p '" + d + "' && cd '" + d + "' && [ -f done ] || ("
            "convert-im6.q16 -size 4000x3000 gradient:'#203060'-'#f0c080' -swirl 120 -wave 40x300 -crop 4000x3000+0+0 +repage"
            " -depth 8 big.ppm && cjpeg -quality 85 big.ppm > big.jpg && cjpeg -quality 85 -progressive big.ppm > big-prog.jpg"
            " && convert-im6.q16 big.ppm -compress none big-raw.tif"
            " && tiffcp -c lzw:2 big-raw.tif big.tif && convert-im6.q16 big.ppm PNG24:big.png && touch done)";
        if (Shell(make) != 0) std::abort();
        return d;
    }();
    return dir;
}

template <class Decoder>
void BM_Decoder(benchmark::State& state, const char* file, int outWidth, int outHeight) {
    const std::string path = Pictures() + "/" + file;
    for (auto _ : state) {
        Decoder d(path);
        Decode(d, outWidth, outHeight, 24, state);
    }
}

void BM_Tool(benchmark::State& state, const char* command) {
    const std::string line = "cd '" + Pictures() + "' && " + command + " > /dev/null";
    for (auto _ : state)
        if (Shell(line) != 0) state.SkipWithError(command);
}

void BM_Jpeg(benchmark::State& state, const char* file, int w, int h) { BM_Decoder<JpegDecoder>(state, file, w, h); }

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Ours and the reference in the same run, alternately: the time is ours, the
// counters give both and their ratio (ours / reference).
void BM_JpegBeside(benchmark::State& state, const char* file, int w, int h, const char* reference) {
    const std::string path = Pictures() + "/" + file;
    const std::string line = "cd '" + Pictures() + "' && " + reference + " > /dev/null";
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            JpegDecoder d(path);
            Decode(d, w, h, 24, state);
        }
        const double one = Seconds(start);
        start = std::chrono::steady_clock::now();
        if (Shell(line) != 0) state.SkipWithError(reference);
        theirs += Seconds(start);
        ours += one;
        state.SetIterationTime(one);
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ours_s"] = ours / n;
    state.counters["reference_s"] = theirs / n;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
void BM_Tiff(benchmark::State& state, const char* file, int w, int h) { BM_Decoder<TiffDecoder>(state, file, w, h); }
void BM_Png(benchmark::State& state, const char* file, int w, int h) { BM_Decoder<PngDecoder>(state, file, w, h); }

BENCHMARK_CAPTURE(BM_Jpeg, jpeg_full, "big.jpg", 0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, djpeg_full, "djpeg -dct fast -nosmooth big.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JpegBeside, jpeg_progressive_vs_djpeg, "big-prog.jpg", 0, 0,
                  "djpeg -dct fast -nosmooth big-prog.jpg")
    ->UseManualTime()->Iterations(10)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Jpeg, jpeg_eighth, "big.jpg", 500, 375)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, djpeg_eighth, "djpeg -dct fast -nosmooth -scale 1/8 big.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tiff, tiff_lzw, "big.tif", 0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, tiff2rgba, "tiff2rgba -c none big.tif big-rgba.tif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Png, png, "big.png", 0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, pngtopam, "pngtopam big.png")->Unit(benchmark::kMillisecond);

}  // namespace
