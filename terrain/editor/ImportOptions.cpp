/*
 * Turns the dialog choices into values the importers can use, and gives hosts a default bitmap
 * decoder.
 */
#include "terrain/editor/ImportOptions.h"

#include <algorithm>

#include "platform/base/Arith.h"
#include "platform/raster/BmpFile.h"

namespace suite {

std::int16_t TImportOptions::DefaultZ() const {
    return UseNull ? kNullHeight : Saturate<std::int16_t>(DefaultHeight);
}

void TImportOptions::Clamp() {
    XOffset = std::clamp(XOffset, 0, 99999);
    YOffset = std::clamp(YOffset, 0, 99999);
    // Never below 1, since the importers divide by the sample and take remainders with it.
    Sample = std::clamp(Sample, 1, 10);
    XOrigin = std::clamp(XOrigin, 0, 99999);
    YOrigin = std::clamp(YOrigin, 0, 99999);
}

bool TImportHost::DecodeBitmap(const std::vector<std::uint8_t>& file, BgrImage& picture) {
    return DecodeBmpFile(file, picture);
}

}  // namespace suite
