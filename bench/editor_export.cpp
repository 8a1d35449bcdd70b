// The editor's exports of a 401 x 401 map (an OS Panorama tile's grid),
// each format written to a file in the private temporary folder.
#include <benchmark/benchmark.h>

#include "platform/base/Locations.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/Export.h"

using namespace suite;

namespace {

TNet& Tile() {
    static TNet net;
    if (net.GetPointCount() == 0) {
        CreateNewMap(net, 1, 401, 401, 50);
        for (int i = 1; i <= net.GetPointCount(); ++i) net.GetPoint(i)->Z = static_cast<std::int16_t>((i * 37) % 900);
    }
    return net;
}

void BM_Export(benchmark::State& state) {
    const TExportFormatInfo& info = kExportFormats[state.range(0)];
    state.SetLabel(info.name);
    const std::string file = (PrivateTempDir() / (std::string("export.") + info.name)).string();
    for (auto _ : state) ExportMap(Tile(), info.format, file);
}
BENCHMARK(BM_Export)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace
