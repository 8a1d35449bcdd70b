// The recompressor re-saving a 300-frame 640 x 480 AVI (uncompressed frames
// and a sound track, written by ffmpeg) with Microsoft Video 1 and the sound
// copied, against ffmpeg doing the same (-c:v msvideo1 -c:a copy). Reports
// our time, ffmpeg's and their ratio (ours / ffmpeg's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "avi/recompressor/Recompressor.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/video/SaveOptions.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

// Owns a temporary folder that holds the source and both outputs, and removes it with everything
// in it. If the folder or the source can't be made the program aborts, as there would be nothing
// to measure.
struct Source {
    fs::path dir;
    std::string avi;
    Source() {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char name[] = "/tmp/avirecompress.XXXXXX";
        if (!mkdtemp(name)) std::abort();
        dir = name;
        avi = (dir / "source.avi").string();
        // 300 frames at 15 a second last 20 seconds; -t 20 ends the otherwise endless tone at the
        // same point.
        std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=640x480:rate=15 -f lavfi "
                              "-i sine=frequency=440:sample_rate=22050 -frames:v 300 -t 20 -c:v rawvideo -pix_fmt bgr24 "
                              "-c:a pcm_s16le '" + avi + "'";
        if (std::system(command.c_str()) != 0) std::abort();
    }
    ~Source() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Made at the first call, which the benchmark does before its loop, so writing the source is not
// timed.
Source& Shared() {
    static Source s;
    return s;
}

// Stands in for the window: it gives the same target whatever the title, offers no sound file and
// returns false at every progress report, so no save waits for a user.
class BenchHost : public RecompressHost {
public:
    explicit BenchHost(std::string target) : target_(std::move(target)) {}
    std::optional<std::string> ChooseSoundFile() override { return std::nullopt; }
    std::optional<std::string> ChooseTarget(const std::string&) override { return target_; }
    void SetBusy(bool) override {}
    bool SaveProgress(int) override { return false; }

private:
    std::string target_;
};

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each iteration runs our save and then ffmpeg on the same source. The benchmark's own time spans
// both, so the counters are what separate them.
void BM_RecompressVideo1(benchmark::State& state) {
    const Source& s = Shared();
    std::string ours = (s.dir / "ours.avi").string(), theirs = (s.dir / "ffmpeg.avi").string();
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    ScriptedCompressionChooser chooser;
    chooser.Handler = mmioStringToFOURCC("MSVC", 0);
    chooser.Quality = 7500;
    // The chooser is a local, so the previous one must be put back before returning, or the
    // pointer set here would dangle.
    CompressionChooser* previous = SetCompressionChooser(&chooser);
    double oursTotal = 0, theirsTotal = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        BenchHost host(ours);
        // SkipWithError doesn't leave the loop body, so ffmpeg still runs in this iteration.
        if (!RunSaveRoad(SaveRoad::Compress, s.avi, host).saved) state.SkipWithError("save failed");
        oursTotal += Seconds(start);
        start = std::chrono::steady_clock::now();
        std::string command = "ffmpeg -v error -y -i '" + s.avi + "' -c:v msvideo1 -c:a copy '" + theirs + "'";
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
        theirsTotal += Seconds(start);
    }
    SetCompressionChooser(previous);
    auto n = static_cast<double>(state.iterations());
    // Means per iteration: 1.5 seconds over 3 iterations reports 0.5. The ratio can use the
    // totals, as the count cancels out.
    state.counters["ours_s"] = oursTotal / n;
    state.counters["ffmpeg_s"] = theirsTotal / n;
    state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0;
}
BENCHMARK(BM_RecompressVideo1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
