// Plain text import: whitespace-separated heights, row by row from the
// north-west corner, into the current map.
#include "terrain/editor/ImportReader.h"
#include "terrain/editor/Importers.h"

namespace suite {

void TImporters::ImportText(const std::string& fileName) {
    RequireCurrentMap();
    TImportReader in = TImportReader::FromFile(fileName);
    // A file without a single height would only clear the map.
    if (in.SeekEnd()) throw EInvalidData(kMsgImportEmpty);
    ClearAll(kNullHeight);
    Limits limits;
    const std::int32_t count = PointCount();
    std::int64_t k = 0;
    while (!in.SeekEnd()) {
        const std::optional<std::int32_t> value = in.ReadInteger();
        ++k;
        if (value && k <= count) Store(k, *value, true, limits);
    }
    if (limits.Stored) {
        net_.Header.MaxHeight = static_cast<std::int16_t>(limits.Largest);
        net_.Header.MinHeight = static_cast<std::int16_t>(limits.Smallest < -1000 ? -1000 : limits.Smallest);
    }
}

}  // namespace suite
