// lemtool: landscape map files from the command line.
//
//   lemtool new UNITS COLUMNS ROWS SPACING OUT.lem
//       a new map with the editor's defaults; UNITS is imperial, metric,
//       micrometric or 0, 1, 2; SPACING in feet (imperial) or metres
//   lemtool dump FILE.lem     header fields, counts, heights, overlays, labels
//   lemtool copy IN.lem OUT.lem   load and save again
//   lemtool height IN.lem COLUMN ROW HEIGHT OUT.lem
//       the map with the stored height of one point changed (0-based
//       column from the west, row from the north; -1001 for no data)
//   lemtool export FORMAT IN.lem OUT
//       the map's heights in an export format: ascii, dxf, bmp, pgm, ntf,
//       tin, vistapro, xyz or vrml (as the editor's Tools > Export); a
//       warning on standard error when the format could not hold the map
//       whole (vistapro and ntf have fixed sizes)
//   lemtool import FORMAT SOURCE MAP.lem OUT.lem [options]
//       the editor's import filters (see lemtool/Import.cpp)
//   lemtool interpolate IN.lem OUT.lem --rect C1,R1,C2,R2 [...]   fill null heights
//
// Exit status: 0 done, 1 the map could not be read or written, 2 usage.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Arith.h"
#include "platform/base/Errors.h"
#include "platform/base/EscapedText.h"
#include "platform/base/Stream.h"
#include "terrain/core/Net.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/Export.h"
#include "tools/lemtool/Heights.h"

using namespace suite;

// Turns one command line into one operation on a landscape map held in memory. main passes the
// arguments without the program name to Run, which picks the subcommand, checks its argument count
// and numbers, then loads or creates a net, changes, prints or exports it, and saves where the
// command calls for it. The import and interpolate commands go whole to functions in other source
// files. Status codes travel back as return values, and exceptions from reading or writing end in
// main as status 1. The formatting helpers serve the dump, which writes plain text to standard
// output while complaints go to standard error.
int LemtoolImport(const std::vector<std::string>& args);
// Subcommands in tools/lemtool/.
int LemtoolInterpolate(const std::vector<std::string>& args);

namespace {

// Returns 2 so that a caller can write "return Usage()". The text goes to standard error, which
// keeps it out of redirected dump output.
int Usage() {
    std::cerr << "usage: lemtool new UNITS COLUMNS ROWS SPACING OUT.lem\n"
                 "       lemtool dump FILE.lem\n"
                 "       lemtool copy IN.lem OUT.lem\n"
                 "       lemtool height IN.lem COLUMN ROW HEIGHT OUT.lem\n"
                 "       lemtool export FORMAT IN.lem OUT\n"
                 "       lemtool import FORMAT SOURCE MAP.lem OUT.lem [options]\n"
                 "       lemtool interpolate IN.lem OUT.lem --rect C1,R1,C2,R2 [--trend] [--smooth] [--no-gradients] [--extrapolate]\n"
                 "FORMAT of export: ascii, dxf, bmp, pgm, ntf, tin, vistapro, xyz, vrml\n"
                 "UNITS: imperial, metric, micrometric (or 0, 1, 2)\n";
    return 2;
}

// Without a precision argument, to_chars gives the shortest text that reads back as the same
// double, whatever the locale: 0.1 prints as 0.1, not 0.100000. The dump therefore loses no digits
// of a real. Such text always fits in 64 characters.
std::string Num(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Pads to at least six hexadecimal digits, so 255 gives $0000FF. Six is a minimum: a value above
// $FFFFFF prints in full with up to eight digits, which the buffer still holds.
std::string Hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%06X", v);
    return buf;
}

// Succeeds only when the whole text is one decimal integer that fits an int. Empty text, a leading
// space or plus sign, trailing characters and out-of-range values all fail. With "12x" the result
// is false although out already holds 12, so callers must not use out after a failure.
bool ParseInt(const std::string& text, int& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Follows the same whole-text rule as ParseInt. The decimal separator is a point in every locale,
// and exponents such as 1e3 are accepted.
bool ParseDouble(const std::string& text, double& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Matches exactly, including letter case, and leaves units untouched when it returns false.
bool ParseUnits(const std::string& text, int& units) {
    if (text == "imperial" || text == "0") units = 0;
    else if (text == "metric" || text == "1") units = 1;
    else if (text == "micrometric" || text == "2") units = 2;
    else return false;
    return true;
}

// Loads a map; on failure prints the reader's message and returns false.
bool LoadMap(TNet& net, const std::string& fileName) {
    // The stream is local, so it is destroyed before any caller saves. That matters when the input
    // and output names are the same file.
    TFileStream in(fileName, FileMode::OpenRead);
    // A false return can come without a message; the line printed below then says the load was
    // cancelled. An exception is not caught here and travels on to main.
    if (net.LoadFromStream(in)) return true;
    std::cerr << EscapedFileName(fileName) << ": " << (net.LoadMessage().empty() ? "load cancelled" : net.LoadMessage())
              << "\n";
    return false;
}

// Removes trailing spaces only; leading ones stay, and text made up entirely of spaces becomes
// empty.
std::string Trimmed(const std::string& s) {
    const auto end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

template <typename T, std::size_t N>
std::string List(const std::array<T, N>& values) {
    std::string s;
    // The separator goes before each value except the first, so there is no trailing space.
    // to_string also makes byte-sized elements print as numbers, where a stream could print them
    // as characters.
    for (std::size_t i = 0; i < N; ++i) s += (i ? " " : "") + std::to_string(values[i]);
    return s;
}

// Writes one "name: value" line per header field in a fixed order, then the terrain kinds, the
// point and height counts, the overlays and the labels. Scripts that compare two dumps depend on
// this order and on the exact spelling of names and numbers.
void Dump(TNet& net, std::ostream& out) {
    const TMapHeader& h = net.Header;
    auto field = [&](const char* name, const std::string& value) { out << name << ": " << value << "\n"; };
    auto vec = [](const TVector3& v) { return Num(v.X) + " " + Num(v.Y) + " " + Num(v.Z); };
    field("Signature", std::to_string(h.Signature));
    // The version is stored as a character code, so 65 would print as A rather than as a number.
    field("Version", std::string(1, static_cast<char>(h.Version)));
    field("Columns", std::to_string(h.Columns));
    field("Rows", std::to_string(h.Rows));
    field("WorldWidth", std::to_string(h.WorldWidth));
    field("WorldHeight", std::to_string(h.WorldHeight));
    field("ExtentUnits", std::to_string(h.ExtentUnits));
    field("UnitsPerMile", std::to_string(h.UnitsPerMile));
    field("MapUnits", std::to_string(h.MapUnits));
    field("ExtentX", std::to_string(h.ExtentX));
    field("ExtentY", std::to_string(h.ExtentY));
    field("GridSpacing", std::to_string(h.GridSpacing));
    field("MaxHeight", std::to_string(h.MaxHeight));
    field("MinHeight", std::to_string(h.MinHeight));
    field("GridBounds", Num(h.GridBound(0)) + " " + Num(h.GridBound(1)) + " " + Num(h.GridBound(2)) + " " +
                            Num(h.GridBound(3)));
    field("ViewElevation", std::to_string(h.ViewElevation));
    field("ViewAzimuth", std::to_string(h.ViewAzimuth));
    field("LightAltitude", std::to_string(h.LightAltitude));
    field("LightAzimuth", std::to_string(h.LightAzimuth));
    field("Target", vec(h.Target));
    field("Camera", vec(h.Camera));
    field("VerticalScale", Num(h.VerticalScale));
    field("Perspective", Num(h.Perspective));
    field("ColourScheme", std::to_string(h.ColourScheme));
    field("GridStyle", std::to_string(h.GridStyle));
    field("Background", std::to_string(h.Background));
    field("PlotText", std::to_string(h.PlotText));
    field("PlotOverlay", std::to_string(h.PlotOverlay));
    field("OverlayFile", h.OverlayFile.Text());
    field("FractalDensity", std::to_string(h.FractalDensity));
    field("SnowLevel", std::to_string(h.SnowLevel));
    field("FractalLevel", std::to_string(h.FractalLevel));
    field("UseInternalOverlay", std::to_string(h.UseInternalOverlay));
    field("RegenerateOverlay", std::to_string(h.RegenerateOverlay));
    field("ForceGenerate", std::to_string(h.ForceGenerate));
    field("InternalOverlayFile", h.InternalOverlayFile.Text());
    // The name, colour, actor file and actor settings of one terrain sit in parallel arrays under
    // the same index. Terrains are numbered from 0 here, while overlays and labels below are
    // numbered from 1. The int casts print small fields as numbers, not characters.
    for (int i = 0; i < kTerrainCount; ++i) {
        const TTerrainActor& a = h.TerrainActors[static_cast<std::size_t>(i)];
        out << "Terrain " << i << ": " << h.TerrainName(i) << " " << Hex(h.TerrainColours[static_cast<std::size_t>(i)])
            << " actor \"" << h.ActorFiles[static_cast<std::size_t>(i)].Text() << "\" draw " << int(a.DrawActor)
            << " height " << a.ActorHeight << " ready " << int(a.ActorReady) << " random " << int(a.RandomPlace)
            << " standard " << int(a.StandardTerrain) << " density " << int(a.Density) << "\n";
    }
    field("DrawAllActors", std::to_string(h.DrawAllActors));
    field("SkyFile", h.SkyFile.Text());
    field("GroundFile", h.GroundFile.Text());
    field("ShadingDensity", std::to_string(h.ShadingDensity));
    field("HorizonPos", std::to_string(h.HorizonPos));
    field("GradientPos", List(h.GradientPos));
    field("GradientIntensity", List(h.GradientIntensity));
    field("GradientBreadth", List(h.GradientBreadth));
    field("RegenerateShading", std::to_string(h.RegenerateShading));
    field("ShadeInternal", std::to_string(h.ShadeInternal));
    field("ShadingContrast", std::to_string(h.ShadingContrast));
    field("GradientFunction", List(h.GradientFunction));
    field("MistLevel", std::to_string(h.MistLevel));
    std::string vista;
    // Joined by hand because List would print these colours in decimal.
    for (std::size_t i = 0; i < h.VistaColours.size(); ++i) vista += (i ? " " : "") + Hex(h.VistaColours[i]);
    field("VistaColours", vista);
    field("TreeLine", std::to_string(h.TreeLine));
    field("SnowLine", std::to_string(h.SnowLine));
    field("AntiAlias", std::to_string(h.AntiAlias));
    field("GridColour", Hex(h.GridColour));
    field("BackgroundColour", Hex(h.BackgroundColour));
    field("Roughness", std::to_string(h.Roughness));
    field("PlaneSeed", List(h.PlaneSeed));
    field("FreqSeed", List(h.FreqSeed));

    const THeightSummary heights = SummariseHeights(net.Points());
    // False when every point is null, and also when there are no points at all. Lowest and highest
    // then describe no real height, so the range prints as "none".
    const bool any = heights.Nulls < net.GetPointCount();
    field("Points", std::to_string(net.GetPointCount()));
    field("Cells", std::to_string(net.GetCellCount()));
    field("NullHeights", std::to_string(heights.Nulls));
    field("HeightRange", any ? std::to_string(heights.Lowest) + " " + std::to_string(heights.Highest) : "none");
    field("Overlays", std::to_string(net.Overlays.size()));
    for (std::size_t i = 0; i < net.Overlays.size(); ++i) {
        const TGraphObject& o = *net.Overlays[i];
        // The overlay's text is taken over its whole length and its trailing spaces are dropped,
        // so padding does not show between the quotes.
        out << "Overlay " << i + 1 << ": kind " << int(o.Kind) << " bounds " << Num(o.Bounds[0]) << " "
            << Num(o.Bounds[1]) << " " << Num(o.Bounds[2]) << " " << Num(o.Bounds[3]) << " colour " << Hex(o.Colour)
            << " pen " << int(o.PenWidth) << " text \"" << Trimmed(std::string(o.Text.begin(), o.Text.end()))
            << "\" points";
        // Each point is a space followed by X,Y, which keeps an overlay on one line however many
        // points it has.
        for (const auto& p : o.Points) out << " " << Num(p.X) << "," << Num(p.Y);
        out << "\n";
    }
    field("Labels", std::to_string(net.Texts.size()));
    for (std::size_t i = 0; i < net.Texts.size(); ++i) {
        const TEnhString& l = *net.Texts[i];
        out << "Label " << i + 1 << ": font \"" << l.Font.FaceName() << "\" height " << l.Font.lfHeight << " weight "
            << l.Font.lfWeight << " colour " << Hex(l.Colour) << " rect " << l.Rect.Left << " " << l.Rect.Top << " "
            << l.Rect.Right << " " << l.Rect.Bottom << " at " << Num(l.RelX) << " " << Num(l.RelY) << " size "
            << l.PointSize << " text \"" << l.Text << "\"\n";
    }
}

// Each count tested below includes the command word itself, so "new" with its five operands needs
// 6. A known command with the wrong count matches no branch and falls through to the usage text at
// the end.
int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    const std::string& command = args[0];
    // Passed on with no count check, as for interpolate below; the callee receives the command
    // word as args[0] and its status becomes the exit status.
    if (command == "import") return LemtoolImport(args);
    if (command == "new" && args.size() == 6) {
        int units = 0, columns = 0, rows = 0;
        double spacing = 0;
        // All operands are parsed before the net is made, so a malformed number gives status 2 and
        // writes no file.
        if (!ParseUnits(args[1], units) || !ParseInt(args[2], columns) || !ParseInt(args[3], rows) ||
            !ParseDouble(args[4], spacing)) {
            return Usage();
        }
        TNet net;
        CreateNewMap(net, units, columns, rows, spacing);
        SaveMapFile(net, args[5]);
        return 0;
    }
    if (command == "dump" && args.size() == 2) {
        TNet net;
        if (!LoadMap(net, args[1])) return 1;
        Dump(net, std::cout);
        return 0;
    }
    if (command == "interpolate") return LemtoolInterpolate(args);
    if (command == "copy" && args.size() == 3) {
        TNet net;
        if (!LoadMap(net, args[1])) return 1;
        // The copy is written afresh from the loaded net and is not a byte-for-byte copy of the
        // input.
        SaveMapFile(net, args[2]);
        return 0;
    }
    if (command == "height" && args.size() == 6) {
        int column = 0, row = 0, height = 0;
        if (!ParseInt(args[2], column) || !ParseInt(args[3], row) || !ParseInt(args[4], height)) return Usage();
        TNet net;
        if (!LoadMap(net, args[1])) return 1;
        // GetPoint takes one index counted from 1, row by row: with 10 columns, column 3 of row 2
        // is 3 + 20 + 1 = 24. Both coordinates are checked first because column 10 of row 0 would
        // give 11, which is the first point of row 1.
        TNetPoint* point = column >= 0 && column < net.Header.Columns && row >= 0 && row < net.Header.Rows
                               ? net.GetPoint(column + row * net.Header.Columns + 1)
                               : nullptr;
        if (!point) {
            std::cerr << "lemtool: no point " << column << "," << row << "\n";
            return 1;
        }
        // The pointer refers to the point inside the net, so the save below writes the new height.
        // The int from the command line is narrowed because stored heights are 16-bit.
        point->Z = NarrowToInt16(height);
        SaveMapFile(net, args[5]);
        return 0;
    }
    if (command == "export" && args.size() == 4) {
        // The format name is looked up before the map is loaded, so an unknown one is a usage
        // error even if the input file is missing.
        const auto format = ExportFormatByName(args[1]);
        if (!format) return Usage();
        TNet net;
        if (!LoadMap(net, args[2])) return 1;
        // A note means the export was made but could not hold the map whole. It is only a warning,
        // and the exit status stays 0.
        const std::string note = ExportMap(net, *format, args[3]);
        if (!note.empty()) std::cerr << "lemtool: warning: " << note << "\n";
        return 0;
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Skips argv[0], which makes args[0] the subcommand.
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ESuiteError& e) {
        // Failures thrown while opening, reading or writing arrive here and give status 1, which
        // keeps them distinct from the 2 of wrong usage.
        std::cerr << "lemtool: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "lemtool: " << e.what() << "\n";
        return 1;
    }
}
