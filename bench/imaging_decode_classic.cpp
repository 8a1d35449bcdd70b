// Decoding speed of the BMP, GIF, Targa and PCX decoders on 4000 x 3000
// pictures, each beside the outside tool that does the same work (bmptopnm,
// gif2rgb, tgatoppm, pcxtoppm); and the colour reducers beside djpeg's
// two-pass quantiser and pngquant, for time and, as counters, PSNR in dB.
// The pictures are made once under $TMPDIR by ImageMagick and cjpeg.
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
#include "shellext/imaging/MedianCutQuantizer.h"
#include "shellext/imaging/PcxDecoder.h"
#include "shellext/imaging/TgaDecoder.h"

namespace {

using namespace suite;
using bench::Shell;

const std::string& Pictures() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string d = std::string(tmp != nullptr ? tmp : "/tmp") + "/suite-bench-imaging-classic";
        const std::string im = "convert-im6.q16";
        const std::string make =
            "mkdir -p '" + d + "' && cd '" + d + "' && [ -f done ] || (" + im +
            " -size 4000x3000 gradient:'#203060'-'#f0c080' -swirl 120 -wave 40x300 -crop 4000x3000+0+0 +repage"
            " -depth 8 big.ppm && " + im + " big.ppm BMP3:big.bmp && " + im + " big.ppm -colors 256 big.gif && " + im +
            " big.ppm big.tga && " + im + " big.ppm -compress RLE big-rle.tga && " + im + " big.ppm big.pcx && cjpeg -quality 90 big.ppm > big.jpg"
            " && djpeg -dct fast -nosmooth -ppm big.jpg > big-jpeg.ppm && " + im + " big-jpeg.ppm PNG24:big-jpeg.png && touch done)";
        if (Shell(make) != 0) std::abort();
        return d;
    }();
    return dir;
}

template <class Decoder>
void BM_Decoder(benchmark::State& state, const char* file) {
    const std::string path = Pictures() + "/" + file;
    for (auto _ : state) {
        Decoder d(path);
        bench::Decode(d, 0, 0, 0, state);
    }
}

void BM_Bmp(benchmark::State& state, const char* file) { BM_Decoder<BmpDecoder>(state, file); }
void BM_Gif(benchmark::State& state, const char* file) { BM_Decoder<GifDecoder>(state, file); }
void BM_Tga(benchmark::State& state, const char* file) { BM_Decoder<TgaDecoder>(state, file); }
void BM_Pcx(benchmark::State& state, const char* file) { BM_Decoder<PcxDecoder>(state, file); }

void BM_Tool(benchmark::State& state, const char* command) {
    const std::string line = "cd '" + Pictures() + "' && " + command + " > /dev/null 2>&1";
    for (auto _ : state)
        if (Shell(line) != 0) state.SkipWithError(command);
}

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

BENCHMARK_CAPTURE(BM_Bmp, bmp24, "big.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, bmptopnm, "bmptopnm big.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Gif, gif, "big.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, gif2rgb, "gif2rgb -1 -o /dev/null big.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tga, tga24, "big.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, tgatoppm, "tgatoppm big.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tga, tga24_rle, "big-rle.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, tgatoppm_rle, "tgatoppm big-rle.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pcx, pcx24, "big.pcx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, pcxtoppm, "pcxtoppm big.pcx")->Unit(benchmark::kMillisecond);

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
