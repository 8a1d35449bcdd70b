/*
 * Checks that a map has a usable grid, hands it to the writer of the chosen format and reports
 * what a format of fixed size had to leave out. The Vistapro DEM is encoded and saved straight
 * from the net; for the others a writer builds the whole file as a string, which is then saved in
 * one step. CheckExportable has to pass first, because the code after it numbers points from the
 * header's columns and rows.
 */
#include "terrain/editor/Export.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"
#include "platform/vistapro/VistaproDem.h"
#include "terrain/editor/ExportVistapro.h"
#include "terrain/editor/ExportWriters.h"

namespace suite {

const TExportFormatInfo kExportFormats[9] = {
    {TExportFormat::Ascii, "ascii", "Ascii (*.txt)|*.txt"},
    {TExportFormat::Dxf, "dxf", "AutoCAD r12 DXF (*.dxf)|*.dxf"},
    {TExportFormat::Bmp, "bmp", "Bitmap (*.bmp)|*.bmp"},
    {TExportFormat::Pgm, "pgm", "Pixel Greymap (*.pgm)|*.pgm"},
    {TExportFormat::Ntf, "ntf", "UK OS NTF (Panorama) (*.ntf)|*.dem"},
    {TExportFormat::Tin, "tin", "Triangle Mesh Surface (*.tin)|*.tin"},
    {TExportFormat::Vistapro, "vistapro", "Vistapro 3  DEM (*.dem)|*.dem"},
    {TExportFormat::Xyz, "xyz", "Morrisk X,Y,Z,Attr (*.xyz)|*.xyz"},
    {TExportFormat::Vrml, "vrml", "Virtual Reality VRML (*.wrl)|*.wrl"},
};

// The whole name must match, case included: "dxf" is found, "DXF" gives nullopt.
std::optional<TExportFormat> ExportFormatByName(std::string_view name) {
    for (const TExportFormatInfo& info : kExportFormats)
        if (name == info.name) return info.format;
    return std::nullopt;
}

namespace {

// Formats of a fixed number of points: their name and the side of the grid.
struct TFixedGrid {
    // Carries its own article, since CutNote sets it into the middle of a sentence.
    const char* name;
    int side;
};

std::optional<TFixedGrid> FixedGrid(TExportFormat format) {
    if (format == TExportFormat::Vistapro) return TFixedGrid{"a Vistapro DEM", kVistaproSize};
    if (format == TExportFormat::Ntf) return TFixedGrid{"a UK OS NTF (Panorama) tile", kNtfTileSide};
    // The other formats grow with the map, so nothing is ever cut from them.
    return std::nullopt;
}

// What was left out when the map has more points than the format holds;
// both formats take the points from the map's south-west corner.
std::string CutNote(const TNet& net, TExportFormat format) {
    const std::optional<TFixedGrid> grid = FixedGrid(format);
    const int columns = net.Header.Columns;
    const int rows = net.Header.Rows;
    // One side too long is enough for a note. A map of 500 x 300 points written as an NTF tile
    // exceeds 401 in columns only, so the note says that 401 x 300 points were written.
    if (!grid || (columns <= grid->side && rows <= grid->side)) return {};
    const std::string side = std::to_string(grid->side);
    return "The map has " + std::to_string(columns) + " x " + std::to_string(rows) + " points but " + grid->name +
           " holds " + side + " x " + side + ": only the " + std::to_string(std::min(columns, grid->side)) + " x " +
           std::to_string(std::min(rows, grid->side)) + " points at its south-west corner were written.";
}

}  // namespace

void CheckExportable(const TNet& net) {
    // Held in 64 bits so that the product below cannot overflow: 70000 x 70000 is 4,900,000,000,
    // past the 32-bit range.
    const std::int64_t columns = net.Header.Columns;
    const std::int64_t rows = net.Header.Rows;
    // Two points a side are the least that enclose a cell, and the header may not promise more
    // points than the net holds.
    if (columns < 2 || rows < 2 || columns * rows > net.GetPointCount()) {
        throw ESuiteError("The map has no grid of heights to export");
    }
}

std::string ExportMap(TNet& net, TExportFormat format, const std::string& fileName) {
    // Every format, the Vistapro DEM too, needs the map's grid.
    CheckExportable(net);
    // The Vistapro DEM is binary, in the layout its import reads.
    if (format == TExportFormat::Vistapro) {
        ExportVistaproDEM(net, fileName);
        return CutNote(net, format);
    }
    const TExportGrid grid(net);
    std::string bytes;
    switch (format) {
        case TExportFormat::Ascii: bytes = WriteEsriAscii(grid); break;
        case TExportFormat::Dxf: bytes = WriteDxf(grid); break;
        case TExportFormat::Bmp: bytes = WriteGreyBmp(grid); break;
        case TExportFormat::Pgm: bytes = WritePgm16(grid); break;
        case TExportFormat::Ntf: bytes = WriteNtfPanorama(grid); break;
        case TExportFormat::Tin: bytes = WriteTin(grid); break;
        // Not reached, as the branch above has already returned; it completes the switch over the
        // enum.
        case TExportFormat::Vistapro: break;
        case TExportFormat::Xyz: bytes = WriteXyz(grid); break;
        case TExportFormat::Vrml: bytes = WriteVrml(grid); break;
    }
    AtomicSaveText(fileName, bytes);
    return CutNote(net, format);
}

}  // namespace suite
