/*
 * Works out the display colour of a map cell under the chosen scheme and builds the 256-entry
 * palette that goes with it. SchemeColour settles whether the cell's terrain counts as standard
 * and passes it to one scheme function. Most of these take a shade from the light and the slope,
 * then use either the scheme's own formula for standard terrain or the terrain's own colour for
 * the rest. The settings are only read, so cells can be coloured in any order. The palette ramps
 * repeat some of the scheme formulas, and the two have to be changed together.
 */
#include "terrain/animator/ColourSchemes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/base/Arith.h"
#include "platform/base/Real48.h"
#include "terrain/animator/ImageFilters.h"

namespace suite {

namespace {

// Slightly less than pi / 180, which shows wherever a cosine is truncated to a whole number; a
// more exact value would shift some shades by one.
constexpr double kDegree = 0.0174532862792735;  // radians per degree, as the shading uses it
constexpr double kPi = 3.14159265358979323846;

int Clamp255(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255)); }

// A value as it comes back from the 6-byte real it was held in.
double AsReal48(double v) { return DecodeReal48(EncodeReal48(v)); }

// Fractional part keeping the sign: Frac(-0.25) = -0.25.
double Frac(double v) { return v - std::trunc(v); }

// Keeps every table index in range. Since terrain 0 is always standard, an unknown terrain is
// coloured by the scheme's own formula.
int SafeTerrain(int terrain) { return (terrain >= 0 && terrain < kSchemeTerrains) ? terrain : 0; }

bool IsStandard(const SchemeCell& cell, bool standard) { return standard || SafeTerrain(cell.terrain) == 0; }

// The unshaded value is the caller's neutral level: 128 where the shade is used as a brightness,
// 256 where the result is divided by 256 and must come out unchanged.
int ShadeFor(const SchemeSettings& s, const SchemeCell& cell, bool shaded, int unshaded) {
    return shaded ? CellShade(s, cell) : unshaded;
}

const TColor kNullGrey = Rgb(192, 192, 192);

// Winter, Winter (256) and Desert: snow above the snow line, earth below.
TColor SnowOrEarth(const SchemeSettings& s, const SchemeCell& cell, int shade, bool paletteRelative) {
    // Snow is brighter than the shade: 128 gives 192, and 170 or more gives full white.
    const int w = std::min<std::int64_t>(Round(shade * 1.5), 255);
    // The snow level is a percentage measured down from the highest point, and slope raises the
    // line by 10 units a degree. With snowLevel 30, maxHeight 1000 and slope 5 the line is at 700
    // + 50 = 750, so a mean height of 751 is snow and 750 is earth.
    const std::int64_t snowLine = Round((1 - s.snowLevel * 0.01) * s.maxHeight + 10.0 * cell.slope);
    const TColor c = snowLine < cell.meanHeight ? Rgb(w, w, w)
                                                : Rgb(shade, Clamp255(Round(shade * 0.75)), 0);
    return paletteRelative ? PaletteRelative(c) : c;
}

// Terrains whose fallback colour is palette-relative in the 256-colour schemes.
bool PaletteTerrain(int terrain) { return terrain == 1 || terrain == 2 || terrain == 5 || terrain == 7; }

TColor SnowScheme(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard,
                  bool paletteScheme) {
    const int shade = ShadeFor(s, cell, shaded, 128);
    // Comes before the terrain test, so a null cell is grey whatever terrain it carries.
    if (cell.isNull) return kNullGrey;
    const int t = SafeTerrain(cell.terrain);
    if (!IsStandard(cell, standard)) return TerrainColour(s, t, shade, paletteScheme && PaletteTerrain(t));
    return SnowOrEarth(s, cell, shade, paletteScheme);
}

}  // namespace

// Ordered from the highest band to the lowest. ContourSteppedColour uses entries 0 to 14; the last
// one is outside its range.
const std::array<TColor, 16> kContourColours = {
    Rgb(128, 128, 128), Rgb(192, 192, 192), Rgb(0, 128, 128), Rgb(0, 255, 0),
    Rgb(0, 128, 0),     Rgb(128, 128, 0),   Rgb(255, 255, 0), Rgb(255, 0, 0),
    Rgb(128, 0, 0),     Rgb(128, 0, 128),   Rgb(255, 0, 255), Rgb(0, 255, 255),
    Rgb(0, 0, 255),     Rgb(0, 0, 128),     Rgb(0, 0, 0),     Rgb(255, 255, 255)};

TColor GreyOf(TColor colour) {
    // A plain average of the channels, without weights for how bright each looks.
    const int g = (RedOf(colour) + GreenOf(colour) + BlueOf(colour)) / 3;
    return PaletteRgb(g, g, g);
}

int AmbientLight(int lightAltitude) {
    // Rises from 0 with the light on the horizon. Truncation and the short degree constant give 49
    // at 60 degrees and 99, not 100, at 90.
    return static_cast<int>(Trunc(100 - std::cos(std::abs(lightAltitude) * kDegree) * 100));
}

// The cosine of a whole number of degrees (not below 0), from a table for
// the angles cells meet.
double CosDegrees(int degrees) {
    constexpr int kTable = 1024;
    // Built once, on the first call, with the same expression as the fallback below, so an angle
    // gives the same result whichever way it is taken.
    static const std::array<double, kTable> table = [] {
        std::array<double, kTable> t{};
        for (int k = 0; k < kTable; ++k) t[static_cast<std::size_t>(k)] = std::cos(k * kDegree);
        return t;
    }();
    return degrees >= 0 && degrees < kTable ? table[static_cast<std::size_t>(degrees)] : std::cos(degrees * kDegree);
}

int CellShade(const SchemeSettings& s, const SchemeCell& cell) {
    // An aspect of -1 is shaded as if it were 0.
    const int aspect = cell.aspect == -1 ? 0 : cell.aspect;
    const int d = std::abs(aspect - 225 + s.lightAzimuth);
    const int a = std::abs(cell.slope - s.lightAltitude);
    std::int64_t shade;
    // Trunc cuts towards zero, so both branches amount to 100 minus the truncated product, and the
    // value runs from 0 to 200 before the ambient light. With a = 0, d = 0 gives 0, d = 60 gives
    // 50 and d = 120 gives 149.
    if (d <= 90) {
        shade = 100 - Trunc(CosDegrees(a) * 100 * CosDegrees(d));
    } else {
        shade = 100 + Trunc(CosDegrees(a) * (-100) * CosDegrees(d));
    }
    // Ambient light is added before the clamp, so strong light flattens the bright end at 255.
    shade += s.ambient;
    return static_cast<int>(std::clamp<std::int64_t>(shade, 0, 255));
}

TColor ShadeTerrainColour(const SchemeSettings& s, int terrain, int shade, bool paletteRelative) {
    const double divisor = s.ambient + 100.0;
    // A shade equal to ambient + 100 leaves the colour as it is. With ambient 50, shade 75 gives 1
    // - 1/3 = 0.667 and shade 225 gives 1.333. Whole numbers have no fraction, so shade 0 gives a
    // factor of 1 as well. The result passes through the 6-byte real because its rounding can
    // decide the truncation below.
    const double factor = AsReal48(1 + 2.0 / 3.0 * Frac(shade / (divisor == 0 ? 1.0 : divisor) - 1));
    const TColor base = s.terrainColours[static_cast<std::size_t>(SafeTerrain(terrain))];
    // The factor can reach about 5/3, so bright channels need the upper limit: 200 at 0.667 gives
    // 133, while 200 at 1.333 is cut to 255.
    const int r = Clamp255(Trunc(RedOf(base) * factor));
    const int g = Clamp255(Trunc(GreenOf(base) * factor));
    const int b = Clamp255(Trunc(BlueOf(base) * factor));
    return paletteRelative ? PaletteRgb(r, g, b) : Rgb(r, g, b);
}

TColor TerrainColour(const SchemeSettings& s, int terrain, int shade, bool paletteRelative) {
    const int t = SafeTerrain(terrain);
    // Water keeps its flat colour and takes no shade.
    if (t == 1) {
        const TColor water = s.terrainColours[1];
        return paletteRelative ? PaletteRelative(water) : water;
    }
    return ShadeTerrainColour(s, t, shade, paletteRelative);
}

TColor GISColour(const SchemeSettings& s, const SchemeCell& cell) {
    // Neither the shade nor the null flag is looked at, so a null cell shows its terrain's colour.
    return PaletteRelative(s.terrainColours[static_cast<std::size_t>(SafeTerrain(cell.terrain))]);
}

TColor SummerColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard) {
    const int shade = ShadeFor(s, cell, shaded, 128);
    if (cell.isNull) return kNullGrey;
    if (!IsStandard(cell, standard)) return TerrainColour(s, cell.terrain, shade, false);
    return Rgb(0, shade, 0);
}

TColor Summer256Colour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard) {
    const int shade = ShadeFor(s, cell, shaded, 128);
    if (cell.isNull) return kNullGrey;
    const int t = SafeTerrain(cell.terrain);
    if (!IsStandard(cell, standard)) return TerrainColour(s, t, shade, PaletteTerrain(t));
    // Reduces the shade to 64 greens from 2 to 254: 128 to 131 all become 130.
    return PaletteRgb(0, (shade / 4) * 4 + 2, 0);
}

TColor WinterColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard) {
    return SnowScheme(s, cell, shaded, standard, false);
}

TColor Winter256Colour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard) {
    return SnowScheme(s, cell, shaded, standard, true);
}

TColor DesertColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard) {
    return SnowScheme(s, cell, shaded, standard, true);
}

TColor PolarColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard) {
    const int shade = ShadeFor(s, cell, shaded, 128);
    const int t = SafeTerrain(cell.terrain);
    // Null cells have no grey of their own here and are coloured like the others.
    if (!IsStandard(cell, standard)) return TerrainColour(s, t, shade, PaletteTerrain(t));
    // A shade of 128 gives 154, and from 213 up the cell is full white.
    const int v = std::min<std::int64_t>(Round(shade * 1.2), 255);
    return PaletteRgb(v, v, v);
}

TColor ContourSteppedColour(const SchemeSettings& s, const SchemeCell& cell) {
    // Tested before the bands, so a mean height of exactly 0 is white even when the map reaches
    // far below it.
    if (cell.meanHeight == 0) return Rgb(255, 255, 255);
    // Ranges under 14 would give a step of 0; heights outside the range would
    // leave the table: the step is at least 1 and the band stays in 0..14.
    const int step = std::max((s.maxHeight - s.minHeight) / 14, 1);
    // With heights from 0 to 1400 the step is 100: a mean height of 250 falls in band 2 and takes
    // entry 12, and 1400 falls in band 14 and takes entry 0.
    const int band = std::clamp((cell.meanHeight - s.minHeight) / step, 0, 14);
    return kContourColours[static_cast<std::size_t>(14 - band)];
}

TColor ContourGradualColour(const SchemeSettings& s, const SchemeCell& cell) {
    const double range = AsReal48(static_cast<double>(s.maxHeight) - s.minHeight);
    // A map without a height range would divide by zero below, so it comes out black.
    if (range <= 0) return 0;
    const double t = AsReal48((cell.meanHeight - s.minHeight) / range);
    // The colour runs from blue at the bottom (0, 0, 255) through (180, 255, 180) halfway up to
    // red at the top (255, 0, 0). Heights outside the range can make a sine or cosine negative,
    // which the clamp turns into 0. RampE holds the same curve.
    return PaletteRgb(Clamp255(Round(std::sin(t * kPi / 2) * 255)), Clamp255(Round(std::sin(t * kPi) * 255)),
                      Clamp255(Round(std::cos(t * kPi / 2) * 255)));
}

TColor MonoColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard) {
    const int shade = ShadeFor(s, cell, shaded, 128);
    // The terrain colour is asked for in its plain form because GreyOf makes the palette colour
    // itself.
    if (!IsStandard(cell, standard)) return GreyOf(TerrainColour(s, cell.terrain, shade, false));
    const int v = std::min(shade, 255);
    return PaletteRgb(v, v, v);
}

TColor NauticalColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard,
                      double meanDepth) {
    const int shade = ShadeFor(s, cell, shaded, 128);
    TColor base;
    if (!IsStandard(cell, standard)) {
        base = TerrainColour(s, cell.terrain, shade, false);
    } else {
        const int v = std::min(shade, 255);
        base = Rgb(v, v, v);
    }
    int g = (RedOf(base) + GreenOf(base) + BlueOf(base)) / 3;
    // A mist level of 0 would divide by zero: everything then lies beyond it.
    if (s.mistLevel == 0) {
        g = 0;
    } else {
        // Fades to black with depth: grey 200 at depth 1250 and mist level 5000 gives 3750 * 200 /
        // 5000 = 150, and at or beyond the mist level nothing is left.
        const double faded = (s.mistLevel - meanDepth) * g / s.mistLevel;
        // The finite test must come first, since clamp lets a NaN through. The wide clamp then
        // keeps the value within what an integer can hold before Trunc converts it.
        g = std::isfinite(faded) ? Clamp255(Trunc(std::clamp(faded, -1e9, 1e9))) : 0;
    }
    return PaletteRgb(g, g, g);
}

TColor GradientColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard) {
    const int shade = ShadeFor(s, cell, shaded, 256);
    if (cell.isNull) return kNullGrey;
    if (!IsStandard(cell, standard)) return TerrainColour(s, cell.terrain, shade, false);
    const double range = static_cast<double>(s.maxHeight) - s.minHeight;
    // Avoids the division below when the range is empty or reversed, and gives black.
    if (range <= 0) return 0;
    const double p = (cell.meanHeight - s.minHeight) / range;
    int channel[3];
    for (std::size_t c = 0; c < 3; ++c) {
        // The percentages are rescaled for GradientChannel: a position of 0, 50 or 100 becomes 1,
        // 0 or -1, an intensity of 100 becomes 1, and a breadth of 20 becomes 1.
        const int v = GradientChannel(s.gradientFunction[c], p, 1 - s.gradientPos[c] * 0.02,
                                      s.gradientIntensity[c] * 0.01, s.gradientBreadth[c] * 0.05);
        // A shade of 256 keeps the channel unchanged, and 128 halves it: 200 becomes 100.
        // CellShade ends at 255, so shaded cells stay just under full strength.
        channel[c] = Clamp255(Trunc(static_cast<double>(v) * shade / 256));
    }
    return Rgb(channel[0], channel[1], channel[2]);
}

TColor VistaColour(const SchemeSettings& s, const SchemeCell& cell, bool shaded, bool standard) {
    const int shade = ShadeFor(s, cell, shaded, 256);
    if (cell.isNull) return kNullGrey;
    if (!IsStandard(cell, standard)) return TerrainColour(s, cell.terrain, shade, false);
    const double range = static_cast<double>(s.maxHeight) - s.minHeight;
    if (range <= 0) return 0;
    // Both lines are percentages of the height range: on a map from 0 to 1000, a tree line of 40
    // lies at 400 and a snow line of 80 at 800.
    const std::int64_t tree = Round(range * s.treeLine * 0.01 + s.minHeight);
    const std::int64_t snow = Round(range * s.snowLine * 0.01 + s.minHeight);
    const int h = cell.meanHeight;
    // Three bands of four colours each: entries 0 to 3 up to the tree line, 4 to 7 up to the snow
    // line, 8 to 11 above it.
    double low, high;
    int base;
    if (h > snow) {
        low = static_cast<double>(snow); high = s.maxHeight; base = 8;
    } else if (h > tree) {
        low = static_cast<double>(tree); high = static_cast<double>(snow); base = 4;
    } else {
        low = s.minHeight; high = static_cast<double>(tree); base = 0;
    }
    // A quarter of the band for each colour. The lower limit of 1 prevents a division by zero when
    // a band has no height, as when the tree line is at the lowest point.
    const double step = std::max((high - low) * 0.25, 1.0);
    const double q = (h - low) / step;
    // A height below its band (a header whose range does not hold the map)
    // takes the band's first colour.
    const std::int64_t i = q < 0 ? base : Trunc(q) + base;
    // Between lines at 400 and 800 the step is 100, so a height of 650 gives q = 2.5, i = 6 and f
    // = 0.5, halfway between colours 6 and 7. At the very top of a band q is 4, which lands on the
    // next band's first colour, so the bands join without a jump.
    const double f = q < 0 ? 0.0 : Frac(q);
    // The last colour has no successor to blend with, so it is returned as it stands, without the
    // shade. Heights above the maximum end here too.
    if (i >= 11) return s.vistaColours[11];
    const TColor a = s.vistaColours[static_cast<std::size_t>(i)];
    const TColor b = s.vistaColours[static_cast<std::size_t>(i + 1)];
    // Blends first and shades afterwards: from 100 to 200 at f = 0.5 with shade 128 gives 150 *
    // 128 / 256 = 75.
    auto blend = [&](int ca, int cb) { return Clamp255(Trunc((ca + (cb - ca) * f) * shade / 256)); };
    return Rgb(blend(RedOf(a), RedOf(b)), blend(GreenOf(a), GreenOf(b)), blend(BlueOf(a), BlueOf(b)));
}

TColor SchemeColour(const SchemeSettings& s, const SchemeCell& cell, double meanDepth, bool shaded) {
    const std::size_t t = static_cast<std::size_t>(SafeTerrain(cell.terrain));
    const SchemeTerrainActor& actor = s.terrainActors[t];
    // All four flags must hold; one that is off sends the cell to its terrain's own colour, except
    // for terrain 0, which IsStandard accepts anyway.
    const bool standard = s.drawAllActors && actor.actorReady && actor.drawActor && actor.standardTerrain;
    switch (s.colourScheme) {
        case kSchemeGis: return GISColour(s, cell);
        case kSchemeSummer: return SummerColour(s, cell, shaded, standard);
        case kSchemeSummer256: return Summer256Colour(s, cell, shaded, standard);
        case kSchemeWinter: return WinterColour(s, cell, shaded, standard);
        case kSchemeWinter256: return Winter256Colour(s, cell, shaded, standard);
        case kSchemeDesert: return DesertColour(s, cell, shaded, standard);
        case kSchemePolar: return PolarColour(s, cell, shaded, standard);
        case kSchemeContourStepped: return ContourSteppedColour(s, cell);
        case kSchemeContourGradual: return ContourGradualColour(s, cell);
        case kSchemeMono: return MonoColour(s, cell, shaded, standard);
        case kSchemeBmpOverlay: return Rgb(255, 255, 255);
        case kSchemeGradients: return GradientColour(s, cell, shaded, standard);
        case kSchemeVista: return VistaColour(s, cell, shaded, standard);
        case kSchemeNautical: return NauticalColour(s, cell, shaded, standard, meanDepth);
        default: return 0;
    }
}

namespace {

using Ramp = std::vector<PaletteEntry>;

// The casts keep only the low 8 bits, so callers have to pass channels from 0 to 255.
PaletteEntry Entry(int r, int g, int b) {
    return PaletteEntry{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 0};
}

// Green ramp of the Summer (256) scheme.
Ramp RampA0() {
    Ramp r;
    // Green 128 (k = 32) is left out, and 129 and 127 at the end bring the ramp back to 64
    // entries, the length the next ramp's position relies on.
    for (int k = 1; k <= 63; ++k) if (k != 32) r.push_back(Entry(0, 4 * k, 0));
    r.push_back(Entry(0, 129, 0));
    r.push_back(Entry(0, 127, 0));
    return r;
}
// Earth ramp of the Winter (256) scheme.
Ramp RampA1() {
    Ramp r;
    for (int k = 1; k <= 63; ++k) r.push_back(Entry(4 * k, 3 * k, 0));
    r.push_back(Entry(255, 176, 0));
    return r;
}
// Grey ramp 4..252, then white.
Ramp RampA2() {
    Ramp r;
    for (int k = 1; k <= 63; ++k) r.push_back(Entry(4 * k, 4 * k, 4 * k));
    r.push_back(Entry(255, 255, 255));
    return r;
}
// Pale green ramp at the start of every palette.
Ramp RampA3() {
    Ramp r;
    for (int k = 1; k <= 62; ++k) r.push_back(Entry(2 * k, 4 * k, 2 * k));
    // Two black entries fill the ramp up to 64, so that the ramp after it starts at half + 64.
    r.push_back(Entry(0, 0, 0));
    r.push_back(Entry(0, 0, 0));
    return r;
}
// Yellow-brown ramp of the Desert scheme.
Ramp RampB() {
    Ramp r;
    for (int k = 1; k <= 63; ++k) if (k != 32) r.push_back(Entry(4 * k, 4 * k, 0));
    r.push_back(Entry(127, 127, 0));
    r.push_back(Entry(129, 129, 0));
    return r;
}
// Coarse brown ramp of 32.
Ramp RampC() {
    Ramp r;
    // Here k = 16, the 128 level, is left out, and two black entries complete the 32.
    for (int k = 1; k <= 31; ++k) if (k != 16) r.push_back(Entry(8 * k, 8 * k, 0));
    r.push_back(Entry(0, 0, 0));
    r.push_back(Entry(0, 0, 0));
    return r;
}
// Grey ramp 4..172 of 32.
Ramp RampD() {
    Ramp r;
    for (int i = 0; i < 32; ++i) {
        // The 31 equal steps of 168 / 31 make the last entry exactly 172.
        const int v = static_cast<int>(Round(4 + i * 168.0 / 31));
        r.push_back(Entry(v, v, v));
    }
    return r;
}
// The gradual contour colours from the top (red) down to the bottom (blue).
Ramp RampE() {
    Ramp r;
    for (int j = 0; j < 128; ++j) {
        // Runs from 1 down to 0, so the first entry is the top of the map. The channel formulas
        // must stay the same as in ContourGradualColour.
        const double t = 1.0 - j / 127.0;
        r.push_back(Entry(Clamp255(Round(std::sin(t * kPi / 2) * 255)), Clamp255(Round(std::sin(t * kPi) * 255)),
                          Clamp255(Round(std::cos(t * kPi / 2) * 255))));
    }
    return r;
}

void Put(LogPalette& p, int at, const Ramp& ramp) {
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        // Entries falling outside the palette are dropped, and those inside replace what an
        // earlier ramp put there.
        const int idx = at + static_cast<int>(i);
        if (idx >= 0 && idx < 256) p.entries[static_cast<std::size_t>(idx)] = ramp[i];
    }
}

PaletteEntry EntryOf(TColor c) { return Entry(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace

void BuildSchemePalette(LogPalette& palette, const SchemeSettings& s,
                        const std::array<PaletteEntry, 32>& systemEntries, int reserved) {
    // The version number Windows expects in a logical palette.
    palette.version = 0x300;
    // Clears the colours only; the fourth member of an entry keeps the caller's value unless the
    // entry is replaced below.
    for (PaletteEntry& e : palette.entries) e.red = e.green = e.blue = 0;
    // The reserved entries are split between the two ends: 20 gives 10 at each. A count outside 1
    // to 32 also gives 10, which keeps the index within the system entries.
    const int half = (reserved >= 1 && reserved <= 32) ? reserved / 2 : 10;
    for (int i = 0; i < half; ++i) {
        palette.entries[static_cast<std::size_t>(i)] = systemEntries[static_cast<std::size_t>(i)];
        palette.entries[static_cast<std::size_t>(256 - half + i)] = systemEntries[static_cast<std::size_t>(i)];
    }
    // Goes in first because the schemes that start at half write over it. With half = 10 it fills
    // entries 10 to 73.
    Put(palette, half, RampA3());
    switch (s.colourScheme) {
        case kSchemeGis: {
            Ramp terrains;
            for (TColor c : s.terrainColours) terrains.push_back(EntryOf(c));
            // Replaces only as many of the pale greens as there are terrain colours; the rest of
            // that ramp stays.
            Put(palette, half, terrains);
            break;
        }
        case kSchemeSummer256:
            // With half = 10 the ramps follow each other without a gap: greens at 74 to 137,
            // browns at 138 to 169, greys at 170 to 201.
            Put(palette, half + 64, RampA0()); Put(palette, half + 128, RampC()); Put(palette, half + 160, RampD());
            break;
        case kSchemeWinter256:
            Put(palette, half + 64, RampA1()); Put(palette, half + 128, RampA2()); Put(palette, half + 192, RampC());
            break;
        case kSchemeDesert:
            Put(palette, half + 64, RampB()); Put(palette, half + 128, RampD());
            break;
        case kSchemePolar:
            Put(palette, half + 64, RampA2()); Put(palette, half + 128, RampC());
            break;
        case kSchemeContourGradual:
            // Its 128 entries cover the whole pale green ramp and the 64 entries after it.
            Put(palette, half, RampE());
            break;
        case kSchemeMono:
        case kSchemeNautical: {
            Ramp greys;
            for (int i = 0; i < 128; ++i) greys.push_back(Entry(2 * i, 2 * i, 2 * i));
            Put(palette, half, greys);
            break;
        }
        default: break;
    }
    // Written last so that no ramp can cover them. With half = 10, water is at 244 and the
    // background at 243 and 242, just below the system entries that begin at 246.
    palette.entries[static_cast<std::size_t>(254 - half)] = EntryOf(s.terrainColours[1]);
    palette.entries[static_cast<std::size_t>(253 - half)] = EntryOf(s.backgroundColour);
    palette.entries[static_cast<std::size_t>(252 - half)] = EntryOf(s.backgroundColour);
}

int NearestPaletteIndex(const LogPalette& palette, TColor colour) {
    int best = 0;
    // Larger than the greatest possible distance, 3 * 255 = 765, so the first entry is always
    // taken.
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = palette.entries[static_cast<std::size_t>(i)];
        const int d = std::abs(e.red - RedOf(colour)) + std::abs(e.green - GreenOf(colour)) +
                      std::abs(e.blue - BlueOf(colour));
        // The strict comparison keeps the lowest index when several entries are equally near.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace suite
