/*
 * Turns an existing TNet into a blank map of a given grid size, and supplies the default terrain
 * names and colours. CreateNewMap first checks its arguments and works out the scale on a copy of
 * the header, since both steps can throw. Only then does it clear the net, put the copy back,
 * build cells and points, and fill in the starting view, shading and terrain values. Because the
 * copy starts from the old header, a field that nothing here assigns carries over from the
 * previous map.
 */
#include "terrain/core/NewMap.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/base/Arith.h"
#include "platform/raster/Colour.h"
#include "terrain/core/MapErrors.h"

namespace suite {

namespace {

// An extent in tenths: at least 1, and within its 16-bit field.
std::int16_t ExtentField(std::int64_t value) {
    // Two points 10 feet apart give 10 * 10 / 5280, which rounds to 0 tenths of a mile and is
    // refused here.
    if (value < 1 || value > std::numeric_limits<std::int16_t>::max()) throw EMapScale(kMsgInvalidMapSize);
    return static_cast<std::int16_t>(value);
}

// A world width or height: within its 16-bit field.
std::int16_t WorldField(std::int64_t value) {
    if (!std::in_range<std::int16_t>(value)) throw EMapScale(kMsgInvalidMapSize);
    return static_cast<std::int16_t>(value);
}

// Sets the units, extents, grid size and scale of a new map on Header;
// throws EMapScale when any of them does not fit its field.
void SetNewMapScale(TMapHeader& header, int units, int columns, int rows, double spacing) {
    // CalcScale works on a net's own Header, so a scratch net carries the values; the caller's
    // header is assigned last and stays unchanged if anything throws.
    TNet scale;
    scale.Header = header;
    TMapHeader& h = scale.Header;
    h.MapUnits = NarrowToInt16(units);
    // Holds whole units only: a spacing of 30.5 is stored as 30, while the extents below use the
    // full 30.5.
    h.GridSpacing = NarrowToInt16(Trunc(spacing));
    // Turns feet into miles or metres into kilometres; any other unit code leaves metres as they
    // are. Imperial, 101 columns 528 feet apart span 52800 feet, or 10 miles, so ExtentX becomes
    // 100.
    const double k = units == 0 ? 1.0 / 5280 : units == 1 ? 0.001 : 1.0;
    h.ExtentX = ExtentField(Round((columns - 1) * spacing * 10 * k));
    h.ExtentY = ExtentField(Round((rows - 1) * spacing * 10 * k));
    h.Columns = NarrowToInt16(columns);
    h.Rows = NarrowToInt16(rows);
    // Has to follow the extents and precede the world size, which is worked out from UnitsPerMile.
    scale.CalcScale();
    h.WorldWidth = WorldField(Round(h.UnitsPerMile * 0.1 * (h.ExtentX - 1)));
    h.WorldHeight = WorldField(Round(h.UnitsPerMile * 0.1 * (h.ExtentY - 1)));
    header = h;
}

}  // namespace

// The first eight codes come from the tables; the rest are numbered from 1, so index 8 becomes
// _user01.
TTerrainSettings TTerrainSettings::Defaults() {
    TTerrainSettings s;
    static const char* const standard[8] = {"Standard", "Water", "Forest", "Buildings", "Road", "Rock", "Sand", "Snow"};
    static const std::uint32_t colours[8] = {0xFFFFFF, 0xFF0000, 0x408040, 0xFF0080,
                                             0x0000FF, 0x808080, 0x00FFFF, 0xDFDFDF};
    for (int i = 0; i < kTerrainCount; ++i) {
        if (i < 8) {
            s.Names[i] = standard[i];
            s.Colours[i] = colours[i];
        } else {
            char name[16];
            std::snprintf(name, sizeof name, "_user%02d", i - 7);
            s.Names[i] = name;
            s.Colours[i] = 0x808080;
        }
    }
    return s;
}

void CreateNewMap(TNet& net, int units, int columns, int rows, double spacing, const TTerrainSettings& terrains) {
    // The product is taken in 64 bits so that large counts cannot overflow before the comparison.
    // The isfinite test is needed because NaN would pass both spacing comparisons.
    if (columns < 2 || rows < 2 || std::int64_t{columns} * rows > kMaxGridPoints || !std::isfinite(spacing) ||
        std::trunc(spacing) < 1 || spacing > 32767) {
        throw EMapScale(kMsgInvalidMapSize);
    }
    // Everything is worked out before the map is touched.
    TMapHeader scaled = net.Header;
    SetNewMapScale(scaled, units, columns, rows, spacing);
    net.Clear();
    // Restored after Clear, so the worked-out scale holds whatever Clear does to the header.
    net.Header = scaled;
    TMapHeader& h = net.Header;
    h.MinHeight = 0;
    h.MaxHeight = 1000;
    h.VerticalScale = 1.0;
    h.ColourScheme = 2;
    h.LightAltitude = 50;
    h.LightAzimuth = 100;
    h.Perspective = 1.0;
    h.GridStyle = 2;
    h.Reserved355 = 3;
    h.Reserved357 = 1;
    h.Reserved359 = 0;
    h.Background = 141;
    h.PlotOverlay = 0;

    net.BuildCells(rows, columns);
    // Centres the grid on the world origin, where Target is set below. Integer division drops the
    // odd unit: a width of 101 runs from -50 to 50.
    const int halfWidth = h.WorldWidth / 2;
    const int halfHeight = h.WorldHeight / 2;
    net.CreateGrid(rows, columns, -halfWidth, halfWidth, -halfHeight, halfHeight);

    h.MaxHeight = 1000;
    h.SnowLevel = 0;
    h.Reserved452 = 0;
    h.FractalLevel = 1;
    h.UseInternalOverlay = 0;
    h.RegenerateOverlay = 0;
    h.ForceGenerate = 0;
    h.DrawAllActors = 0;
    h.HorizonPos = 50;
    // South-west of the target and above it, looking across the middle of the grid.
    h.Camera = {-500, -500, 500};
    h.Target = {0, 0, 0};
    h.SkyFile.SetText("");
    h.GroundFile.SetText("");
    h.ShadingDensity = 0;
    h.GradientPos = {0, 0, 0};
    h.GradientIntensity = {0, 0, 0};
    h.GradientBreadth = {0, 0, 0};
    h.RegenerateShading = 1;
    h.ShadeInternal = 0;
    h.ShadingContrast = 0;
    h.GradientFunction = {1, 1, 1};
    h.MistLevel = 5000;
    h.Reserved2282 = 0xFFFFFF;
    const TColor tree = RGB(63, 79, 47);
    h.VistaColours = {tree,
                      tree,
                      tree,
                      tree,
                      RGB(79, 63, 31),
                      RGB(95, 79, 47),
                      RGB(111, 95, 63),
                      RGB(127, 111, 79),
                      RGB(143, 127, 95),
                      RGB(160, 159, 143),
                      RGB(191, 191, 191),
                      RGB(191, 191, 191)};
    h.TreeLine = 40;
    h.SnowLine = 75;
    h.Roughness = 0;
    h.PlaneSeed = {0, 0, 0};
    h.FreqSeed = {100, 100, 100};
    // Actor files and settings are reset for every terrain code too, as the header copy still
    // holds those of the previous map.
    for (int i = 0; i < kTerrainCount; ++i) {
        h.SetTerrainName(i, terrains.Names[static_cast<std::size_t>(i)]);
        h.TerrainColours[static_cast<std::size_t>(i)] = terrains.Colours[static_cast<std::size_t>(i)];
        h.ActorFiles[static_cast<std::size_t>(i)].SetText("");
        TTerrainActor& a = h.TerrainActors[static_cast<std::size_t>(i)];
        a.DrawActor = 0;
        a.ActorHeight = 10;
        a.Reserved3 = 0;
        a.ActorReady = 0;
        a.RandomPlace = 0;
        a.StandardTerrain = 0;
        a.Density = 100;
    }
}

}  // namespace suite
