#include "terrain/editor/Export.h"

#include "terrain/editor/ExportVistapro.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/AtomicSave.h"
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

std::optional<TExportFormat> ExportFormatByName(std::string_view name) {
    for (const TExportFormatInfo& info : kExportFormats)
        if (name == info.name) return info.format;
    return std::nullopt;
}

void ExportMap(TNet& net, TExportFormat format, const std::string& fileName) {
    // The Vistapro DEM is binary, in the layout its import reads.
    if (format == TExportFormat::Vistapro) {
        ExportVistaproDEM(net, fileName);
        return;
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
        case TExportFormat::Vistapro: break;
        case TExportFormat::Xyz: bytes = WriteXyz(grid); break;
        case TExportFormat::Vrml: bytes = WriteVrml(grid); break;
    }
    AtomicSaveText(fileName, bytes);
}

}  // namespace suite
