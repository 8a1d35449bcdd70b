// x,y,z[,attribute] text import. Line 1 is the header:
//   U,XMin,YMin,XMax,YMax,XSpacing,YSpacing,A
// with U the units ("I" Imperial, "M" Metric, "U" MicroMetric) and a final
// "A" when the data lines carry terrain attributes; line 2 is free text;
// line 3 a count K of lines that follow and are passed over; then one data
// line per point: X,Y,Z or X,Y,Z,attribute.
#include <cctype>
#include <string_view>

#include "platform/base/Arith.h"
#include "terrain/core/TerrainConfig.h"
#include "terrain/editor/GridIndex.h"
#include "terrain/editor/ImportErrors.h"
#include "terrain/editor/ImportReader.h"
#include "terrain/editor/Importers.h"

namespace suite {

namespace {

constexpr std::size_t kHeaderLength = 82;
// Numbers are taken from at most the first 8 characters of a field, so 123456.789 is read as
// 123456.7.
constexpr std::size_t kFieldLength = 8;

std::int64_t IntegerField(std::string_view text) {
    const std::optional<std::int32_t> value = ParseConfigInteger(text.substr(0, kFieldLength));
    if (!value) throw EInvalidData(kMsgInvalidXyz);
    return *value;
}

double RealField(std::string_view text) {
    const std::optional<double> value = ParseReal(text.substr(0, kFieldLength));
    if (!value) throw EInvalidData(kMsgInvalidXyz);
    return *value;
}

// The text up to the next comma at or after from; from moves past the comma.
std::string_view UpToComma(std::string_view line, std::size_t& from) {
    const std::size_t comma = line.find(',', from);
    if (comma == std::string_view::npos) throw EInvalidData(kMsgInvalidXyz);
    const std::string_view text = line.substr(from, comma - from);
    from = comma + 1;
    return text;
}

struct TXyzHeader {
    int Units = 1;
    std::int64_t XMin = 0, YMin = 0, XMax = 0, YMax = 0, XSpacing = 0, YSpacing = 0;
    bool Attributes = false;
};

TXyzHeader ReadHeader(const std::string& line) {
    TXyzHeader h;
    switch (line.empty() ? '\0' : std::toupper(static_cast<unsigned char>(line[0]))) {
        case 'I': h.Units = 0; break;
        case 'M': h.Units = 1; break;
        case 'U': h.Units = 2; break;
        default: throw EInvalidData(kMsgInvalidXyz);
    }
    std::size_t at = 2;
    if (at > line.size()) throw EInvalidData(kMsgInvalidXyz);
    std::int64_t* fields[6] = {&h.XMin, &h.YMin, &h.XMax, &h.YMax, &h.XSpacing, &h.YSpacing};
    for (std::int64_t* field : fields) *field = Trunc(RealField(UpToComma(line, at)));
    h.Attributes = at < line.size() && std::toupper(static_cast<unsigned char>(line[at])) == 'A';
    if (h.XSpacing != h.YSpacing) throw EInvalidData(kMsgXyzSpacing);
    return h;
}

// Terrain of an attribute: A..I are terrains 0..8, a number n is terrain
// n + 7; anything outside 0..23 is terrain 0.
int AttributeTerrain(std::string_view text) {
    text = text.substr(0, text.find(' ')).substr(0, kFieldLength);
    const char first = text.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (first >= 'A' && first <= 'I') return first - 'A';
    const std::int64_t terrain = IntegerField(text) + 7;
    return terrain < 0 || terrain > 23 ? 0 : static_cast<int>(terrain);
}

}  // namespace

void TImporters::ImportXYZ(const std::string& fileName) {
    options_.Sample = 1;
    if (!AskOptions(false)) return;
    // Loading needs a map that is already there; with auto-size, ReadXYZ creates one once the
    // header is read.
    if (!options_.AutoSize) RequireCurrentMap();
    TImportReader in = TImportReader::FromFile(fileName);
    const TBusyScope busy(host_);
    ReadLines(in, [&] { ReadXYZ(in); });
}

// Reads the header, which may create the map, then the lines to pass over, then the points. Points
// may come in any order, as each line's X and Y give its place in the grid.
void TImporters::ReadXYZ(TImportReader& in) {
    const TXyzHeader h = ReadHeader(in.ReadLine(kHeaderLength, true));
    const std::int64_t s = options_.Sample;
    if (h.XSpacing == 0) throw EInvalidData(kMsgInvalidXyz);
    if (options_.AutoSize) {
        const std::int64_t columns = Trunc(static_cast<double>(h.XMax - h.XMin) / static_cast<double>(s * h.XSpacing));
        const std::int64_t rows = Trunc(static_cast<double>(h.YMax - h.YMin) / static_cast<double>(s * h.YSpacing));
        CreateMap(h.Units, Saturate<int>(columns - options_.XOffset), Saturate<int>(rows - options_.YOffset),
                  static_cast<double>(s * h.XSpacing));
        host_.SetBusy(true);
    }
    in.ReadLine();
    const std::int64_t skipped = IntegerField(in.ReadLine());
    // Lines passed over must still begin with a whole number and a comma. A count beyond the end
    // of the file fails there, as an empty line has no comma, and a negative one passes over
    // nothing.
    for (std::int64_t k = 0; k < skipped; ++k) {
        const std::string line = in.ReadLine();
        std::size_t at = 0;
        IntegerField(UpToComma(line, at));
    }
    OverwriteStep();

    const std::int64_t columns = net_.Header.Columns;
    const std::int64_t rows = net_.Header.Rows;
    const std::int64_t count = PointCount();
    const std::int64_t step = net_.Header.GridSpacing / s;
    // A map spacing below the sample, such as 5 with 10, gives step 0, which the loop would divide
    // by.
    if (step == 0) throw EInvalidData(kMsgInvalidXyz);
    Limits limits;
    // Kept from line to line: a line without an attribute uses the last terrain read, or 0 before
    // the first.
    int terrain = 0;
    while (!in.AtEnd()) {
        const std::string line = in.ReadLine();
        // Blank lines at the end of the file hold no point.
        if (line.find_first_not_of(" \t") == std::string::npos && in.SeekEnd()) break;
        std::size_t at = 0;
        std::int64_t x = IntegerField(UpToComma(line, at));
        std::int64_t y = IntegerField(UpToComma(line, at));
        const std::size_t comma = line.find(',', at);
        double z = RealField(std::string_view(line).substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        // Such a line sets neither height nor terrain. The test has to precede the scaling, which
        // would turn -1001 into -10010.
        if (z == -1001) continue;
        if (h.Units == 2) z *= 10;
        if (h.Attributes && comma != std::string::npos) terrain = AttributeTerrain(std::string_view(line).substr(comma + 1));
        // With XMin 1000, step 50, offset 1 and sample 2, X 1150 gives 3 - 1 = 2, then 2 / 2 = 1,
        // the second column; X 1200 gives 3 and is left out by the sampling.
        x = (x - h.XMin) / step - options_.XOffset;
        y = (y - h.YMin) / step - options_.YOffset;
        if (x % s != 0 || y % s != 0) continue;
        x /= s;
        y /= s;
        if (x >= 0 && x < columns && y >= 0 && y < rows) {
            const std::int64_t p = GridIndex(columns, rows, options_.XOrigin, options_.YOrigin, x + 1, y + 1, count);
            if (p >= 1 && p <= count) {
                // Limited before rounding so that the height fits 16 bits: 40000 becomes 32767.
                const std::int64_t height = Round(z < -32768 ? -32768 : z > 32767 ? 32767 : z);
                Store(p, height, false, limits);
            }
        }
        // Cells lie between points, so the last column and row of points have none: 5 x 4 points
        // make 4 x 3 = 12 cells.
        if (h.Attributes && x >= 0 && x < columns - 1 && y >= 0 && y < rows - 1) {
            const std::int64_t c = GridIndex(columns - 1, rows, options_.XOrigin, options_.YOrigin, x + 1, y + 2, count);
            // GridIndex is given the point count, which is larger than the cell count, so the cell
            // limit is checked here.
            if (c >= 1 && c <= (columns - 1) * (rows - 1)) {
                if (TNetCell* cell = net_.GetCell(static_cast<std::int32_t>(c))) cell->Terrain = static_cast<std::int16_t>(terrain);
            }
        }
    }
    SetLimits(limits, true);
}

}  // namespace suite
