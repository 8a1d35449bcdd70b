/*
 * Builds one deterministic scene in memory: heights come from a formula, terrain kinds from the
 * cell number, and the overlay and noise from fixed seeds, so repeated runs render the same input.
 * MakeTexturedView first puts the shared scripted UI in place, then shapes the map, writes the
 * overlay to a BMP and only then points the header at that file. The order matters because the
 * overlay asks the view for the colour of its cells, which must have their terrain by then. The
 * caller owns the returned view.
 */
#pragma once
// The textured scene of the renderer benchmarks: a 201 x 201 map of rolling
// hills with the internal overlay (roughened with a fixed seed), noise, mist
// and the shading transform, optionally with tree-and-house actors on every
// 50th cell, seen from the south at a moderate height.
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/base/Locations.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/ShadeTransform.h"
#include "terrain/core/NewMap.h"

namespace suite {

// Lies just above the kinds 1 to 4 given to ordinary cells, so without actors no cell carries it.
inline constexpr int kActorTerrain = 5;

// The tree beside a house of the actor tests.
inline constexpr const char* kTreeHouse =
    "#declare Bark= color red 0.5 green 0.3 blue 0.1\n"
    "#declare Leaf= color red 0.1 green 0.6 blue 0.1\n"
    "#declare Wall= color red 0.9 green 0.9 blue 0.8\n"
    "#declare Tile= color red 0.7 green 0.1 blue 0.1\n"
    "cylinder { <-2,0,0>, <-2,1.2,0>,0.15 pigment { color Bark } }\n"
    "cone { <-2,1,0>,0.8 <-2,3,0>,0 pigment { color Leaf } }\n"
    "box { <0,0,-1>, <2,1.5,1> pigment { color Wall } }\n"
    "triangle { <0,1.5,-1>, <2,1.5,-1>, <1,2.5,-1> pigment { color Tile } }\n"
    "triangle { <0,1.5,1>, <2,1.5,1>, <1,2.5,1> pigment { color Tile } }\n"
    "triangle { <0,1.5,-1>, <1,2.5,-1>, <1,2.5,1> pigment { color Tile } }\n"
    "triangle { <0,1.5,-1>, <1,2.5,1>, <0,1.5,1> pigment { color Tile } }\n"
    "triangle { <2,1.5,-1>, <1,2.5,-1>, <1,2.5,1> pigment { color Tile } }\n"
    "triangle { <2,1.5,-1>, <1,2.5,1>, <2,1.5,1> pigment { color Tile } }\n";

// Both objects are made at the first call and last until the program ends. The scope is declared
// second, so it is destroyed before the services it refers to.
inline ScriptedUiServices& QuietUi() {
    static ScriptedUiServices ui;
    static ScopedUi scope(ui);
    return ui;
}

inline std::unique_ptr<TViewNet> MakeTexturedView(bool actors) {
    QuietUi();
    auto view = std::make_unique<TViewNet>();
    const int n = 201;
    CreateNewMap(*view, 1, n, n, 100.0);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // The two waves add up to at most 160 either way, which keeps heights within 40 to
            // 360, the limits put in the header below. At c = 0, r = 0 the sum is 40 and the
            // height 240.
            const double f = 120 * std::sin(c * 6.0 / n) + 40 * std::cos(r * 9.0 / n);
            view->GetPoint(r * n + c + 1)->Z = static_cast<std::int16_t>(200 + f);
        }
    view->Header.MinHeight = 40;
    view->Header.MaxHeight = 360;
    view->Header.VerticalScale = 2.0;
    view->CalcCellShapes();
    // Cells count from 1. Ordinary kinds change every 300 cells and cycle through 1 to 4: cell 299
    // gets 1, cell 301 gets 2, cell 1200 gets 1 again. With actors, cell 300 gets 5 instead.
    for (std::int32_t i = 1; i <= view->GetCellCount(); ++i)
        view->GetCell(i)->Terrain = static_cast<std::int16_t>(actors && i % 50 == 0 ? kActorTerrain : 1 + (i / 300) % 4);

    const std::filesystem::path dir = PrivateTempDir();
    InternalOverlayJob overlay;
    overlay.Columns = n;
    overlay.Rows = n;
    TViewNet* v = view.get();
    overlay.ColourOf = [v](int col, int row) {
        // A row has one cell fewer than the header's columns, so with 201 columns row 1 starts at
        // cell 201.
        const std::int32_t index = row * (v->Header.Columns - 1) + col + 1;
        return PlainColour(v->SchemeColour(*v->GetCell(index), index, 5000.0, true));
    };
    overlay.FractalLevel = 2;
    overlay.FractalDensity = 4;
    overlay.Seed = 99;
    // The two variants use separate names, so building one does not overwrite the overlay the
    // other's header refers to.
    overlay.FileName = (dir / (actors ? "bench-overlay-a.bmp" : "bench-overlay.bmp")).string();
    BuildInternalOverlay(overlay, nullptr);

    TMapHeader& h = view->Header;
    h.UseInternalOverlay = 1;
    h.RegenerateOverlay = 0;
    h.InternalOverlayFile.SetText(overlay.FileName);
    h.RegenerateShading = 1;
    h.ShadingDensity = 45;
    h.ShadingContrast = 60;
    h.Roughness = 24;
    h.PlaneSeed = {3, 17, 29};
    h.FreqSeed = {2000, 3100, 4700};
    h.MistLevel = 20000;
    h.BackgroundColour = RGB(200, 210, 225);
    h.GridStyle = 2;
    if (actors) {
        h.DrawAllActors = 1;
        h.TerrainActors[kActorTerrain].DrawActor = 1;
        h.TerrainActors[kActorTerrain].ActorReady = 1;
        h.TerrainActors[kActorTerrain].ActorHeight = 2500;
        // Only a name for the header; the shape itself is loaded from kTreeHouse. Header entries
        // and the Actors slot must share the terrain's index.
        h.ActorFiles[kActorTerrain].SetText("tree.pov");
        view->Actors[kActorTerrain] = std::make_unique<TActor>();
        view->Actors[kActorTerrain]->LoadFromText(kTreeHouse);
    }
    TPoint size;
    view->GetMapSize(size);
    h.Target = {0, 0, 0};
    // Scales with the map's width: a width of 10000 gives 5000, -6000, 3500.
    h.Camera = {size.X * 0.5, -size.X * 0.6, size.X * 0.35};
    return view;
}

}  // namespace suite
