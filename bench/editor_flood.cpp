// The editor's flood tool on a 412 x 412 map: a level basin of N x N cells
// walled by a ridge, flooded from its corner. The map-wide work (cell
// shapes, the redraw at zoom 1) is the same for every N; the fill itself
// must grow with the area filled, not faster.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/DefNet.h"

using namespace suite;

namespace {

constexpr int kSize = 412;

void BM_FloodBasin(benchmark::State& state) {
    static ScriptedUiServices ui;
    static ScopedUi scope(ui);
    const int basin = static_cast<int>(state.range(0));
    auto view = std::make_unique<TDefineNet>();
    CreateNewMap(*view, 1, kSize, kSize, 30);
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            const bool wall = (c == basin + 1 && r <= basin + 1) || (r == basin + 1 && c <= basin + 1);
            view->GetPoint(view->PointIndex(c, r))->Z = wall ? 200 : 100;
        }
    view->Zoom = 1;
    view->SizeViewBitmap();
    view->Redraw(true);
    for (auto _ : state) {
        ui.AnswerMessage(mbOK);
        view->FloodWithWater(5, 5);
        benchmark::DoNotOptimize(view->ViewBitmap.Data());
    }
    state.SetItemsProcessed(state.iterations() * basin * basin);
}
BENCHMARK(BM_FloodBasin)->Arg(50)->Arg(200)->Arg(410)->Unit(benchmark::kMillisecond);

}  // namespace
