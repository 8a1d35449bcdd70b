// UK Ordnance Survey NTF Panorama import. A Panorama DTM holds 401 columns
// of 401 heights, each column a grid record of one header line, one header
// continuation line and 22 continuation lines of heights: 19 heights of 4
// characters from the third character of a line, and 2 on the last. Columns
// run west to east, the heights of a column south to north.
#include <string_view>

#include "terrain/editor/GridIndex.h"
#include "terrain/editor/ImportReader.h"
#include "terrain/editor/Importers.h"

namespace suite {

namespace {

constexpr int kNtfPoints = 401;
constexpr std::size_t kNtfLineLength = 82;
constexpr int kHeightLines = 22;
constexpr int kHeightsPerLine = 19;

}  // namespace

void TImporters::ImportNTF(const std::string& fileName) {
    options_.Sample = 4;
    if (!AskOptions(false)) return;
    const int s = options_.Sample;
    if (options_.AutoSize && !host_.CreateMap(1, kNtfPoints / s + 1, kNtfPoints / s + 1, 50.0)) return;
    const TBusyScope busy(host_);
    TImportReader in = TImportReader::FromFile(fileName);
    OverwriteStep();

    const std::int64_t columns = net_.Header.Columns;
    const std::int64_t rows = net_.Header.Rows;
    const std::int64_t count = PointCount();
    Limits limits;
    // Everything up to and including the first grid record's header line.
    bool found = false;
    while (!found && !in.AtEnd()) found = in.ReadLine(kNtfLineLength, true).starts_with("51");

    std::int64_t col = 1;
    std::int64_t pointCounter = 1;
    for (int i = 1; found && i <= kNtfPoints && !in.AtEnd(); ++i) {
        in.ReadLine(kNtfLineLength, true);
        std::int64_t e = 1;
        std::int64_t row = 1;
        for (int line = 1; line <= kHeightLines; ++line) {
            const std::string record = in.ReadLine(kNtfLineLength, true);
            const int heights = line < kHeightLines ? kHeightsPerLine : kNtfPoints - (kHeightLines - 1) * kHeightsPerLine;
            for (int k = 0; k < heights; ++k, ++e) {
                const std::size_t at = 2 + 4 * static_cast<std::size_t>(k);
                const std::string_view field = at < record.size() ? std::string_view(record).substr(at, 4) : "";
                if (options_.YOffset < e && options_.XOffset < i && (e - 1) % s == 0 && (i - 1) % s == 0 &&
                    col <= columns && row <= rows && pointCounter <= count) {
                    const std::int64_t p = GridIndex(columns, rows, options_.XOrigin, options_.YOrigin, col, row, count);
                    if (p >= 1) Store(p, LeadingInteger(field), true, limits);
                    ++pointCounter;
                    ++row;
                }
            }
        }
        in.ReadLine(kNtfLineLength, true);
        if (i % s == 0 && options_.XOffset < i) ++col;
    }
    SetLimits(limits, true);
}

}  // namespace suite
