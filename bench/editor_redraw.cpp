// The editor's plan view: a full redraw of a 412 x 412 map at zoom 5, and
// the redraw of one changed point (what every height edit costs) on maps
// of 51 x 51 and 412 x 412 points. The one-point redraw covers a few
// markers and cells whatever the map's size, so its time must stay flat.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/DefNet.h"

using namespace suite;

namespace {

// A Metric map with every height band and a few terrain regions, sized
// for the zoom and drawn once.
std::unique_ptr<TDefineNet> MakeView(int size, int zoom) {
    static ScriptedUiServices ui;
    static ScopedUi scope(ui);
    auto view = std::make_unique<TDefineNet>();
    CreateNewMap(*view, 1, size, size, 30);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            view->GetPoint(view->PointIndex(c, r))->Z = static_cast<std::int16_t>((c * 7 + r * 13) % 1100 - 50);
    for (int j = 1; j < size; ++j)
        for (int i = 1; i < size; ++i) view->GetCell(view->CellIndex(i, j))->Terrain = static_cast<std::int16_t>((i / 8 + j / 8) % 4);
    view->Zoom = zoom;
    view->SizeViewBitmap();
    view->Redraw(true);
    return view;
}

void BM_FullRedraw412(benchmark::State& state) {
    auto view = MakeView(412, 5);
    for (auto _ : state) {
        view->Redraw(true);
        benchmark::DoNotOptimize(view->ViewBitmap.Data());
    }
}
BENCHMARK(BM_FullRedraw412)->Unit(benchmark::kMillisecond);

void BM_OnePointRedraw(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    auto view = MakeView(size, 5);
    const int c = 25;  // the same neighbourhood on every map
    for (auto _ : state) {
        view->Redraw(false, {c + 1, c + 1, c + 1, c + 1});
        benchmark::DoNotOptimize(view->ViewBitmap.Data());
    }
}
BENCHMARK(BM_OnePointRedraw)->Arg(51)->Arg(412)->Unit(benchmark::kMicrosecond);

}  // namespace
