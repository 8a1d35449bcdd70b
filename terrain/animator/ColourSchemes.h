#pragma once
// The colour of a drawn cell: the fifteen colour schemes, the light value of
// a cell, the shaded terrain colour and the 256-entry palette used on
// displays of 8 bits per pixel or less.
//
// The functions work on two small records: the map settings that colouring
// reads (filled from the map header once per picture) and the shape facts of
// one cell. The renderer's virtual operations of the same names call them.
#include <array>
#include <cstdint>

#include "platform/raster/Colour.h"

namespace suite {

// TColor: 0x00BBGGRR; 0x02BBGGRR is palette-relative (platform/raster/Colour.h)

constexpr int kSchemeWireframe = 0;
constexpr int kSchemeGis = 1;
constexpr int kSchemeSummer = 2;
constexpr int kSchemeSummer256 = 3;
constexpr int kSchemeWinter = 4;
constexpr int kSchemeWinter256 = 5;
constexpr int kSchemeDesert = 6;
constexpr int kSchemePolar = 7;
constexpr int kSchemeContourStepped = 8;
constexpr int kSchemeContourGradual = 9;
constexpr int kSchemeMono = 10;
constexpr int kSchemeBmpOverlay = 11;
constexpr int kSchemeGradients = 12;
constexpr int kSchemeVista = 13;
constexpr int kSchemeNautical = 14;
constexpr int kSchemeCount = 15;
constexpr int kSchemeTerrains = 24;

constexpr TColor Rgb(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The same colour flagged for the nearest entry of the selected palette.
constexpr TColor PaletteRgb(int r, int g, int b) { return 0x02000000u | Rgb(r, g, b); }
constexpr TColor PaletteRelative(TColor c) { return 0x02000000u | (c & 0xFFFFFFu); }
constexpr int RedOf(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr bool IsPaletteRelative(TColor c) { return (c >> 24) == 0x02; }

// Palette-relative grey of the mean level of a colour.
TColor GreyOf(TColor colour);

// Per-terrain actor facts that decide whether a cell keeps the standard colour.
struct SchemeTerrainActor {
    bool drawActor = false;
    bool actorReady = false;
    bool standardTerrain = false;
};

// What the colour schemes read from the map header, plus the ambient light.
struct SchemeSettings {
    int colourScheme = kSchemeSummer;
    int maxHeight = 1000;
    int minHeight = 0;
    int lightAltitude = 50;
    int lightAzimuth = 100;
    int snowLevel = 0;            // percent
    int treeLine = 40;            // percent, signed byte
    int snowLine = 75;            // percent, signed byte
    int mistLevel = 5000;
    int ambient = 0;              // 0..200, written before each picture
    std::array<TColor, 12> vistaColours{};
    std::array<int, 3> gradientPos{};        // red, green, blue; signed bytes
    std::array<int, 3> gradientIntensity{};
    std::array<int, 3> gradientBreadth{};
    std::array<int, 3> gradientFunction{1, 1, 1};
    std::array<TColor, kSchemeTerrains> terrainColours{};
    TColor backgroundColour = 0;
    bool drawAllActors = false;
    std::array<SchemeTerrainActor, kSchemeTerrains> terrainActors{};
};

// The shape of one cell as colouring sees it.
struct SchemeCell {
    int terrain = 0;      // codes outside 0..23 colour as terrain 0
    bool isNull = false;
    int meanHeight = 0;
    int aspect = -1;      // degrees, -1 level
    int slope = 0;        // degrees
};

// Ambient light for a light altitude: Trunc(100 - cos(|altitude|) x 100).
int AmbientLight(int lightAltitude);

// Brightness of a cell, 0..255 (a level cell counts as facing 0 degrees).
int CellShade(const SchemeSettings& s, const SchemeCell& cell);
// A terrain colour brightened or darkened by a shade value.
TColor ShadeTerrainColour(const SchemeSettings& s, int terrain, int shade, bool paletteRelative);
// The colour of a non-standard cell: water unshaded, other terrains shaded.
TColor TerrainColour(const SchemeSettings& s, int terrain, int shade, bool paletteRelative);

// The scheme colour functions. `shaded` false colours every cell at a fixed
// mid light (256 for Vista and Gradients, 128 otherwise).
TColor GISColour(const SchemeSettings& s, const SchemeCell& cell);
TColor SummerColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard);
TColor Summer256Colour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard);
TColor WinterColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard);
TColor Winter256Colour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard);
TColor DesertColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard);
TColor PolarColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard);
TColor ContourSteppedColour(const SchemeSettings& s, const SchemeCell& cell);
TColor ContourGradualColour(const SchemeSettings& s, const SchemeCell& cell);
TColor MonoColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard);
TColor GradientColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard);
TColor VistaColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard);
TColor NauticalColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard,
                      double meanDepth);

// The fill colour of a cell under the current scheme.
TColor SchemeColour(const SchemeSettings& s, const SchemeCell& cell, double meanDepth, bool shaded);

// The sixteen colours of the stepped contour scheme (also the plan image's).
extern const std::array<TColor, 16> kContourColours;

// A 256-entry logical palette (red, green, blue, flags), version 0x300.
struct PaletteEntry {
    std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
struct LogPalette {
    std::uint16_t version = 0x300;
    std::array<PaletteEntry, 256> entries{};
};

// Fills the palette of a scheme. `systemEntries` are the display's static
// colours (the first ones are copied to both ends); `reserved` is the
// display's count of reserved colours (half of it, or 10 when out of 1..32,
// is kept at each end).
void BuildSchemePalette(LogPalette& palette, const SchemeSettings& s,
                        const std::array<PaletteEntry, 32>& systemEntries, int reserved);

// Index of the palette entry nearest to a colour (sum of channel
// differences, first smallest wins).
int NearestPaletteIndex(const LogPalette& palette, TColor colour);

}  // namespace suite
