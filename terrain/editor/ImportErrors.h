#pragma once
// The errors the importers raise, with the texts the user would see.
#include <string>

#include "platform/base/Errors.h"

namespace suite {

// Import data or parameters that cannot be used.
SUITE_DECLARE_ERROR(EInvalidData);
// The run-time's text input errors (a value that is not a number).
SUITE_DECLARE_ERROR(EInOutError);
// A picture file that is not a loadable bitmap.
SUITE_DECLARE_ERROR(EInvalidGraphic);

inline const std::string kMsgInvalidDem = "E0010 Invalid import parameters for DEM file or file is corrupt";
inline const std::string kMsgInvalidXyz = "E0008 Invalid data in xyz file";
inline const std::string kMsgXyzSpacing = "E0009 X and Y grid spacing must be equal";
inline const std::string kMsgInvalidNumericInput = "Invalid numeric input";
inline const std::string kMsgInvalidBitmap = "Bitmap image is not valid";

}  // namespace suite
