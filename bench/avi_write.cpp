// Writing 300 frames of 640 x 480 (uncompressed, Microsoft Video 1, Motion
// JPEG) and extracting 1,000 frames to BMP files, each against ffmpeg doing
// the same from the same frames. Each benchmark reports our time, ffmpeg's
// and their ratio (ours / ffmpeg's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "avi/builder/Aviunit.h"
#include "platform/video/CompressedStream.h"
#include "platform/video/DibFormat.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

// Synthesised frames are kept in two layouts: a raw top-down file that ffmpeg reads, and bottom-up
// DIB bits in memory for our writer. A write benchmark times WriteOurs, then RunFfmpeg on the same
// sequence, and passes both times to Report. The extraction benchmark has ffmpeg make a Motion
// JPEG source first, then times each side turning it into BMP files. All of them share one Work
// object, which owns the temporary folder where the files go.
constexpr int kW = 640, kH = 480, kDistinct = 30, kWriteFrames = 300, kExtractFrames = 1000;

struct Work {
    fs::path dir;
    std::vector<std::vector<std::uint8_t>> bottomUp;  // DIB bits of the distinct frames
    std::vector<std::uint8_t> format;
    std::string raw;  // the same frames for ffmpeg (top-down bgr24)
    Work() {
        // mkdtemp overwrites the X characters in place, so the name has to be a writable array,
        // not a pointer to a literal.
        char name[] = "/tmp/avibench.XXXXXX";
        if (!mkdtemp(name)) std::abort();
        dir = name;
        DibFormat f;
        f.header.biWidth = kW;
        // A positive height marks the DIB as bottom-up, hence the row flip below. A row is 640 * 3
        // = 1920 bytes, already a multiple of four, so the image size needs no padding.
        f.header.biHeight = kH;
        f.header.biBitCount = 24;
        f.header.biSizeImage = kW * kH * 3;
        format = f.Bytes();
        raw = (dir / "frames.raw").string();
        // The stream closes when the constructor ends, so the file is complete before Shared()
        // returns and ffmpeg can read it.
        std::ofstream out(raw, std::ios::binary);
        for (int n = 0; n < kDistinct; ++n) {
            std::vector<std::uint8_t> top(static_cast<std::size_t>(kW) * kH * 3);
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    std::uint8_t* p = &top[(static_cast<std::size_t>(y) * kW + x) * 3];
                    // Distance to a bright spot that moves 8 pixels right and 4 down per frame,
                    // from (200, 160) in frame 0 to (432, 276) in frame 29, so successive frames
                    // differ.
                    double d = std::hypot(x - 200.0 - 8 * n, y - 160.0 - 4 * n);
                    // The three formulas stay within a byte, so no channel wraps: blue runs from
                    // 40 to 189, green reaches at most 249 and red stays between 70 and 170.
                    p[0] = static_cast<std::uint8_t>(40 + 150 * x / kW);
                    p[1] = static_cast<std::uint8_t>(40 + 150 * y / kH + 60 * std::exp(-d * d / 5000));
                    p[2] = static_cast<std::uint8_t>(120 + 50 * std::sin((x + y) / 14.0 + n / 2.0));
                }
            }
            out.write(reinterpret_cast<const char*>(top.data()), static_cast<std::streamsize>(top.size()));
            std::vector<std::uint8_t> bits(top.size());
            for (int y = 0; y < kH; ++y) {
                // Row 0 of the picture goes to row 479 of the DIB, and row 479 to row 0.
                std::copy_n(&top[static_cast<std::size_t>(y) * kW * 3], kW * 3, &bits[static_cast<std::size_t>(kH - 1 - y) * kW * 3]);
            }
            bottomUp.push_back(std::move(bits));
        }
    }
    ~Work() {
        // The error_code overload reports failure through ec instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The frames are built on the first call and the folder is removed at program exit. Callers fetch
// the object before starting a clock, which keeps this setup out of the measured times.
Work& Shared() {
    static Work w;
    return w;
}

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The time covers starting the shell and ffmpeg as well as the work itself. A failing command is
// printed to stderr, and its elapsed time is still returned.
double RunFfmpeg(const std::string& args) {
    auto start = std::chrono::steady_clock::now();
    std::string command = "ffmpeg -v error -y " + args;
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return Seconds(start);
}

// -stream_loop counts the repeats after the first play: 300 frames of 30 distinct ones give 300 /
// 30 - 1 = 9, so the raw file is played ten times.
std::string FfmpegInput(int frames) {
    const Work& w = Shared();
    return "-f rawvideo -pix_fmt bgr24 -s " + std::to_string(kW) + "x" + std::to_string(kH) + " -r 25 -stream_loop " +
           std::to_string(frames / kDistinct - 1) + " -i " + w.raw;
}

// Our writer: frames through the compressor a code names ("DIB " for none).
double WriteOurs(const std::string& path, const std::string& code, int frames) {
    const Work& w = Shared();
    auto start = std::chrono::steady_clock::now();
    PAVIFILE file;
    AVIFileOpen(file, path, OF_CREATE | OF_WRITE, nullptr);
    AviStreamInfo info;
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 25;
    PAVISTREAM stream, compressed;
    AVIFileCreateStream(file, stream, info);
    AviCompressOptions options;
    options.fccHandler = mmioStringToFOURCC(code, 0);
    options.dwQuality = 7500;
    AVIMakeCompressedStream(compressed, stream, &options, nullptr);
    // This is the format of the uncompressed frames handed in, not of the compressed result, and
    // it has to be set before the first write.
    AVIStreamSetFormat(compressed, 0, w.format.data(), static_cast<std::int32_t>(w.format.size()));
    for (int i = 0; i < frames; ++i) {
        // Cycling through the distinct frames gives the same sequence as ffmpeg's looped input.
        const auto& bits = w.bottomUp[static_cast<std::size_t>(i % kDistinct)];
        AVIStreamWrite(compressed, i, 1, bits.data(), static_cast<std::int32_t>(bits.size()), 0, nullptr, nullptr);
    }
    // The compressed stream goes before the stream it was made from, and the file goes last. The
    // clock is read only afterwards, so closing the file counts as part of our time.
    compressed.reset();
    stream.reset();
    AVIFileRelease(file);
    return Seconds(start);
}

void Report(benchmark::State& state, double ours, double ffmpeg) {
    // With UseManualTime the library takes the iteration's time from this call, so only our side
    // appears as the benchmark's time and ffmpeg's shows up in the counters.
    state.SetIterationTime(ours);
    state.counters["ours_s"] = ours;
    state.counters["ffmpeg_s"] = ffmpeg;
    state.counters["ratio"] = ffmpeg > 0 ? ours / ffmpeg : 0;
}

void Write(benchmark::State& state, const std::string& code, const std::string& ffmpegCodec) {
    const Work& w = Shared();
    for (auto _ : state) {
        double ours = WriteOurs((w.dir / "ours.avi").string(), code, kWriteFrames);
        double ffmpeg = RunFfmpeg(FfmpegInput(kWriteFrames) + " " + ffmpegCodec + " " + (w.dir / "ffmpeg.avi").string());
        Report(state, ours, ffmpeg);
    }
}

void BM_Write300Uncompressed(benchmark::State& state) { Write(state, "DIB ", "-c:v rawvideo -pix_fmt bgr24"); }
void BM_Write300Msvc(benchmark::State& state) { Write(state, "MSVC", "-c:v msvideo1"); }
void BM_Write300Mjpg(benchmark::State& state) { Write(state, "MJPG", "-c:v mjpeg -q:v 4"); }

void BM_Extract1000(benchmark::State& state) {
    const Work& w = Shared();
    std::string source = (w.dir / "extract.avi").string();
    // The source is made once, outside the loop and outside both timings.
    RunFfmpeg(FfmpegInput(kExtractFrames) + " -c:v mjpeg -q:v 4 " + source);
    for (auto _ : state) {
        fs::path ours = w.dir / "ours", theirs = w.dir / "theirs";
        fs::create_directories(ours);
        fs::create_directories(theirs);
        auto start = std::chrono::steady_clock::now();
        TAVIReader reader;
        reader.Open(source);
        for (std::int32_t i = 0; i < reader.FrameCount; ++i) {
            TDIBRecord dib;
            char name[32];
            // Numbering starts at 1 to match ffmpeg, whose image output also starts at 1 by
            // default, so both folders use the same names.
            std::snprintf(name, sizeof name, "f%04d.bmp", i + 1);
            if (reader.GetFrame(i, dib)) SaveBMPFile((ours / name).string(), dib);
        }
        reader.Close();
        double oursTime = Seconds(start);
        double ffmpeg = RunFfmpeg("-i " + source + " " + (theirs / "f%04d.bmp").string());
        Report(state, oursTime, ffmpeg);
        // Creating and removing the folders falls outside both timed spans.
        fs::remove_all(ours);
        fs::remove_all(theirs);
    }
}

}  // namespace

BENCHMARK(BM_Write300Uncompressed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write300Msvc)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write300Mjpg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
