/*
 * Runs one import: picks the importer by filter index and turns what it throws into one message
 * with the file name, and the line where one is known. The rest are the steps the importers share:
 * check or create the map, ask for options, overwrite, store heights. Store feeds a Limits, from
 * which SetLimits then fills the map header, so SetLimits belongs after the last Store.
 */
#include "terrain/editor/Importers.h"

#include <new>

#include "platform/base/Arith.h"
#include "terrain/core/MapErrors.h"
#include "terrain/editor/MapCreation.h"

namespace suite {

// Largest starts at 0, so heights of -50 and -20 give 0 and -50.
void TImporters::Limits::Track(int z) {
    Stored = true;
    if (z > Largest) Largest = z;
    if (z < Smallest) Smallest = z;
}

std::string ImportFailureText(const std::string& reason, const std::string& fileName, std::int64_t line) {
    return reason + "\nFile: " + EscapedFileName(fileName) + (line > 0 ? ", line " + std::to_string(line) : "");
}

std::string TImporters::Import(int filterIndex, const std::string& fileName) {
    note_.clear();
    // The first matching handler wins, so those that keep more detail, such as a line number,
    // stand before ESuiteError.
    try {
        switch (filterIndex) {
            case 1: ImportText(fileName); break;
            case 2: ImportBMP(fileName); break;
            case 3: ImportNTF(fileName); break;
            case 4: ImportUSGSDEM(fileName); break;
            case 5: ImportVistaproDEM(fileName); break;
            case 6: ImportXYZ(fileName); break;
            default: break;
        }
    } catch (const EImportNoMap& e) {
        throw EImportNoMap(ImportFailureText(e.what(), fileName, 0));
    } catch (const EImportFault& e) {
        throw EImportFailed(ImportFailureText(e.what(), fileName, e.Line()));
    } catch (const std::bad_alloc&) {
        throw EImportFailed(ImportFailureText(kMsgMemoryAllocation, fileName, 0));
    } catch (const ESuiteError& e) {
        throw EImportFailed(ImportFailureText(e.what(), fileName, 0));
    }
    return note_.empty() ? std::string() : ImportFailureText(note_, fileName, 0);
}

void TImporters::RequireCurrentMap() {
    const std::int64_t columns = net_.Header.Columns;
    const std::int64_t rows = net_.Header.Rows;
    // The product is taken in 64 bits; a header that promises more points than the grid holds also
    // counts as no map.
    if (columns < 1 || rows < 1 || columns * rows > PointCount()) throw EImportNoMap(kMsgNoMapToImportInto);
}

void TImporters::CreateMap(int units, int columns, int rows, double spacing) {
    CheckCreateMapSize(columns, rows);
    if (!host_.CreateMap(units, columns, rows, spacing)) throw EInvalidData(kMsgInvalidMapSize);
}

void TImporters::Store(std::int64_t index, std::int64_t value, bool keepNulls, Limits& limits) {
    TNetPoint* point = net_.GetPoint(Saturate<std::int32_t>(index));
    if (point == nullptr) return;
    // With keepNulls -1001 becomes null while -1000 stays a height; 40000 is stored as 32767. The
    // limits follow the stored value.
    const std::int16_t z = keepNulls && value < -1000 ? kNullHeight : Saturate<std::int16_t>(value);
    point->Z = z;
    limits.Track(z);
}

bool TImporters::AskOptions(bool loadOnly) {
    if (!host_.RunImportDialog(options_, loadOnly)) return false;
    options_.Clamp();
    return true;
}

void TImporters::ClearAll(std::int16_t height) {
    for (std::int32_t i = 1; i <= net_.GetPointCount(); ++i) net_.GetPoint(i)->Z = height;
    for (std::int32_t i = 1; i <= net_.GetCellCount(); ++i) net_.GetCell(i)->Terrain = 0;
}

void TImporters::OverwriteStep() {
    if (options_.Overwrite) ClearAll(options_.DefaultZ());
}

void TImporters::SetLimits(const Limits& limits, bool zeroAsHundred) {
    // With nothing stored the header keeps its old range.
    if (!limits.Stored) return;
    net_.Header.MaxHeight = Saturate<std::int16_t>(zeroAsHundred && limits.Largest == 0 ? 100 : limits.Largest);
    net_.Header.MinHeight = Saturate<std::int16_t>(limits.Smallest);
}

}  // namespace suite
