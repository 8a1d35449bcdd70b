// Decoding speed of the BMP, GIF, Targa and PCX decoders on 4000 x 3000
// pictures, each beside the outside tool that does the same work (bmptopnm,
// gif2rgb, tgatoppm, pcxtoppm), run alternately; a JPEG load reduced to 236
// colours by median cut beside djpeg's two-pass quantiser (time, and whether
// every pixel is the same); and the colour reducers alone beside djpeg and
// pngquant, for time and, as counters, PSNR in dB.
// The pictures are made by each run in a folder of its own under $TMPDIR by
// ImageMagick and cjpeg, and removed at its end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/DecodeBench.h"
#include "platform/base/Stream.h"
#include "shellext/imaging/BmpDecoder.h"
#include "shellext/imaging/ColorCubeQuantizer.h"
#include "shellext/imaging/GifDecoder.h"
#include "shellext/imaging/JpegDecoder.h"
#include "shellext/imaging/MedianCutQuantizer.h"
#include "shellext/imaging/PcxDecoder.h"
#include "shellext/imaging/TgaDecoder.h"
#include "tests/ScratchFolder.h"

namespace {

using namespace suite;
using bench::Shell;

const std::string& Pictures() {
    static const std::string dir = [] {
        // Made afresh by each run and removed with it: hundreds of megabytes.
        static const suite::test::ScratchFolder folder("suite-bench-imaging-classic");
        const std::string d = folder.Path().string();
        const std::string im = "convert-im6.q16";
        const std::string make =
            "cd '" + d + "' && (" + im +
            " -size 4000x3000 gradient:'#203060'-'#f0c080' -swirl 120 -wave 40x300 -crop 4000x3000+0+0 +repage"
            " -depth 8 big.ppm && " + im + " big.ppm BMP3:big.bmp && " + im + " big.ppm -colors 256 big.gif && " + im +
            " big.ppm big.tga && " + im + " big.ppm -compress RLE big-rle.tga && " + im + " big.ppm big.pcx && cjpeg -quality 90 big.ppm > big.jpg"
            " && djpeg -dct fast -nosmooth -ppm big.jpg > big-jpeg.ppm && " + im + " big-jpeg.ppm PNG24:big-jpeg.png)";
        if (Shell(make) != 0) std::abort();
        return d;
    }();
    return dir;
}

std::string Tool(const std::string& command) { return "cd '" + Pictures() + "' && " + command + " > /dev/null 2>&1"; }

template <class Decoder>
void BM_Decoder(benchmark::State& state, const char* file, const char* tool) {
    const std::string path = Pictures() + "/" + file;
    bench::Compare(
        state,
        [&] {
            Decoder d(path);
            bench::Decode(d, 0, 0, 0, state);
        },
        Tool(tool));
}

void BM_Bmp(benchmark::State& state, const char* file, const char* tool) { BM_Decoder<BmpDecoder>(state, file, tool); }
void BM_Gif(benchmark::State& state, const char* file, const char* tool) { BM_Decoder<GifDecoder>(state, file, tool); }
void BM_Tga(benchmark::State& state, const char* file, const char* tool) { BM_Decoder<TgaDecoder>(state, file, tool); }
void BM_Pcx(benchmark::State& state, const char* file, const char* tool) { BM_Decoder<PcxDecoder>(state, file, tool); }

// The rows djpeg decodes from the benchmark JPEG, as B, G, R.
struct Rows {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // R, G, B as in the file
    std::vector<std::uint8_t> bgr;
};

Rows ReadPpm(const std::string& path) {
    Rows r;
    std::vector<std::uint8_t> b = ReadWholeFile(path);
    int maxval = 0, consumed = 0;
    if (std::sscanf(reinterpret_cast<const char*>(b.data()), "P6 %d %d %d%n", &r.width, &r.height, &maxval, &consumed) != 3)
        std::abort();
    r.rgb.assign(b.begin() + consumed + 1, b.begin() + consumed + 1 + static_cast<long>(r.width) * r.height * 3);
    r.bgr = r.rgb;
    for (std::size_t i = 0; i < r.bgr.size(); i += 3) std::swap(r.bgr[i], r.bgr[i + 2]);
    return r;
}

const Rows& JpegRows() {
    static const Rows rows = ReadPpm(Pictures() + "/big-jpeg.ppm");
    return rows;
}

double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double se = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) se += (a[i] - b[i]) * (a[i] - b[i]);
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / std::max(se, 1.0));
}

void BM_MedianCut(benchmark::State& state, bool diffusion) {
    const Rows& rows = JpegRows();
    const std::size_t stride = static_cast<std::size_t>(rows.width) * 3;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rows.width) * rows.height);
    std::uint8_t pal[768];
    for (auto _ : state) {
        MedianCutQuantizer q(236, diffusion, rows.width);
        for (int y = 0; y < rows.height; ++y) q.AddRow(&rows.bgr[y * stride]);
        q.BuildPalette();
        q.GetPalette(pal);
        for (int y = 0; y < rows.height; ++y) q.MapRow(&rows.bgr[y * stride], &out[static_cast<std::size_t>(y) * rows.width]);
    }
    std::vector<std::uint8_t> shown(rows.rgb.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        for (int c = 0; c < 3; ++c) shown[3 * i + c] = pal[out[i] * 3 + c];
    state.counters["psnr_db"] = Psnr(shown, rows.rgb);
}

// The JPEG loaded for an 8-bit screen with median cut (dither mode 3, or 4
// with diffusion), beside djpeg reducing to 236 colours; afterwards the
// pixels that differ from djpeg's, as a counter (0: the same picture).
void BM_MedianCutLoad(benchmark::State& state, bool diffusion) {
    const std::string path = Pictures() + "/big.jpg";
    const std::string djpeg = std::string("djpeg -dct fast -nosmooth -colors 236 -dither ") + (diffusion ? "fs" : "none") +
                              " big.jpg";
    std::unique_ptr<JpegDecoder> last;
    bench::Compare(
        state,
        [&] {
            last.reset();
            last = std::make_unique<JpegDecoder>(path);
            bench::Decode(*last, 0, 0, 8, state, diffusion ? kDitherMedianCutFs : kDitherMedianCut);
        },
        Tool(djpeg));
    Shell("cd '" + Pictures() + "' && " + djpeg + " > reduced-load.ppm");
    if (!last || last->DisplayBitmap() == nullptr) return;
    const std::vector<std::uint8_t> ours = last->DisplayBitmap()->ToRgb();
    const std::vector<std::uint8_t> theirs = ReadPpm(Pictures() + "/reduced-load.ppm").rgb;
    double differing = ours.size() == theirs.size() ? 0 : -1;
    for (std::size_t i = 0; differing >= 0 && i < ours.size(); i += 3)
        if (ours[i] != theirs[i] || ours[i + 1] != theirs[i + 1] || ours[i + 2] != theirs[i + 2]) ++differing;
    state.counters["differing_pixels"] = differing;
}

void BM_Cube(benchmark::State& state, int mode) {
    const Rows& rows = JpegRows();
    const std::size_t stride = static_cast<std::size_t>(rows.width) * 3;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rows.width) * rows.height);
    std::uint8_t pal[768];
    for (auto _ : state) {
        ColorCubeQuantizer q(240, mode, rows.width, nullptr);
        q.GetPalette(pal);
        for (int y = 0; y < rows.height; ++y) q.MapRow(&rows.bgr[y * stride], &out[static_cast<std::size_t>(y) * rows.width]);
    }
    std::vector<std::uint8_t> shown(rows.rgb.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        for (int c = 0; c < 3; ++c) shown[3 * i + c] = pal[out[i] * 3 + c];
    state.counters["psnr_db"] = Psnr(shown, rows.rgb);
}

// An outside reducer: timed, then its result is read back for the PSNR.
void BM_Reducer(benchmark::State& state, const char* command, const char* result) {
    const std::string line = "cd '" + Pictures() + "' && " + command;
    for (auto _ : state)
        if (Shell(line) != 0) state.SkipWithError(command);
    const std::string ppm = Pictures() + "/reduced.ppm";
    Shell("convert-im6.q16 '" + Pictures() + "/" + result + "' -depth 8 '" + ppm + "'");
    state.counters["psnr_db"] = Psnr(ReadPpm(ppm).rgb, JpegRows().rgb);
}

#define COMPARE(...) BENCHMARK_CAPTURE(__VA_ARGS__)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::kCompareRuns)

COMPARE(BM_Bmp, bmp24, "big.bmp", "bmptopnm big.bmp");
COMPARE(BM_Gif, gif, "big.gif", "gif2rgb -1 -o /dev/null big.gif");
COMPARE(BM_Tga, tga24, "big.tga", "tgatoppm big.tga");
COMPARE(BM_Tga, tga24_rle, "big-rle.tga", "tgatoppm big-rle.tga");
COMPARE(BM_Pcx, pcx24, "big.pcx", "pcxtoppm big.pcx");
COMPARE(BM_MedianCutLoad, jpeg_median_cut_236, false);
COMPARE(BM_MedianCutLoad, jpeg_median_cut_236_fs, true);

BENCHMARK_CAPTURE(BM_MedianCut, median_cut_236, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reducer, djpeg_colors_236, "djpeg -dct fast -nosmooth -colors 236 -dither none big.jpg > reduced-djpeg.ppm",
                  "reduced-djpeg.ppm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MedianCut, median_cut_236_fs, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reducer, djpeg_colors_236_fs, "djpeg -dct fast -nosmooth -colors 236 -dither fs big.jpg > reduced-djpeg-fs.ppm",
                  "reduced-djpeg-fs.ppm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reducer, pngquant_nofs_236, "pngquant --nofs --force --output reduced-pq.png 236 big-jpeg.png",
                  "reduced-pq.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cube, cube_nearest, kCubeNearest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cube, cube_ordered, kCubeOrdered)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cube, cube_diffusion, kCubeDiffusion)->Unit(benchmark::kMillisecond);

}  // namespace
