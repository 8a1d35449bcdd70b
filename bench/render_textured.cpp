// The textured picture: a 201 x 201 map with the internal overlay (roughened
// with a fixed seed), noise, mist and the shading transform, at 640 x 480
// and 1600 x 1200, without actors and with one actor terrain (tree-and-house
// actors on every 50th cell, drawn by Mesa off-screen). Reported per frame
// (the benchmark's time) and per textured pixel (ns_per_pixel: the frame's
// time over the pixels the texture mapping wrote). The overlay and the
// shading transform are built once before the runs, as a render of an
// unchanged map reuses them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/TexturedView.h"
#include "platform/base/Locations.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/ShadeTransform.h"
#include "terrain/core/Camera.h"
#include "terrain/core/NewMap.h"

using namespace suite;

namespace {

// Counts the pixels the texture mapping sets.
class CountingCanvas : public Canvas {
public:
    using Canvas::Canvas;
    long pixels = 0;
    void SetPixel(int x, int y, TColor colour) override {
        ++pixels;
        Canvas::SetPixel(x, y, colour);
    }
};

void RenderTextured(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const bool actors = state.range(2) != 0;
    static std::map<bool, std::unique_ptr<TViewNet>> views;
    auto& view = views[actors];
    if (!view) view = MakeTexturedView(actors);
    view->SetImageSize({width, height});
    CountingCanvas canvas(view->Image);
    view->ImageCanvas = &canvas;
    double az = 0, el = 0, dist = 0;
    CameraAngles(view->Header.Camera, view->Header.Target, az, el, dist);
    view->RenderView(0, 0, false, kModeSingle, az, el, dist);  // builds the shading transform once
    long pixels = 0;
    for (auto _ : state) {
        canvas.pixels = 0;
        view->RenderView(0, 0, false, kModeSingle, az, el, dist);
        pixels += canvas.pixels;
    }
    state.counters["textured_pixels"] =
        benchmark::Counter(static_cast<double>(pixels) / std::max<long>(state.iterations(), 1));
    state.counters["ns_per_pixel"] = benchmark::Counter(
        static_cast<double>(pixels) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(RenderTextured)
    ->ArgNames({"width", "height", "actors"})
    ->Args({640, 480, 0})
    ->Args({1600, 1200, 0})
    ->Args({640, 480, 1})
    ->Args({1600, 1200, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
