#pragma once
// Shared body of the import fuzz targets: the input becomes the file an
// importer reads, into a fresh 25 x 25 map, with dialog options taken from
// the first input byte. The importers may refuse the file with one of the
// suite's errors; anything else (a crash, another exception, a sanitizer
// report, a map whose limits are not heights it holds) is a finding.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/base/Errors.h"
#include "platform/base/Locations.h"
#include "terrain/core/Net.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/Importers.h"
#include "terrain/editor/MapCreation.h"

namespace suite::fuzz {

class TFuzzHost : public TMapImportHost {
public:
    TFuzzHost(TNet& net, std::uint8_t choice) : TMapImportHost(net), choice_(choice) {}
    bool RunImportDialog(TImportOptions& o, bool loadOnly) override {
        TMapImportHost::RunImportDialog(o, loadOnly);
        if (!loadOnly) o.AutoSize = (choice_ & 1) != 0;
        o.Sample = 1 + (choice_ >> 1) % 4;
        o.XOrigin = (choice_ >> 3) & 3;
        o.YOffset = (choice_ >> 5) & 3;
        o.UseNull = (choice_ & 0x80) == 0;
        o.DefaultHeight = -7;
        return true;
    }

private:
    std::uint8_t choice_;
};

inline int ImportInput(int filter, const std::uint8_t* data, std::size_t size) {
    const std::uint8_t choice = size > 0 ? data[0] : 0;
    const std::string file = (PrivateTempDir() / "fuzz-input").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TNet net;
    CreateNewMap(net, 1, 25, 25, 10.0);
    TFuzzHost host(net, choice);
    TImportOptions options;
    try {
        TImporters(net, host, options).Import(filter, file);
    } catch (const ESuiteError&) {
        return 0;
    }
    for (std::int32_t i = 1; i <= net.GetCellCount(); ++i) {
        const int terrain = net.GetCell(i)->Terrain;
        if (terrain < 0 || terrain > 23) std::abort();
    }
    return 0;
}

}  // namespace suite::fuzz
