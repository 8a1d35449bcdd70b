// A 60-frame flight as the animator renders it from a script: 62 path
// points on an arc around a 201 x 201 map, 640 x 480 frames, each rendered
// and written as a BMP. Flat shading (the cells' scheme colours and shades)
// and the textured scene (internal overlay, noise, mist, shading
// transform). Reported as frames per second of the wall clock (frames_per_s)
// and of the processor time (cpu_frames_per_s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>

#include "bench/TexturedView.h"
#include "platform/base/Locations.h"
#include "terrain/animator/ScriptRun.h"

using namespace suite;

namespace {

constexpr int kFrames = 60;

// The path: an arc of a quarter turn at 0.7 of the map's half width, at a
// height of 0.3 of it, each point looking at the map's centre.
std::unique_ptr<TAnimationPath> ArcPath(const TViewNet& view) {
    auto path = std::make_unique<TAnimationPath>();
    TPoint size;
    const_cast<TViewNet&>(view).GetMapSize(size);
    const double zf = FlightHeightFactor(view.Header);
    const double r = 0.7 * size.X;
    for (int i = 0; i < kFrames + 2; ++i) {
        const double a = 1.5707963 * i / (kFrames + 1) - 0.8;
        path->Points[static_cast<std::size_t>(i)] = {r * std::cos(a), r * std::sin(a), 0.3 * size.X / zf, 0, 0, 0};
    }
    path->PathCount = kFrames + 1;
    path->PathType = kPathFlight;
    return path;
}

std::unique_ptr<TViewNet> MakeView(bool textured) {
    auto view = MakeTexturedView(false);
    if (!textured) {
        TMapHeader& h = view->Header;
        h.UseInternalOverlay = 0;
        h.ShadingDensity = 0;
        h.Roughness = 0;
        h.MistLevel = 5000;
    }
    return view;
}

void Flight(benchmark::State& state) {
    const bool textured = state.range(0) != 0;
    static std::map<bool, std::unique_ptr<TViewNet>> views;
    auto& view = views[textured];
    if (!view) view = MakeView(textured);
    const auto path = ArcPath(*view);
    FlightSettings settings;
    settings.FrameSize = {640, 480};
    settings.Folder = PrivateTempDir() / (textured ? "flight-textured" : "flight-flat");
    std::filesystem::create_directories(settings.Folder);
    TMapHeader params = view->Header;
    RunFlight(*view, params, *path, settings);  // builds the overlay and shading once
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        if (RunFlight(*view, params, *path, settings) != kFrames) state.SkipWithError("frames missing");
    }
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.counters["frames_per_s"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
    // The same on the processor's clock: without the waits for the disk
    // (every frame is flushed as it is saved) and for other work on the machine.
    state.counters["cpu_frames_per_s"] =
        benchmark::Counter(cpu > 0 ? kFrames * static_cast<double>(state.iterations()) / cpu : 0);
}

}  // namespace

BENCHMARK(Flight)->ArgName("textured")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->UseRealTime();
