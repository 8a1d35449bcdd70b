// UK Ordnance Survey NTF Panorama import. A Panorama DTM holds 401 columns
// of 401 heights, each column a grid record of one header line, one header
// continuation line and 22 continuation lines of heights: 19 heights of 4
// characters from the third character of a line, and 2 on the last. Columns
// run west to east, the heights of a column south to north.
#include <algorithm>
#include <string_view>

#include "terrain/core/TerrainConfig.h"
#include "terrain/editor/GridIndex.h"
#include "terrain/editor/ImportReader.h"
#include "terrain/editor/Importers.h"

namespace suite {

namespace {

constexpr int kNtfPoints = 401;
constexpr std::size_t kNtfLineLength = 82;
constexpr int kHeightLines = 22;
constexpr int kHeightsPerLine = 19;
// The grid header record gives the columns and rows after its grid name.
constexpr std::size_t kGridNameEnd = 8;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The next blank-separated word of text from at; at moves past it.
std::string_view NextWord(std::string_view text, std::size_t& at) {
    at = std::min(at, text.size());  // a record may end before the word's column
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ') ++at;
    return text.substr(start, at - start);
}

// A grid header record "50" must give the 401 x 401 points of a tile.
void CheckGridHeader(std::string_view record) {
    std::size_t at = kGridNameEnd;
    const std::optional<std::int32_t> columns = ParseConfigInteger(NextWord(record, at));
    const std::optional<std::int32_t> rows = ParseConfigInteger(NextWord(record, at));
    if (!columns || !rows) throw EInvalidData("The grid header of the file is not readable");
    if (*columns != kNtfPoints || *rows != kNtfPoints) {
        throw EInvalidData("The file's grid is " + std::to_string(*columns) + " x " + std::to_string(*rows) +
                           " points, not the 401 x 401 of a Panorama tile");
    }
}

// One 4-character height field: a whole number, blanks around it allowed.
std::int32_t HeightField(std::string_view field) {
    const std::optional<std::int32_t> value = ParseConfigInteger(Trimmed(field));
    if (!value) throw EInvalidData("Invalid height " + QuotedFileText(field));
    return *value;
}

}  // namespace

void TImporters::ImportNTF(const std::string& fileName) {
    options_.Sample = 4;
    if (!AskOptions(false)) return;
    if (!options_.AutoSize) RequireCurrentMap();
    const int s = options_.Sample;
    TImportReader in = TImportReader::FromFile(fileName);
    ReadLines(in, [&] {
        // Everything up to and including the first grid record's header line;
        // a grid header on the way must describe a Panorama tile.
        bool found = false;
        while (!found && !in.AtEnd()) {
            const std::string record = in.ReadLine(kNtfLineLength, true);
            if (record.starts_with("50")) CheckGridHeader(record);
            found = record.starts_with("51");
        }
        if (!found) throw EImportFault(kMsgNtfNoGrid, 0);
        if (options_.AutoSize) CreateMap(1, kNtfPoints / s + 1, kNtfPoints / s + 1, 50.0);
        const TBusyScope busy(host_);
        OverwriteStep();
        ReadNTFColumns(in);
    });
}

void TImporters::ReadNTFColumns(TImportReader& in) {
    const int s = options_.Sample;
    const std::int64_t columns = net_.Header.Columns;
    const std::int64_t rows = net_.Header.Rows;
    const std::int64_t count = PointCount();
    auto record = [&in] {
        if (in.AtEnd()) throw EInvalidData(kMsgNtfCut);
        return in.ReadLine(kNtfLineLength, true);
    };
    Limits limits;
    std::int64_t col = 1;
    std::int64_t pointCounter = 1;
    for (int i = 1; i <= kNtfPoints; ++i) {
        record();
        std::int64_t e = 1;
        std::int64_t row = 1;
        for (int line = 1; line <= kHeightLines; ++line) {
            const std::string heightRecord = record();
            const int heights = line < kHeightLines ? kHeightsPerLine : kNtfPoints - (kHeightLines - 1) * kHeightsPerLine;
            if (heightRecord.size() < 2 + 4 * static_cast<std::size_t>(heights)) {
                throw EInvalidData(in.AtEnd() ? kMsgNtfCut : "A height record is too short");
            }
            for (int k = 0; k < heights; ++k, ++e) {
                const std::size_t at = 2 + 4 * static_cast<std::size_t>(k);
                const std::int32_t z = HeightField(std::string_view(heightRecord).substr(at, 4));
                if (options_.YOffset < e && options_.XOffset < i && (e - 1) % s == 0 && (i - 1) % s == 0 &&
                    col <= columns && row <= rows && pointCounter <= count) {
                    const std::int64_t p = GridIndex(columns, rows, options_.XOrigin, options_.YOrigin, col, row, count);
                    if (p >= 1) Store(p, z, true, limits);
                    ++pointCounter;
                    ++row;
                }
            }
        }
        record();
        if (i % s == 0 && options_.XOffset < i) ++col;
    }
    SetLimits(limits, true);
}

}  // namespace suite
