// The editor's gridding of a 412 x 412 map of which 30 % of the points are
// known (a sum of hills), through the gridding library with gradients: the
// whole run's time, and the longest gap between two calls of the progress
// callback (the window is frozen for that long at most).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/Interpolation.h"

using namespace suite;

namespace {

constexpr int kSide = 412;

// Counts the time between the library's calls through the run's display.
class GapProgress : public TInterpolationProgress {
public:
    explicit GapProgress(double& longest) : longest_(longest), last_(std::chrono::steady_clock::now()) {}
    void SetActivity(const std::string&) override { Mark(); }
    void ProcessMessages() override { Mark(); }
    bool GoOn() const override { return true; }

private:
    void Mark() {
        const auto now = std::chrono::steady_clock::now();
        longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }
    double& longest_;
    std::chrono::steady_clock::time_point last_;
};

void MakeMap(TNet& net) {
    CreateNewMap(net, 1, kSide, kSide, 10);
    std::mt19937 random(5);
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            TNetPoint p = *net.GetPoint(r * kSide + c + 1);
            const double h = 400 * std::exp(-((c - 150.0) * (c - 150.0) + (r - 200.0) * (r - 200.0)) / 8000) +
                             250 * std::exp(-((c - 300.0) * (c - 300.0) + (r - 90.0) * (r - 90.0)) / 3000) + 50;
            p.Z = random() % 100 < 30 ? static_cast<std::int16_t>(h) : kNullHeight;
            net.SetPoint(r * kSide + c + 1, p);
        }
    }
}

void BM_InterpolateNearest412(benchmark::State& state) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    double longestGapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TNet net;
        MakeMap(net);
        state.ResumeTiming();
        TInterpolationSettings settings;
        settings.Gradients = state.range(0) != 0;
        TInterpolator interpolator(net, settings);
        int lo = 0, hi = 0;
        const bool applied = interpolator.InterpolateNearest(
            {0, 0, kSide - 1, kSide - 1},
            [&](const std::string&) { return std::make_unique<GapProgress>(longestGapMs); }, lo, hi);
        if (!applied) state.SkipWithError("the interpolation was not applied");
    }
    state.counters["longest_callback_gap_ms"] = longestGapMs;
}
BENCHMARK(BM_InterpolateNearest412)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
