#pragma once
// The errors the importers raise, with the texts the user would see.
#include <cstdint>
#include <string>

#include "platform/base/Errors.h"

namespace suite {

// Import data or parameters that cannot be used.
SUITE_DECLARE_ERROR(EInvalidData);
// A picture file that is not a loadable bitmap.
SUITE_DECLARE_ERROR(EInvalidGraphic);
// An import that failed: what went wrong, then the file and, for text
// files, the line. The map is to be left as it was before the import.
SUITE_DECLARE_ERROR(EImportFailed);
// An import into the current map when there is no map to import into (a
// load was refused): nothing was read.
class EImportNoMap : public EImportFailed {
public:
    using EImportFailed::EImportFailed;
};

// A fault found on a line (from 1) of a text file being imported.
class EImportFault : public EInvalidData {
public:
    EImportFault(const std::string& message, std::int64_t line) : EInvalidData(message), line_(line) {}
    std::int64_t Line() const { return line_; }

private:
    std::int64_t line_;
};

inline const std::string kMsgInvalidDem = "E0010 Invalid import parameters for DEM file or file is corrupt";
inline const std::string kMsgInvalidXyz = "E0008 Invalid data in xyz file";
inline const std::string kMsgXyzSpacing = "E0009 X and Y grid spacing must be equal";
inline const std::string kMsgInvalidNumericInput = "Invalid numeric input";
inline const std::string kMsgInvalidBitmap = "Bitmap image is not valid";
inline const std::string kMsgImportOpen = "The file cannot be opened";
inline const std::string kMsgImportEmpty = "The file holds no heights";
inline const std::string kMsgNtfNoGrid = "No Panorama height grid in the file";
inline const std::string kMsgNtfCut = "The file ends before the 401 columns of the tile";
inline const std::string kMsgNoMapToImportInto = "There is no map to import into: open or create a map first";
inline const std::string kMsgVistaproInvalid = "Not a Vistapro DEM of 258 x 258 heights, or the file is cut short";

// The text the user sees for a failed import of fileName, or about data it
// left out: the reason on the first line, the file (and the line, when
// above 0) on the second. The
// name is escaped as EscapedFileName does.
std::string ImportFailureText(const std::string& reason, const std::string& fileName, std::int64_t line);

}  // namespace suite
