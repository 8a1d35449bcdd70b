// Speed of the terrain core: projecting every cell of a 412 x 412 map into a
// 640 x 480 view (ns per cell), and reading and writing map files (MB/s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/base/Stream.h"
#include "terrain/core/Camera.h"
#include "terrain/core/Net.h"
#include "terrain/core/NewMap.h"

using namespace suite;

namespace {

// One synthetic map, built by MakeMap before the timed loops, feeds all the benchmarks here. They
// time separate stages on it: projecting its cells, loading it from memory or a file, saving it to
// either, and shaping its grid. MapBytes serialises the map once so that the load benchmarks have
// input, and TempName supplies the names for those that go through the disk.
constexpr int kSide = 412;

// A Metric map of 412 x 412 points 10 m apart with rolling hills.
void MakeMap(TNet& net) {
    CreateNewMap(net, 1, kSide, kSide, 10);
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            // Points are numbered from 1, row by row: row 0, column 0 is point 1, and row 411,
            // column 411 is point 411 * 412 + 412 = 169744.
            TNetPoint p = *net.GetPoint(r * kSide + c + 1);
            // Heights run between 50 and 350, well within 16 bits.
            p.Z = static_cast<std::int16_t>(200 + 150 * std::sin(c * 0.05) * std::cos(r * 0.04));
            net.SetPoint(r * kSide + c + 1, p);
        }
    }
    // Cell shapes follow from the point heights, so they are computed once, after the last point
    // is set.
    net.CalcCellShapes();
}

std::vector<std::uint8_t> MapBytes() {
    TNet net;
    MakeMap(net);
    TMemoryStream out;
    net.SaveToStream(out);
    return out.Bytes();
}

// The process id keeps two runs at the same time from using each other's files.
std::string TempName(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + "." + std::to_string(getpid()) + ".lem"))
        .string();
}

void BM_ProjectCells(benchmark::State& state) {
    TNet net;
    MakeMap(net);
    net.Header.Camera = {-900, -900, 900};
    net.Header.Target = {0, 0, 100};
    double azimuth, elevation, distance;
    // Fills in the three values from the two positions. SetCamera needs all of them, and the
    // distance is passed again with each projected cell.
    CameraAngles(net.Header.Camera, net.Header.Target, azimuth, elevation, distance);
    net.SetCamera(640, 480, static_cast<int>(std::lround(net.Header.Perspective)), azimuth, elevation, distance);
    const std::int32_t cells = net.GetCellCount();
    TCellPolygon polygon;
    for (auto _ : state) {
        // Cells are numbered from 1, so the last index is included. One polygon is reused for
        // every cell, which keeps its construction out of the loop.
        for (std::int32_t i = 1; i <= cells; ++i) net.ProjectCellAt(i, distance, 1.0, polygon);
        benchmark::DoNotOptimize(polygon.VertexCount);
    }
    state.SetItemsProcessed(state.iterations() * cells);
    // The library multiplies the cell count by the iterations, divides by the time and inverts the
    // result. That gives seconds per cell, which the console prints with a prefix: 20n means 20
    // ns.
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProjectCells)->Unit(benchmark::kMillisecond);

void BM_LoadFromMemory(benchmark::State& state) {
    const auto bytes = MapBytes();
    for (auto _ : state) {
        TMemoryStream in(bytes);
        // A new map for each pass means that no load reuses what an earlier one left; its
        // construction and destruction are part of the time.
        TNet net;
        benchmark::DoNotOptimize(net.LoadFromStream(in));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);

void BM_LoadFromFile(benchmark::State& state) {
    const auto bytes = MapBytes();
    const std::string name = TempName("bench-load");
    TMemoryStream(bytes).SaveToFile(name);
    for (auto _ : state) {
        // Opening and closing the file are timed too, unlike the writing of it above.
        TFileStream in(name, FileMode::OpenRead);
        TNet net;
        benchmark::DoNotOptimize(net.LoadFromStream(in));
    }
    std::remove(name.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

void BM_SaveToMemory(benchmark::State& state) {
    TNet net;
    MakeMap(net);
    std::int64_t size = 0;
    for (auto _ : state) {
        TMemoryStream out;
        net.SaveToStream(out);
        // Kept outside the loop because the stream is gone by the time the throughput is worked
        // out.
        size = out.Size();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SaveToMemory)->Unit(benchmark::kMillisecond);

void BM_SaveMapFile(benchmark::State& state) {
    TNet net;
    MakeMap(net);
    const std::string name = TempName("bench-save");
    for (auto _ : state) SaveMapFile(net, name);
    // Each pass writes to the same name, so this is the size of one saved map; it must be read
    // before the file is removed.
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(name));
    std::remove(name.c_str());
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SaveMapFile)->Unit(benchmark::kMillisecond);

// Shaping the cells of the map's grid into memory written before (the
// work of the shaping alone), and into fresh memory (as a load does).
void BM_ShapeGrid(benchmark::State& state) {
    TNet net;
    MakeMap(net);
    const auto points = net.Points();
    const bool fresh = state.range(0) != 0;
    // One cell lies between each four neighbouring points, so 412 x 412 points give 411 x 411 =
    // 168921 cells.
    std::vector<TNetCell, UnfilledBlockAllocator<TNetCell>> warm(static_cast<std::size_t>(kSide - 1) * (kSide - 1));
    for (auto _ : state) {
        if (fresh) {
            // Allocated inside the loop on purpose, so that getting and releasing the memory is
            // counted in this variant.
            std::vector<TNetCell, UnfilledBlockAllocator<TNetCell>> cells(warm.size());
            TCellShaper::ShapeGrid(points.data(), kSide, kSide, cells.data(), net.Header.GridSpacing);
            benchmark::DoNotOptimize(cells.data());
        } else {
            TCellShaper::ShapeGrid(points.data(), kSide, kSide, warm.data(), net.Header.GridSpacing);
            benchmark::DoNotOptimize(warm.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(warm.size()));
}
// Argument 0 shapes into the reused block, 1 into a new one for each pass.
BENCHMARK(BM_ShapeGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
