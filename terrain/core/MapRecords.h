#pragma once
// Limits of the overlay and label records of the landscape map file, and
// its runs of 16-bit values.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The K-th of a run of 16-bit values as the map file stores them, least
// significant byte first.
inline std::int16_t StoredInt16(const std::uint8_t* bytes, std::size_t k) {
    const std::uint8_t* p = bytes + 2 * k;
    if constexpr (std::endian::native == std::endian::little) {
        std::int16_t value;  // as it stands: a plain load, which loops over many can do at once
        std::memcpy(&value, p, sizeof value);
        return value;
    } else {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    }
}

}  // namespace suite
