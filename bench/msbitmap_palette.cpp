// The 226-colour palette and 8-bit save of a 1600 x 1200 memory bitmap, the
// size of a large overlay texture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "terrain/animator/MSBitmap.h"

namespace {

void OptimalPalette1600x1200(benchmark::State& state) {
    suite::TMSBitmap bitmap({1600, 1200});
    // A smooth landscape-like texture with noise: many bins, long runs.
    for (int y = 0; y < 1200; ++y) {
        for (int x = 0; x < 1600; ++x) {
            const int r = static_cast<int>(120 + 80 * std::sin(x * 0.01) + (x * 7 + y * 13) % 9);
            const int g = static_cast<int>(140 + 60 * std::cos(y * 0.013) + (x * 3 + y * 5) % 7);
            const int b = static_cast<int>(90 + 40 * std::sin((x + y) * 0.007));
            bitmap.SetPixel(x, y, suite::RGB(r, g, b));
        }
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("msbitmap_palette_" + std::to_string(::getpid()) + ".bmp");
    for (auto _ : state) bitmap.OptimalPalette(file.string(), nullptr);
    std::filesystem::remove(file);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1600 * 1200);
}
BENCHMARK(OptimalPalette1600x1200)->Unit(benchmark::kMillisecond);

}  // namespace
