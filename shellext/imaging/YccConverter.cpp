/*
 * Fills one table per chroma contribution and one for luma, then builds each pixel by adding
 * entries and looking the sum up in a clamp table. Each chroma pair serves two neighbouring
 * pixels.
 */
#include "shellext/imaging/YccConverter.h"

namespace suite {

namespace {
// Chroma values that contribute nothing: with c1 156 and c2 137, luma 100 gives 135 in all three
// components.
constexpr int kC1Zero = 156;
constexpr int kC2Zero = 137;
// The cast drops the fraction towards zero, so -2.2 becomes -2.
std::int32_t TruncTimes(int v, double k) { return static_cast<std::int32_t>(v * k); }
}  // namespace

YccConverter::YccConverter() {
    for (int v = 0; v < 256; ++v) {
        const auto i = static_cast<std::size_t>(v);
        luma_[i] = TruncTimes(v, 1.35638);
        c1Blue_[i] = TruncTimes(v - kC1Zero, 2.21802);
        c1Green_[i] = TruncTimes(kC1Zero - v, 0.43018);
        c2Red_[i] = TruncTimes(v - kC2Zero, 1.82153);
        c2Green_[i] = TruncTimes(kC2Zero - v, 0.92725);
    }
    // Every sum of the tables lies inside kMinSum..kMaxSum: luma 0..345,
    // blue chroma -346..219, green -42..67 plus -109..127, red -249..214, so
    // sums run from -346 to 564.
    for (int s = kMinSum; s <= kMaxSum; ++s)
        clamp_[static_cast<std::size_t>(s - kMinSum)] = static_cast<std::uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s);
}

// Limits the sum first, so any int is accepted, unlike the direct lookup in ConvertRow.
int YccConverter::Clamp(int sum) const {
    if (sum < kMinSum) sum = kMinSum;
    if (sum > kMaxSum) sum = kMaxSum;
    return clamp_[static_cast<std::size_t>(sum - kMinSum)];
}

void YccConverter::ConvertRow(std::uint8_t* bgr, const std::uint8_t* luma, const std::uint8_t* c1,
                              const std::uint8_t* c2, int count) const {
    // Shifted so that a sum, even a negative one, indexes directly: sum -346 reads clamp_[166],
    // which is 0.
    const std::uint8_t* clamp = clamp_.data() - kMinSum;
    for (int k = 0; k < count; ++k) {
        const std::int32_t y = luma_[luma[k]];
        // An odd count still needs a chroma pair for its last pixel, so c1 and c2 must hold (count
        // + 1) / 2 samples.
        const std::uint8_t a = c1[k / 2];
        const std::uint8_t b = c2[k / 2];
        bgr[0] = clamp[y + c1Blue_[a]];
        bgr[1] = clamp[y + c1Green_[a] + c2Green_[b]];
        bgr[2] = clamp[y + c2Red_[b]];
        bgr += 3;
    }
}

}  // namespace suite
