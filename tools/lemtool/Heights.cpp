/*
 * Reduces a run of points to the number of nulls and the lowest and highest of the other heights.
 * Where SSE2 is available and the point layout fits, whole groups of eight go through vector
 * registers first. The scalar loop then carries on with the same running count, low and high over
 * the points left, or over all of them when the vector part is not used. Both parts replace a null
 * by a value that cannot win the comparison.
 */
#include "tools/lemtool/Heights.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace suite {

namespace {

constexpr int kTop = std::numeric_limits<std::int16_t>::max();
constexpr int kBottom = std::numeric_limits<std::int16_t>::min();

// One point at a time; a point without a height stands in as the highest
// (lowest) 16-bit value.
void Summarise(std::span<const TNetPoint> points, THeightSummary& summary, int& low, int& high) {
    for (const TNetPoint& point : points) {
        const int z = point.Z;
        const int none = z == kNullHeight;
        summary.Nulls += none;
        low = std::min(low, none ? kTop : z);
        high = std::max(high, none ? kBottom : z);
    }
}

}  // namespace

THeightSummary SummariseHeights(std::span<const TNetPoint> points) {
    THeightSummary summary;
    // Starting at the opposite ends lets real heights replace both; with none, the result stays
    // 32767 and -32768.
    int low = kTop, high = kBottom;
    std::size_t done = 0;
#if defined(__SSE2__)
    // The lane masks hold for this layout alone: eight 6-byte points fill 48 bytes, Z being the
    // last 16-bit value of each.
    if constexpr (sizeof(TNetPoint) == 6 && offsetof(TNetPoint, Z) == 4) {
        // Eight points are three registers of 16-bit values, the heights in
        // lanes 2 and 5 of the first, 0, 3 and 6 of the second, 1, 4 and 7
        // of the third. Null counts gather in 16-bit lanes, a block of
        // points at a time.
        const __m128i heightLanes[3] = {_mm_setr_epi16(0, 0, -1, 0, 0, -1, 0, 0),
                                        _mm_setr_epi16(-1, 0, 0, -1, 0, 0, -1, 0),
                                        _mm_setr_epi16(0, -1, 0, 0, -1, 0, 0, -1)};
        const __m128i none = _mm_set1_epi16(kNullHeight);
        const __m128i top = _mm_set1_epi16(kTop), bottom = _mm_set1_epi16(kBottom);
        __m128i lows = top, highs = bottom;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(points.data());
        const std::size_t groups = points.size() / 8;
        // Each lane holds heights in just one of the three registers, so it gains at most one null
        // a group, 8192 a block. The signed widening add below would read a count past 32767 as
        // negative.
        constexpr std::size_t kGroupsABlock = 8192;  // below 32768 nulls a lane
        for (std::size_t first = 0; first < groups; first += kGroupsABlock) {
            __m128i nulls = _mm_setzero_si128();
            const std::size_t end = std::min(groups, first + kGroupsABlock);
            for (std::size_t g = first; g < end; ++g) {
                for (int k = 0; k < 3; ++k) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 48 * g + 16 * k));
                    const __m128i isNull = _mm_and_si128(_mm_cmpeq_epi16(v, none), heightLanes[k]);
                    const __m128i counts = _mm_andnot_si128(isNull, heightLanes[k]);
                    const __m128i height = _mm_and_si128(counts, v);
                    lows = _mm_min_epi16(lows, _mm_or_si128(height, _mm_andnot_si128(counts, top)));
                    highs = _mm_max_epi16(highs, _mm_or_si128(height, _mm_andnot_si128(counts, bottom)));
                    // A null lane holds -1, so subtracting it adds one.
                    nulls = _mm_sub_epi16(nulls, isNull);
                }
            }
            alignas(16) std::int32_t sums[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_madd_epi16(nulls, _mm_set1_epi16(1)));
            summary.Nulls += sums[0] + sums[1] + sums[2] + sums[3];
        }
        alignas(16) std::int16_t lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), lows);
        low = *std::min_element(lanes, lanes + 8);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), highs);
        high = *std::max_element(lanes, lanes + 8);
        done = groups * 8;
    }
#endif
    // With 19 points, two groups cover 16 and this call takes the last 3.
    Summarise(points.subspan(done), summary, low, high);
    summary.Lowest = low;
    summary.Highest = high;
    return summary;
}

}  // namespace suite
