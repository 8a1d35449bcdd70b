// The build loop: 300 BMP stills of 640 x 480 into an AVI (uncompressed at 24
// bits, uncompressed at 8 bits, Microsoft Video 1 with every frame a key frame
// and with the coder's own key frames every 15 frames, Motion JPEG), each
// against ffmpeg building the same stills with the matching codec and key
// frame setting (ffmpeg -framerate 15 -i f%03d.bmp). Each benchmark reports
// our time, ffmpeg's and their ratio (ours / ffmpeg's). With AVIBUILD_KEEP
// naming a folder, each of our AVIs is kept there under the build's name, so
// the files of two builds of the program can be compared byte for byte.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "avi/builder/Makeavi.h"
#include "platform/ui/ScriptedUiServices.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

constexpr int kW = 640, kH = 480, kDistinct = 30, kFrames = 300;

// 300 stills: 30 distinct pictures, the others linked to them.
struct Stills {
    fs::path dir;
    std::vector<std::string> names;
    Stills() {
        char name[] = "/tmp/avibuild.XXXXXX";
        if (!mkdtemp(name)) std::abort();
        dir = name;
        for (int i = 0; i < kFrames; ++i) {
            char file[16];
            std::snprintf(file, sizeof file, "f%03d.bmp", i + 1);
            names.push_back((dir / file).string());
            if (i >= kDistinct) {
                std::error_code ec;
                fs::create_hard_link(names[static_cast<std::size_t>(i % kDistinct)], names.back(), ec);
                if (ec) fs::copy_file(names[static_cast<std::size_t>(i % kDistinct)], names.back());
                continue;
            }
            BgrImage picture(kW, kH);
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    std::uint8_t* p = picture.Pixel(x, y);
                    const double d = std::hypot(x - 200.0 - 8 * i, y - 160.0 - 4 * i);
                    p[0] = static_cast<std::uint8_t>(40 + 150 * x / kW);
                    p[1] = static_cast<std::uint8_t>(40 + 150 * y / kH + 60 * std::exp(-d * d / 5000));
                    p[2] = static_cast<std::uint8_t>(120 + 50 * std::sin((x + y) / 14.0 + i / 2.0));
                }
            }
            TFrameBitmap bitmap;
            bitmap.Image = std::move(picture);
            TDIBRecord dib;
            DIBFromBitmap(bitmap, dib, 24);
            SaveBMPFile(names.back(), dib);
        }
    }
    ~Stills() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Stills& Shared() {
    static Stills s;
    return s;
}

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double BuildOurs(const std::string& target, int bits, const std::string& compressor, bool keyFrames) {
    const Stills& s = Shared();
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TBuildContext context;
    TBuildStatus status;
    TAVIOptions options;
    options.FPS = 15;
    options.Conform = true;
    options.BitDepth = static_cast<std::int8_t>(bits);
    options.KeyFrames = keyFrames;
    options.FixedCompressor = !compressor.empty();
    options.Compressor = compressor;
    options.Quality = 7500;
    TIntegerList flips;
    for (int i = 0; i < kFrames; ++i) flips.Add(1);
    std::error_code ec;
    fs::remove(target, ec);
    const auto start = std::chrono::steady_clock::now();
    BuildFromList(context, target, s.names, status, flips, options);
    const double seconds = Seconds(start);
    for (const auto& m : ui.Messages()) std::fprintf(stderr, "build: %s\n", m.c_str());
    return seconds;
}

double BuildWithFfmpeg(const std::string& target, const std::string& codec) {
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "ffmpeg -v error -y -framerate 15 -i " + (Shared().dir / "f%03d.bmp").string() + " " +
                                codec + " " + target;
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return Seconds(start);
}

void Keep(const std::string& label, const fs::path& built) {
    const char* folder = std::getenv("AVIBUILD_KEEP");
    if (folder == nullptr || *folder == 0) return;
    std::error_code ec;
    fs::copy_file(built, fs::path(folder) / (label + ".avi"), fs::copy_options::overwrite_existing, ec);
    if (ec) std::fprintf(stderr, "not kept: %s\n", ec.message().c_str());
}

void Build(benchmark::State& state, const std::string& label, int bits, const std::string& compressor,
           const std::string& ffmpegCodec, bool keyFrames = false) {
    const Stills& s = Shared();
    for (auto _ : state) {
        const double ours = BuildOurs((s.dir / "ours.avi").string(), bits, compressor, keyFrames);
        Keep(label, s.dir / "ours.avi");
        const double ffmpeg = BuildWithFfmpeg((s.dir / "ffmpeg.avi").string(), ffmpegCodec);
        state.SetIterationTime(ours);
        state.counters["ours_s"] = ours;
        state.counters["ffmpeg_s"] = ffmpeg;
        state.counters["ratio"] = ffmpeg > 0 ? ours / ffmpeg : 0;
    }
}

void BM_Build300Uncompressed(benchmark::State& state) {
    Build(state, "uncompressed", 24, "", "-c:v rawvideo -pix_fmt bgr24");
}
void BM_Build300EightBit(benchmark::State& state) { Build(state, "eight-bit", 8, "", "-c:v rawvideo -pix_fmt pal8"); }
// Every frame a key frame (the builder's default) against ffmpeg -g 1 (Video 1
// counts its interval from keyint_min, which must be 0 for that); the coder's
// own key frames (every 15 frames) against ffmpeg -g 15.
void BM_Build300MsvcKeyFrames(benchmark::State& state) {
    Build(state, "msvc-keyframes", 24, "msvc", "-c:v msvideo1 -g 1 -keyint_min 0", true);
}
void BM_Build300Msvc(benchmark::State& state) { Build(state, "msvc", 24, "msvc", "-c:v msvideo1 -g 15"); }
void BM_Build300Mjpg(benchmark::State& state) { Build(state, "mjpg", 24, "MJPG", "-c:v mjpeg -q:v 4"); }

}  // namespace

BENCHMARK(BM_Build300Uncompressed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build300EightBit)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build300MsvcKeyFrames)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build300Msvc)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build300Mjpg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
