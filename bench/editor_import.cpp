// USGS DEM import of a 1201 x 1201 DEM (3 arc-second, one degree square,
// written by gdal_translate) into a map of that size, against GDAL reading
// the same file and writing it as an ASCII grid. Both are timed as a user
// waits for them; GDAL's time includes starting its program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "terrain/core/Net.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/Importers.h"
#include "terrain/editor/MapCreation.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

// A synthetic height grid is written as text and converted to a USGS DEM by gdal_translate, once
// per run, in a folder that Work owns. Each iteration then imports that DEM into a map of matching
// size and times gdal_translate converting the same file to an ASCII grid. Our time becomes the
// benchmark's time, and both times and their ratio go into counters.
constexpr int kSize = 1201;

struct Work {
    fs::path dir;
    std::string dem;
    Work() {
        dir = fs::temp_directory_path() / ("editor_import." + std::to_string(getpid()));
        fs::create_directories(dir);
        // The inner block closes the stream, so the whole grid is on disk before gdal_translate
        // reads it.
        const fs::path grid = dir / "grid.asc";
        {
            std::ofstream out(grid);
            // The corner is the outer edge of the lower left cell, half a cell (0.000416667
            // degrees) beyond -106 and 40. Cell centres thus fall on whole degrees at both ends:
            // 1200 steps of 1/1200 degree span exactly one.
            out << "ncols " << kSize << "\nnrows " << kSize
                << "\nxllcorner -106.0004166667\nyllcorner 39.9995833333\ncellsize 0.000833333333333\n";
            for (int r = 0; r < kSize; ++r) {
                std::string line;
                // Heights cycle through 1500 to 3499.
                for (int c = 0; c < kSize; ++c) line += std::to_string(1500 + (c * 7 + r * 13) % 2000) + ' ';
                out << line << '\n';
            }
        }
        dem = (dir / "grid.dem").string();
        // An ASCII grid names no coordinate system itself, so -a_srs assigns one.
        const std::string command =
            "gdal_translate -q -a_srs EPSG:4326 -of USGSDEM " + grid.string() + " " + dem;
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    }
    ~Work() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Work& Shared() {
    static Work w;
    return w;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_UsgsImport1201(benchmark::State& state) {
    const Work& w = Shared();
    TNet net;
    // The map is made once, outside the timing, and each iteration imports into it again.
    CreateNewMap(net, 1, kSize, kSize, 90.0);
    TMapImportHost host(net);
    TImportOptions options;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        TImporters(net, host, options).ImportUSGSDEM(w.dem);
        const double ours = Seconds(start);
        if (net.GetPoint(1)->Z == kNullHeight) state.SkipWithError("nothing imported");

        start = std::chrono::steady_clock::now();
        const std::string command = "gdal_translate -q -of AAIGrid " + w.dem + " " + (w.dir / "out.asc").string();
        if (std::system(command.c_str()) != 0) state.SkipWithError("gdal_translate failed");
        const double gdal = Seconds(start);

        state.SetIterationTime(ours);
        // Counters are overwritten in each iteration, so they show the last of the three runs,
        // while the reported time is the average of all three.
        state.counters["ours_s"] = ours;
        state.counters["gdal_s"] = gdal;
        state.counters["ratio"] = gdal > 0 ? ours / gdal : 0;
    }
}
BENCHMARK(BM_UsgsImport1201)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
