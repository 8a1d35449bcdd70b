// Vistapro DEM import: the converter turns the DEM into a text file of
// 258 x 258 heights, south row first, which is read into a new map.
#include <filesystem>
#include <system_error>

#include "platform/base/FileReason.h"
#include "platform/base/Locations.h"
#include "platform/vistapro/VistaproDem.h"
#include "terrain/editor/GridIndex.h"
#include "terrain/editor/ImportReader.h"
#include "terrain/editor/Importers.h"

namespace suite {

namespace {

// The converter's text file, removed on every way out.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TTemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

void TImporters::ImportVistaproDEM(const std::string& fileName) {
    const TTemporaryFile text(PrivateTempDir() / "dem.tmp");
    if (VistaproDemToText(kVistaproSize, kVistaproSize, text.Path().c_str(), fileName.c_str()) == 0) {
        // The converter reads only a regular file and never waits; a file it
        // could not read is told from one that is no DEM by the reason.
        const std::string reason = ReadFailureReason(fileName);
        if (!reason.empty()) throw EInvalidData(kMsgImportOpen + ReasonSuffix(reason));
        throw EInvalidData(kMsgVistaproInvalid);
    }
    CreateMap(1, kVistaproSize, kVistaproSize, 30.0);
    const TBusyScope busy(host_);
    TImportReader in = TImportReader::FromFile(text.Path().string());
    const std::int32_t columns = net_.Header.Columns;
    const std::int32_t rows = net_.Header.Rows;
    const std::int32_t count = PointCount();
    Limits limits;
    std::int64_t col = 1;
    std::int64_t row = 1;
    while (!in.SeekEnd()) {
        const std::int32_t value = in.ReadInteger().value_or(0);
        const std::int64_t index = GridIndex(columns, rows, 0, 0, col, row, count);
        if (index >= 1) Store(index, value, true, limits);
        if (++col > columns) {
            col = 1;
            ++row;
        }
    }
    SetLimits(limits, false);
}

}  // namespace suite
