// The textured picture: a 201 x 201 map with the internal overlay (roughened
// with a fixed seed), noise, mist and the shading transform, at 640 x 480
// and 1600 x 1200, without actors and with one actor terrain (tree-and-house
// actors on every 50th cell, drawn by Mesa off-screen). Reported per frame
// (the benchmark's time) and per textured pixel (ns_per_pixel: the frame's
// time over the pixels the texture mapping wrote). The overlay and the
// shading transform are built once before the runs, as a render of an
// unchanged map reuses them.
//
// The anchor: POV-Ray (all its threads) tracing the same heights as a
// height field with the same overlay picture as its image map, seen from
// the same side at the same size. After the runs a table gives our time
// without actors, POV-Ray's own trace and parse times, and the ratio of our
// time to its trace time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>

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
    // The first render builds the shading transform and counts the pixels
    // the texture mapping writes (on a counting canvas, by one thread); the
    // timed renders draw on the view's own canvas, with its threads.
    CountingCanvas canvas(view->Image);
    Canvas* own = view->ImageCanvas;
    view->ImageCanvas = &canvas;
    double az = 0, el = 0, dist = 0;
    CameraAngles(view->Header.Camera, view->Header.Target, az, el, dist);
    view->RenderView(0, 0, false, kModeSingle, az, el, dist);
    view->ImageCanvas = own;
    const long pixels = canvas.pixels;
    const long rendersBefore = view->ActorCanvas.RenderCount();
    for (auto _ : state) view->RenderView(0, 0, false, kModeSingle, az, el, dist);
    if (actors)
        state.counters["actor_renders"] = benchmark::Counter(
            static_cast<double>(view->ActorCanvas.RenderCount() - rendersBefore), benchmark::Counter::kAvgIterations);
    state.counters["textured_pixels"] = benchmark::Counter(static_cast<double>(pixels));
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(pixels) * 1e-9,
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

struct PovTimes {
    double parse = -1, trace = -1;  // seconds, -1: not reported
};

// The seconds POV-Ray reports on a line such as
// "Trace Time:       0 hours  0 minutes  1 seconds (1.234 seconds)".
double ReportedSeconds(const std::string& log, const std::string& what) {
    const std::regex line(what + R"( Time:[^(]*\(([0-9.]+) seconds\))");
    std::smatch m;
    return std::regex_search(log, m, line) ? std::stod(m[1].str()) : -1;
}

// Writes the map's heights as a 16-bit PGM height field and a scene with
// the overlay picture as its image map, and traces it at Width x Height.
PovTimes TracePovRay(TViewNet& view, int width, int height) {
    const std::filesystem::path dir = PrivateTempDir();
    const int columns = view.Header.Columns, rows = view.Header.Rows;
    int low = 32767, high = -32768;
    for (std::int32_t i = 1; i <= view.GetPointCount(); ++i) {
        low = std::min<int>(low, view.GetPoint(i)->Z);
        high = std::max<int>(high, view.GetPoint(i)->Z);
    }
    const double range = std::max(high - low, 1);
    {
        std::ofstream pgm(dir / "bench-heights.pgm", std::ios::binary);
        pgm << "P5\n" << columns << " " << rows << "\n65535\n";
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int z = view.GetPoint(r * columns + c + 1)->Z;
                const auto v = static_cast<unsigned>(std::lround((z - low) / range * 65535));
                pgm.put(static_cast<char>(v >> 8)).put(static_cast<char>(v & 0xFF));
            }
    }
    TPoint size;
    view.GetMapSize(size);
    const double zScale = view.Header.VerticalScale / std::max<int>(view.Header.ExtentUnits, 1);
    const TVector3 eye = view.Header.Camera;
    // World x east, y north, z up: POV-Ray's x, z and y. Row 0 of the map
    // (north) is the far edge of the height field's z.
    std::ofstream pov(dir / "bench-scene.pov");
    pov << "camera { location <" << eye.X << ", " << eye.Z << ", " << eye.Y << "> look_at <0, 0, 0>"
        << " right x * " << width << " / " << height << " angle 60 }\n"
        << "light_source { <" << -size.X << ", " << size.X << ", " << size.X << "> color rgb 1 }\n"
        << "background { color rgb <0.78, 0.82, 0.88> }\n"
        << "fog { distance " << size.X * 4 << " color rgb <0.78, 0.82, 0.88> }\n"
        << "height_field { pgm \"bench-heights.pgm\" smooth\n"
        << "  texture { pigment { image_map { bmp \"" << view.Header.InternalOverlayFile.Text()
        << "\" interpolate 2 } rotate x * 90 } finish { ambient 0.3 diffuse 0.7 } }\n"
        << "  scale <" << size.X << ", " << range * zScale << ", " << size.Y << "> translate <" << -size.X / 2.0
        << ", " << low * zScale << ", " << -size.Y / 2.0 << "> }\n";
    pov.close();
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const std::string command = "cd '" + dir.string() + "' && povray +Ibench-scene.pov +Obench-scene.png +FN +W" +
                                std::to_string(width) + " +H" + std::to_string(height) + " +WT" +
                                std::to_string(threads) + " -D +A0.0 -V 2>&1";
    std::string log;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) log.append(buffer, n);
        pclose(p);
    }
    return {ReportedSeconds(log, "Parse"), ReportedSeconds(log, "Trace")};
}

// Keeps the console output and remembers each run's time per picture.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
};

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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-12s %10s %16s %16s %8s\n", "view", "ours ms", "POV-Ray trace ms", "POV-Ray parse ms", "ratio");
    std::unique_ptr<TViewNet> view = MakeTexturedView(false);
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1600, 1200}}) {
        const std::string name = "RenderTextured/width:" + std::to_string(w) + "/height:" + std::to_string(h) +
                                 "/actors:0/process_time/real_time";
        const auto ours = reporter.seconds.find(name);
        if (ours == reporter.seconds.end()) continue;
        const PovTimes pov = TracePovRay(*view, w, h);
        std::printf("%-12s %10.2f %16.2f %16.2f %8.2f\n", (std::to_string(w) + "x" + std::to_string(h)).c_str(),
                    ours->second * 1e3, pov.trace * 1e3, pov.parse * 1e3,
                    pov.trace > 0 ? ours->second / pov.trace : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
