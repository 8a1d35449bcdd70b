// Polygon fill of the canvas: small cells as the renderer draws them (four
// corners a few pixels apart), with and without the grid outline.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/raster/Canvas.h"

namespace {

using suite::Canvas;
using suite::Image24;
using suite::TPoint;

// Lays out count cells as four consecutive points each, in order round the outline. The fixed seed
// repeats the same cells from run to run. Jitter can push corners past the image: with cellSize 12
// and width 640, x is drawn from 0 to 627, so a right corner can reach 627 + 12 + 4 = 643.
std::vector<TPoint> MakeCells(int count, int cellSize, int width, int height) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> px(0, width - 1 - cellSize), py(0, height - 1 - cellSize);
    std::uniform_int_distribution<int> jitter(-cellSize / 3, cellSize / 3);
    std::vector<TPoint> points;
    for (int i = 0; i < count; ++i) {
        const int x = px(random), y = py(random);
        points.push_back({x + jitter(random), y + jitter(random)});
        points.push_back({x + cellSize + jitter(random), y + jitter(random)});
        points.push_back({x + cellSize + jitter(random), y + cellSize + jitter(random)});
        points.push_back({x + jitter(random), y + cellSize + jitter(random)});
    }
    return points;
}

void FillCells(benchmark::State& state) {
    const int cellSize = static_cast<int>(state.range(0));
    const bool outline = state.range(1) != 0;
    Image24 image(640, 480);
    Canvas canvas(image);
    canvas.Pen.Style = outline ? suite::PenStyle::Solid : suite::PenStyle::Clear;
    constexpr int kCells = 4096;
    const std::vector<TPoint> points = MakeCells(kCells, cellSize, 640, 480);
    std::size_t i = 0;
    for (auto _ : state) {
        // Multiplying by a large odd number spreads successive counts over the 24 colour bits, so
        // neighbouring polygons differ in colour.
        canvas.Brush.Colour = static_cast<suite::TColor>(i * 2654435761u) & 0xFFFFFF;
        // Cell k starts at point 4k; the modulo starts again at the first cell after 4096
        // polygons.
        canvas.Polygon(&points[4 * (i % kCells)], 4);
        ++i;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(FillCells)->ArgNames({"size", "outline"})->ArgsProduct({{3, 6, 12, 40}, {0, 1}});

void FillWholeView(benchmark::State& state) {
    Image24 image(640, 480);
    Canvas canvas(image);
    canvas.Pen.Style = suite::PenStyle::Clear;
    // The far corners lie at 640 and 480, one past the last pixel indices 639 and 479.
    const TPoint quad[] = {{0, 0}, {640, 0}, {640, 480}, {0, 480}};
    for (auto _ : state) canvas.Polygon(quad, 4);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 640 * 480 * 3);
}
BENCHMARK(FillWholeView);

}  // namespace
