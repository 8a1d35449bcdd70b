#pragma once
// Small maps for the renderer tests, built the way the editor builds a new
// map, with heights from a function of the grid position.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Locations.h"
#include "tests/ScratchFolder.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/ShadeTransform.h"
#include "terrain/core/NewMap.h"

namespace testtools {

// Columns x rows points 100 m apart (Metric); height(col, row) for each
// point, columns and rows counted from 0 (row 0 at the north edge).
inline void MakeMap(suite::TNet& net, int columns, int rows, const std::function<int(int, int)>& height) {
    suite::CreateNewMap(net, 1, columns, rows, 100.0);
    int lo = 32767, hi = -32768;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            suite::TNetPoint* p = net.GetPoint(r * columns + c + 1);
            p->Z = static_cast<std::int16_t>(height(c, r));
            lo = std::min<int>(lo, p->Z);
            hi = std::max<int>(hi, p->Z);
        }
    }
    net.Header.MinHeight = static_cast<std::int16_t>(lo);
    net.Header.MaxHeight = static_cast<std::int16_t>(hi > lo ? hi : lo + 1);
    net.CalcCellShapes();
}

// Spreads the points of the map evenly over -half..half in x and y (a new
// map of 2 x 2 points has all four at the centre, its world width being 0).
inline void SpreadPoints(suite::TNet& net, int half) {
    const int columns = net.Header.Columns, rows = net.Header.Rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            suite::TNetPoint* p = net.GetPoint(r * columns + c + 1);
            p->X = static_cast<std::int16_t>(-half + 2 * half * c / (columns - 1));
            p->Y = static_cast<std::int16_t>(half - 2 * half * r / (rows - 1));
        }
    }
}

// The textured look of the renderer tests: the internal overlay built from
// the scheme colours and roughened with Seed into File, the shading
// transform to be made, noise of a fixed seed and mist. False when the
// overlay could not be written.
inline bool UseTexturedLook(suite::TViewNet& view, unsigned seed, const std::string& file) {
    suite::InternalOverlayJob overlay;
    overlay.Columns = view.Header.Columns;
    overlay.Rows = view.Header.Rows;
    overlay.ColourOf = [&view](int col, int row) {
        const std::int32_t index = row * (view.Header.Columns - 1) + col + 1;
        return suite::PlainColour(view.SchemeColour(*view.GetCell(index), index, 5000.0, true));
    };
    overlay.FractalLevel = 2;
    overlay.FractalDensity = 4;
    overlay.Seed = seed;
    overlay.FileName = file;
    if (!suite::BuildInternalOverlay(overlay, nullptr)) return false;
    suite::TMapHeader& h = view.Header;
    h.UseInternalOverlay = 1;
    h.RegenerateOverlay = 0;
    h.InternalOverlayFile.SetText(file);
    h.RegenerateShading = 1;
    h.ShadingDensity = 45;
    h.ShadingContrast = 60;
    h.Roughness = 24;
    h.PlaneSeed = {3, 17, 29};
    h.FreqSeed = {2000, 3100, 4700};
    h.MistLevel = 4000;
    return true;
}

// Gives Terrain the tree-and-house actor of the fixtures ("tree.pov", 2,500
// high) and turns the actors on; false when the model cannot be read.
inline bool GiveTreeActor(suite::TViewNet& view, int terrain) {
    suite::TMapHeader& h = view.Header;
    const auto t = static_cast<std::size_t>(terrain);
    h.DrawAllActors = 1;
    h.TerrainActors[t].DrawActor = 1;
    h.TerrainActors[t].ActorReady = 1;
    h.TerrainActors[t].ActorHeight = 2500;
    h.ActorFiles[t].SetText("tree.pov");
    view.Actors[t] = std::make_unique<suite::TActor>();
    return view.Actors[t]->LoadFromFile(std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/actors/tree_house.inc");
}

// Points the settings folder at an empty folder of the test's own.
class SettingsSandbox {
public:
    explicit SettingsSandbox(const std::string& name) {
        folder_ = suite::test::ProcessScratch() / "animator-settings" / name;
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    ~SettingsSandbox() {
        if (hadOld_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace testtools
