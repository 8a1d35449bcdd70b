#pragma once
// Limits of the overlay and label records of the landscape map file.
#include <cstdint>

namespace suite {

// The longest label text the file format carries.
constexpr int kMaxLabelText = 80;
// The most overlays, labels or points of one overlay a file can count.
constexpr int kMaxMapFileCount = 32767;

// Size in the file of an overlay record without points and of a label record
// with an empty text; used to bound counts against what a stream still holds.
constexpr std::int64_t kOverlayRecordMinSize = 1 + 24 + 4 + 1 + 16 + 2;
constexpr std::int64_t kOverlayPointSize = 12;
constexpr std::int64_t kLabelRecordMinSize = 60 + 4 + 16 + 12 + 2 + 2 + 1;

}  // namespace suite
