/*
 * Checks how a map cell is turned into a colour: the light gives a shade, the shade scales a
 * terrain colour, and the chosen scheme decides which of height, terrain code, distance and shade
 * count. The tests start from one set of settings and change the fields they are about, so no
 * state passes from one test to the next. Expected values also tell plain colours from palette
 * colours, because the schemes differ in which kind they return. The later tests cover the palette
 * built for a scheme and the names in the string table.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "terrain/animator/ColourSchemes.h"
#include "terrain/animator/StringTable.h"

using namespace suite;

namespace {

// Heights from 0 to 1000 make a cell's height easy to read as a share of the range: 500 is one
// half. The ambient light is a field of its own, so a test that changes lightAltitude must also
// set ambient again. Terrain colours differ in red, 10 for each code, so a wrong code shows up.
SchemeSettings Settings() {
    SchemeSettings s;
    s.maxHeight = 1000;
    s.minHeight = 0;
    s.lightAltitude = 0;
    s.lightAzimuth = 225;
    s.ambient = AmbientLight(0);
    for (int t = 0; t < kSchemeTerrains; ++t) s.terrainColours[static_cast<std::size_t>(t)] = Rgb(10 * t, 100, 200);
    s.vistaColours = {Rgb(63, 79, 47),   Rgb(63, 79, 47),    Rgb(63, 79, 47),    Rgb(63, 79, 47),
                      Rgb(79, 63, 31),   Rgb(95, 79, 47),    Rgb(111, 95, 63),   Rgb(127, 111, 79),
                      Rgb(143, 127, 95), Rgb(160, 159, 143), Rgb(191, 191, 191), Rgb(191, 191, 191)};
    return s;
}

// Sets the height and the terrain code and leaves the other fields at their defaults, which makes
// the cell level and not null.
SchemeCell Cell(int height, int terrain = 0) {
    SchemeCell c;
    c.meanHeight = height;
    c.terrain = terrain;
    return c;
}

}  // namespace

TEST(CellShade, LevelCellAgainstTheLight) {
    SchemeSettings s = Settings();
    EXPECT_EQ(s.ambient, 0);
    EXPECT_EQ(CellShade(s, Cell(10)), 0);
    s.lightAzimuth = 45;  // cos(180 degrees) as computed lies just above -1
    // The shade falls just short of 200 and is cut, not rounded, to 199.
    EXPECT_EQ(CellShade(s, Cell(10)), 199);
    s.ambient = 100;
    // 199 from the light plus 100 ambient would be 299.
    EXPECT_EQ(CellShade(s, Cell(10)), 255);  // limited
}

TEST(AmbientLight, FromAltitude) {
    EXPECT_EQ(AmbientLight(0), 0);
    // Cut to a whole number in the same way: just under 100 becomes 99.
    EXPECT_EQ(AmbientLight(90), 99);  // cos(90 x 0.01745328...) is just above 0
    // The cosine is the same for an angle and its negative, so the sign of the altitude does not
    // matter.
    EXPECT_EQ(AmbientLight(-60), AmbientLight(60));
}

TEST(ShadeTerrainColour, FactorFollowsTheShade) {
    SchemeSettings s = Settings();
    s.terrainColours[3] = Rgb(90, 150, 240);
    // shade 100 of 100: Frac(0) = 0, factor 1
    EXPECT_EQ(ShadeTerrainColour(s, 3, 100, false), Rgb(90, 150, 240));
    // shade 50: factor 1 + 2/3 x (-0.5) = 2/3
    EXPECT_EQ(ShadeTerrainColour(s, 3, 50, false), Rgb(60, 100, 160));
    // shade 150: Frac(0.5) = 0.5, factor 4/3, limited to 255
    EXPECT_EQ(ShadeTerrainColour(s, 3, 150, true), PaletteRgb(120, 200, 255));
}

TEST(TerrainColour, WaterKeepsItsStoredColourInEveryFallbackScheme) {
    SchemeSettings s = Settings();
    s.terrainColours[1] = Rgb(1, 2, 3);
    // Terrain code 1 is water. Its height lies mid-range and shading is on, yet neither may change
    // the stored colour.
    const SchemeCell water = Cell(500, 1);
    for (int scheme : {kSchemeSummer, kSchemeWinter, kSchemeGradients, kSchemeVista}) {
        s.colourScheme = scheme;
        EXPECT_EQ(SchemeColour(s, water, 0, true), Rgb(1, 2, 3)) << scheme;
    }
    for (int scheme : {kSchemeSummer256, kSchemeWinter256, kSchemeDesert, kSchemePolar}) {
        s.colourScheme = scheme;
        EXPECT_EQ(SchemeColour(s, water, 0, true), PaletteRgb(1, 2, 3)) << scheme;
    }
}

TEST(SchemeColour, TerrainCodesOutsideTheTableColourAsBase) {
    SchemeSettings s = Settings();
    s.colourScheme = kSchemeGis;
    // The names run from 2051 to 2074, 24 of them, so codes go from 0 to 23 and 24 is the first
    // one outside. It must fall back to code 0 and not read past the colours.
    EXPECT_EQ(SchemeColour(s, Cell(10, 24), 0, true), PaletteRelative(s.terrainColours[0]));
    EXPECT_EQ(SchemeColour(s, Cell(10, 1000), 0, true), PaletteRelative(s.terrainColours[0]));
    s.colourScheme = kSchemeSummer;
    // Here the base is the scheme's own green, not the stored colour of code 0.
    EXPECT_EQ(SchemeColour(s, Cell(10, 99), 0, false), Rgb(0, 128, 0));
}

TEST(SchemeColour, UnshadedStandardCells) {
    SchemeSettings s = Settings();
    struct Case { int scheme; int height; TColor expected; };
    // The stepped contour table runs from high to low: the entry is 14 less the band, so the
    // lowest band takes entry 14 and the highest entry 0. The last row is a scheme number that
    // does not exist and gives black.
    const Case cases[] = {
        {kSchemeWireframe, 500, 0},
        {kSchemeSummer, 500, Rgb(0, 128, 0)},
        {kSchemeSummer256, 500, PaletteRgb(0, 130, 0)},
        {kSchemeWinter, 500, Rgb(128, 96, 0)},       // below the snow line (1000)
        {kSchemeWinter, 1000, Rgb(128, 96, 0)},      // at the line: not above it
        {kSchemeWinter256, 500, PaletteRgb(128, 96, 0)},
        {kSchemePolar, 500, PaletteRgb(154, 154, 154)},
        {kSchemeMono, 500, PaletteRgb(128, 128, 128)},
        {kSchemeBmpOverlay, 500, Rgb(255, 255, 255)},
        {kSchemeContourStepped, 0, Rgb(255, 255, 255)},
        {kSchemeContourStepped, 1, kContourColours[14]},
        {kSchemeContourStepped, 1000, kContourColours[0]},   // band 14
        {kSchemeContourGradual, 0, PaletteRgb(0, 0, 255)},
        {kSchemeContourGradual, 1000, PaletteRgb(255, 0, 0)},
        {kSchemeContourGradual, 500, PaletteRgb(180, 255, 180)},
        {kSchemeVista, 0, Rgb(63, 79, 47)},
        {kSchemeVista, 1000, Rgb(191, 191, 191)},
        {99, 500, 0},
    };
    for (const Case& c : cases) {
        s.colourScheme = c.scheme;
        EXPECT_EQ(SchemeColour(s, Cell(c.height), 0, false), c.expected) << "scheme " << c.scheme << " h " << c.height;
    }
    s.snowLevel = 50;  // snow line at 500
    s.colourScheme = kSchemeWinter;
    // A level of 50 puts the line halfway up the range, and 501 is the first whole height above
    // it.
    EXPECT_EQ(SchemeColour(s, Cell(501), 0, false), Rgb(192, 192, 192));
}

TEST(SchemeColour, NullCellsAreGreyInTheSchemesThatTestThem) {
    SchemeSettings s = Settings();
    SchemeCell c = Cell(300);
    c.isNull = true;
    for (int scheme : {kSchemeSummer, kSchemeSummer256, kSchemeWinter, kSchemeWinter256, kSchemeDesert,
                       kSchemeGradients, kSchemeVista}) {
        s.colourScheme = scheme;
        // The grey is a plain colour even in the 256-colour schemes, where water comes back as a
        // palette colour.
        EXPECT_EQ(SchemeColour(s, c, 0, true), Rgb(192, 192, 192)) << scheme;
    }
    s.colourScheme = kSchemePolar;
    // Polar has no test for null cells and colours them like others.
    EXPECT_NE(SchemeColour(s, c, 0, true), Rgb(192, 192, 192));
}

TEST(SchemeColour, FlatMapDrawsBlackInRangeSchemes) {
    SchemeSettings s = Settings();
    // With equal limits the height range is 0, and a cell's share of it would be a division by
    // zero.
    s.maxHeight = s.minHeight = 200;
    for (int scheme : {kSchemeVista, kSchemeGradients, kSchemeContourGradual}) {
        s.colourScheme = scheme;
        EXPECT_EQ(PlainColour(SchemeColour(s, Cell(200), 0, true)), 0u) << scheme;
    }
    // the stepped contours keep a step of at least 1 and a band within the table
    s.colourScheme = kSchemeContourStepped;
    s.maxHeight = 10;
    s.minHeight = 0;
    // 10 / 15 would be cut to a step of 0; with the step held at 1, height 9 is band 9 and takes
    // entry 14 - 9 = 5.
    EXPECT_EQ(SchemeColour(s, Cell(9), 0, true), kContourColours[5]);
    // Heights outside the range are held at the end bands, 14 and 0, so the table is not read
    // outside its limits.
    EXPECT_EQ(SchemeColour(s, Cell(3000), 0, true), kContourColours[0]);
    EXPECT_EQ(SchemeColour(s, Cell(-50), 0, true), kContourColours[14]);
}

TEST(SchemeColour, NauticalHorizonFadesWithDepth) {
    SchemeSettings s = Settings();
    s.colourScheme = kSchemeNautical;
    s.mistLevel = 5000;
    EXPECT_EQ(SchemeColour(s, Cell(5), 0, false), PaletteRgb(128, 128, 128));
    // The third argument is the distance: 128 x (1 - 2500 / 5000) = 64. Beyond the mist level the
    // grey stays at 0 and does not turn negative.
    EXPECT_EQ(SchemeColour(s, Cell(5), 2500, false), PaletteRgb(64, 64, 64));
    EXPECT_EQ(SchemeColour(s, Cell(5), 5000, false), PaletteRgb(0, 0, 0));
    EXPECT_EQ(SchemeColour(s, Cell(5), 9000, false), PaletteRgb(0, 0, 0));
    s.mistLevel = 0;  // no division by zero
    EXPECT_EQ(SchemeColour(s, Cell(5), 10, false), PaletteRgb(0, 0, 0));
}

TEST(SchemeColour, GradientsFollowTheChannelFunctions) {
    SchemeSettings s = Settings();
    s.colourScheme = kSchemeGradients;
    s.gradientFunction = {0, 0, 1};           // flat, flat, sin
    s.gradientIntensity = {100, 50, 100};
    s.gradientPos = {0, 0, 50};               // offset 1, 1, 0
    // Flat channels give their intensity alone: 100 percent is 255, and 50 percent is 127.5,
    // rounded to 128.
    s.gradientBreadth = {20, 20, 20};         // power 1
    // p = 0.5: blue a = 0.5 pi, sin = 1
    EXPECT_EQ(SchemeColour(s, Cell(500), 0, false), Rgb(255, 128, 255));
}

TEST(SchemeColour, StandardTerrainUnderActors) {
    SchemeSettings s = Settings();
    s.colourScheme = kSchemeSummer;
    const SchemeCell forest = Cell(10, 2);
    // First shows that forest has a colour of its own, so the equality below can come only from
    // the actor settings.
    EXPECT_NE(SchemeColour(s, forest, 0, false), Rgb(0, 128, 0));
    s.drawAllActors = true;
    s.terrainActors[2] = {true, true, true};
    EXPECT_EQ(SchemeColour(s, forest, 0, false), Rgb(0, 128, 0));
}

TEST(SchemeColour, MonoGreysTerrainColours) {
    SchemeSettings s = Settings();
    s.colourScheme = kSchemeMono;
    s.terrainColours[1] = Rgb(30, 60, 90);
    // The plain mean, (30 + 60 + 90) / 3 = 60; a grey weighted by brightness would come out near
    // 54.
    EXPECT_EQ(SchemeColour(s, Cell(10, 1), 0, true), PaletteRgb(60, 60, 60));
}

TEST(BuildSchemePalette, ReservedEntriesAndFixedSlots) {
    SchemeSettings s = Settings();
    s.colourScheme = kSchemeSummer256;
    s.terrainColours[1] = Rgb(0, 0, 200);
    s.backgroundColour = Rgb(9, 8, 7);
    std::array<PaletteEntry, 32> system{};
    // Each system entry gets a different red, from 1 to 32, so an entry copied from the wrong
    // place is noticed.
    for (int i = 0; i < 32; ++i) system[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i + 1), 0, 0, 0};
    LogPalette p;
    BuildSchemePalette(p, s, system, 20);
    EXPECT_EQ(p.version, 0x300);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p.entries[static_cast<std::size_t>(i)], system[static_cast<std::size_t>(i)]);
        EXPECT_EQ(p.entries[static_cast<std::size_t>(246 + i)], system[static_cast<std::size_t>(i)]);
    }
    // The slots just below the upper system entries hold the water colour, then the background
    // colour twice.
    EXPECT_EQ(p.entries[244], (PaletteEntry{0, 0, 200, 0}));
    EXPECT_EQ(p.entries[243], (PaletteEntry{9, 8, 7, 0}));
    EXPECT_EQ(p.entries[242], (PaletteEntry{9, 8, 7, 0}));
    EXPECT_EQ(p.entries[10], (PaletteEntry{2, 4, 2, 0}));     // ramp A3 starts
    // A ramp takes 64 entries, so the second one begins at 10 + 64 = 74.
    EXPECT_EQ(p.entries[10 + 64], (PaletteEntry{0, 4, 0, 0})); // ramp A0 starts
    LogPalette other;
    BuildSchemePalette(other, s, system, 0);  // out of 1..32 counts as 20
    EXPECT_EQ(other.entries, p.entries);
}

TEST(BuildSchemePalette, ContourGradualRamp) {
    SchemeSettings s = Settings();
    s.colourScheme = kSchemeContourGradual;
    LogPalette p;
    BuildSchemePalette(p, s, {}, 20);
    // The ramp fills 128 entries, 10 to 137, from the colour of the highest ground down to that of
    // the lowest.
    EXPECT_EQ(p.entries[10], (PaletteEntry{255, 0, 0, 0}));
    EXPECT_EQ(p.entries[10 + 127], (PaletteEntry{0, 0, 255, 0}));
    const PaletteEntry mid = p.entries[10 + 63];
    // With an even number of entries none lies exactly in the middle, hence the tolerance around
    // the pale green.
    EXPECT_NEAR(mid.red, 180, 8);
    EXPECT_NEAR(mid.green, 254, 8);
    EXPECT_NEAR(mid.blue, 180, 8);
    EXPECT_EQ(NearestPaletteIndex(p, Rgb(250, 2, 1)), 10);
}

TEST(StringTable, SchemeAndTerrainNames) {
    EXPECT_EQ(LoadResString(2001), "Wireframe");
    EXPECT_EQ(LoadResString(2015), "Nautical Horizon");
    EXPECT_EQ(LoadResString(2004), "Summer (256 Colours)");
    EXPECT_EQ(LoadResString(2051), "Base - standard terrain");
    EXPECT_EQ(LoadResString(2058), "Snow or Ice");
    EXPECT_EQ(LoadResString(2059), "_User01");
    EXPECT_EQ(LoadResString(2074), "_User16");
    // The numbers just past the scheme names and the terrain names give an empty text, not an
    // error.
    EXPECT_EQ(LoadResString(2016), "");
    EXPECT_EQ(LoadResString(2075), "");
}
