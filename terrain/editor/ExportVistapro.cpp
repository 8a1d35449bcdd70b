/*
 * Collects a square of fixed size from the map's south-west corner, southernmost row first, then
 * encodes and saves it. GridIndex turns each position into a point number, and positions off the
 * map are filled with 0, so the encoder receives kVistaproSize squared heights whatever the map's
 * size.
 */
#include "terrain/editor/ExportVistapro.h"

#include <vector>

#include "platform/base/AtomicSave.h"
#include "platform/vistapro/VistaproDem.h"
#include "terrain/editor/GridIndex.h"

namespace suite {

void ExportVistaproDEM(TNet& net, const std::string& fileName) {
    const int columns = net.Header.Columns;
    const int rows = net.Header.Rows;
    std::vector<std::int16_t> heights;
    heights.reserve(static_cast<std::size_t>(kVistaproSize) * kVistaproSize);
    for (int row = 1; row <= kVistaproSize; ++row) {
        for (int col = 1; col <= kVistaproSize; ++col) {
            const std::int64_t index =
                row <= rows ? GridIndex(columns, rows, 0, 0, col, row, net.GetPointCount()) : -1;
            const TNetPoint* point = index >= 1 ? net.GetPoint(static_cast<std::int32_t>(index)) : nullptr;
            heights.push_back(point != nullptr ? point->Z : 0);
        }
    }
    const std::vector<std::uint8_t> bytes = EncodeVistaproDem(heights, kVistaproSize, kVistaproSize);
    // Opened only after encoding, so a failure up to here touches no file.
    TAtomicSave save(fileName);
    save.WriteBuffer(bytes.data(), bytes.size());
    save.Commit();
}

}  // namespace suite
