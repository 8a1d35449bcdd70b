// Decoding speed of the JPEG, TIFF and PNG decoders on 4000 x 3000 pictures,
// each beside the outside tool that does the same work, run alternately:
// djpeg (full size, progressive and 1/8, fast integer transform, plain upsampling),
// tiff2rgba and pngtopam; and imgdecode writing a PPM beside djpeg doing so.
// Ours decodes into a display bitmap that holds the whole picture; the tools
// write to /dev/null. The pictures are made by each run in a folder of its
// own under $TMPDIR by ImageMagick, cjpeg and tiffcp, and removed at its end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/DecodeBench.h"
#include "shellext/imaging/ImageDocument.h"
#include "shellext/imaging/JpegDecoder.h"
#include "shellext/imaging/PngDecoder.h"
#include "shellext/imaging/TiffDecoder.h"
#include "tests/ScratchFolder.h"

namespace {

using namespace suite;
using bench::Compare;
using bench::Decode;
using bench::Shell;

// The folder of the benchmark pictures, made on first use.
const std::string& Pictures() {
    static const std::string dir = [] {
        // Made afresh by each run and removed with it: hundreds of megabytes.
        static const suite::test::ScratchFolder folder("suite-bench-imaging2");
        const std::string d = folder.Path().string();
        const std::string make =
            "cd '" + d + "' && ("
            "convert-im6.q16 -size 4000x3000 gradient:'#203060'-'#f0c080' -swirl 120 -wave 40x300 -crop 4000x3000+0+0 +repage"
            " -depth 8 big.ppm && cjpeg -quality 85 big.ppm > big.jpg && cjpeg -quality 85 -progressive big.ppm > big-prog.jpg"
            " && convert-im6.q16 big.ppm -compress none big-raw.tif"
            " && tiffcp -c lzw:2 big-raw.tif big.tif && convert-im6.q16 big.ppm PNG24:big.png)";
        if (Shell(make) != 0) std::abort();
        return d;
    }();
    return dir;
}

std::string Tool(const std::string& command) { return "cd '" + Pictures() + "' && " + command + " > /dev/null"; }

template <class Decoder>
void BM_Decoder(benchmark::State& state, const char* file, int outWidth, int outHeight, const char* tool) {
    const std::string path = Pictures() + "/" + file;
    Compare(
        state,
        [&] {
            Decoder d(path);
            Decode(d, outWidth, outHeight, 24, state);
        },
        Tool(tool));
}

void BM_Jpeg(benchmark::State& state, const char* file, int w, int h, const char* tool) {
    BM_Decoder<JpegDecoder>(state, file, w, h, tool);
}
void BM_Tiff(benchmark::State& state, const char* file, int w, int h, const char* tool) {
    BM_Decoder<TiffDecoder>(state, file, w, h, tool);
}
void BM_Png(benchmark::State& state, const char* file, int w, int h, const char* tool) {
    BM_Decoder<PngDecoder>(state, file, w, h, tool);
}

// A viewer showing one picture after another of the same size: the image
// document loads each into the bitmap the previous one left.
void BM_JpegDocument(benchmark::State& state) {
    SetScreenBitsPerPixel(24);
    ImageDocument doc(Pictures() + "/big.jpg");
    Compare(
        state,
        [&] {
            if (!doc.LoadWhole(0, 0, kDitherNone, false, false, true)) state.SkipWithError("load failed");
        },
        Tool("djpeg -dct fast -nosmooth big.jpg"));
}

// imgdecode writing the picture as a PPM file, beside djpeg doing the same.
void BM_ImgdecodePpm(benchmark::State& state) {
    const std::string ours = "cd '" + Pictures() + "' && " SUITE_TOOLS_DIR "/imgdecode -o ours.ppm big.jpg";
    Compare(
        state,
        [&] {
            if (Shell(ours) != 0) state.SkipWithError("imgdecode failed");
        },
        "cd '" + Pictures() + "' && djpeg -dct fast -nosmooth big.jpg > djpeg.ppm");
}

#define COMPARE(...) BENCHMARK_CAPTURE(__VA_ARGS__)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::kCompareRuns)

COMPARE(BM_Jpeg, jpeg_full, "big.jpg", 0, 0, "djpeg -dct fast -nosmooth big.jpg");
COMPARE(BM_Jpeg, jpeg_progressive, "big-prog.jpg", 0, 0, "djpeg -dct fast -nosmooth big-prog.jpg");
COMPARE(BM_Jpeg, jpeg_eighth, "big.jpg", 500, 375, "djpeg -dct fast -nosmooth -scale 1/8 big.jpg");
BENCHMARK(BM_JpegDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::kCompareRuns);
BENCHMARK(BM_ImgdecodePpm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::kCompareRuns);
COMPARE(BM_Tiff, tiff_lzw, "big.tif", 0, 0, "tiff2rgba -c none big.tif big-rgba.tif");
COMPARE(BM_Png, png, "big.png", 0, 0, "pngtopam big.png");

}  // namespace
