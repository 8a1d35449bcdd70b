// USGS DEM import into the current map. Record A (1024 characters) gives
// the number of profiles and the elevation unit; each profile that follows
// is one column of the grid, its elevations running south to north.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/base/Arith.h"
#include "terrain/editor/GridIndex.h"
#include "terrain/editor/ImportErrors.h"
#include "terrain/editor/ImportReader.h"
#include "terrain/editor/Importers.h"

namespace suite {

namespace {

constexpr std::size_t kRecordAReadLength = 900;
constexpr std::size_t kRecordLength = 1024;
constexpr std::size_t kProfileHeaderRest = 120;

std::string_view Field(std::string_view record, std::size_t first, std::size_t last) {
    if (first > record.size()) return {};
    return record.substr(first - 1, last - first + 1);
}

}  // namespace

void TImporters::ImportUSGSDEM(const std::string& fileName) {
    // Its options are asked only when there is a map to put the data into.
    RequireCurrentMap();
    options_.AutoSize = false;
    options_.Sample = 1;
    if (!AskOptions(true)) return;
    TImportReader in = TImportReader::FromFile(fileName);
    const TBusyScope busy(host_);
    // Whatever is wrong with the file, the user is told E0010.
    try {
        ReadUSGSDEM(in);
    } catch (const EInvalidData&) {
        throw EInvalidData(kMsgInvalidDem);
    }
}

void TImporters::ReadUSGSDEM(TImportReader& in) {
    const std::string recordA = in.ReadLine(kRecordAReadLength, false);
    if (in.AtEnd()) throw EInvalidData(kMsgInvalidDem);
    // The profiles start after record A, not inside its last fields.
    if (!in.AtLineEnd()) in.SkipInLineTo(kRecordLength);
    const std::int32_t profiles = LeadingInteger(Field(recordA, 859, 864));
    const std::int32_t units = LeadingInteger(Field(recordA, 535, 540));
    // A record A without profiles is no DEM: reading it would only clear the
    // map.
    if (profiles < 1) throw EInvalidData(kMsgInvalidDem);
    OverwriteStep();

    const std::int64_t columns = net_.Header.Columns;
    const std::int64_t rows = net_.Header.Rows;
    const std::int64_t count = PointCount();
    const bool metric = net_.Header.MapUnits == 1;
    const bool imperial = net_.Header.MapUnits == 0;
    const int s = options_.Sample;
    Limits limits;
    // What was taken, against what the options ask for: the profiles and
    // elevations that pass the offsets and the sampling.
    std::int64_t mostElevations = 0;
    bool sameLength = true;
    std::int64_t profilesTaken = 0;
    std::int64_t mostTaken = 0;
    std::int64_t lastColumnWanted = 0;
    std::int64_t mostWanted = 0;
    std::int64_t col = 1;
    std::int64_t pointCounter = 1;
    for (std::int64_t i = 1; i <= profiles; ++i) {
        // One profile: row, column, number of elevations, number of columns
        // (four I6 fields), 120 characters of position and range, then the
        // elevations, I6 each.
        std::optional<std::int32_t> header[4];
        for (auto& value : header) value = in.ReadFieldInteger();
        if (!header[3]) throw EInvalidData(kMsgInvalidDem);
        const std::int32_t m = *header[2];
        if (i > 1 && m != mostElevations) sameLength = false;
        mostElevations = std::max<std::int64_t>(mostElevations, m);
        in.ReadLine(kProfileHeaderRest, false);
        std::int64_t row = 1;
        std::int64_t taken = 0;
        std::int64_t wanted = 0;
        for (std::int64_t j = 1; j <= m; ++j) {
            const std::optional<std::int32_t> read = in.ReadFieldInteger();
            if (!read) throw EInvalidData(kMsgInvalidDem);
            const bool chosen = options_.YOffset < j && options_.XOffset < i && j % s == 0 && i % s == 0;
            if (chosen) ++wanted;
            if (chosen && col <= columns && row <= rows && pointCounter <= count) {
                const std::int64_t q = GridIndex(columns, rows, options_.XOrigin, options_.YOrigin, col, row, count);
                if (q >= 1) {
                    std::int64_t v = *read;
                    if (v >= -1000) {
                        if (units == 1 && metric) v = Round(static_cast<double>(v) * 0.3048);
                        else if (units == 2 && imperial) v = Round(static_cast<double>(v) * 3.2808398950131233596);
                    }
                    Store(q, v, true, limits);
                    ++taken;
                }
                ++pointCounter;
                ++row;
            }
        }
        if (wanted > 0) lastColumnWanted = col;
        mostWanted = std::max(mostWanted, wanted);
        if (taken > 0) ++profilesTaken;
        mostTaken = std::max(mostTaken, taken);
        if (i % s == 0 && options_.XOffset < i) ++col;
    }
    // The map takes the data from its south-west corner, shifted by the
    // origin: all of it fits when the map reaches that far.
    const std::int64_t columnsNeeded = options_.XOrigin + lastColumnWanted;
    const std::int64_t rowsNeeded = options_.YOrigin + mostWanted;
    if (columnsNeeded > columns || rowsNeeded > rows) {
        note_ = "The map has " + std::to_string(columns) + " x " + std::to_string(rows) + " points: took " +
                std::to_string(profilesTaken) + " of " + std::to_string(profiles) + " profiles and " +
                std::to_string(mostTaken) + " of " + (sameLength ? "" : "up to ") + std::to_string(mostElevations) +
                " elevations each; make a map of " + std::to_string(columnsNeeded) + " x " +
                std::to_string(rowsNeeded) + " points to take all of it.";
    }
    SetLimits(limits, true);
}

}  // namespace suite
