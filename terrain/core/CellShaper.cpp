#include "terrain/core/CellShaper.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <numbers>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "terrain/core/MapErrors.h"
#include "terrain/core/MapRecords.h"

namespace suite {

namespace {

// Where the cell faces: the quarter from the signs of the two diagonal
// differences (a north-west minus south-east, b north-east minus
// south-west), -1 for a level cell.
int AspectBase(int a, int b) {
    if (b > 0 && a >= 0) return 0;
    if (b <= 0 && a > 0) return 90;
    if (b >= 0 && a < 0) return 270;
    if (b < 0 && a <= 0) return 180;
    return -1;
}

int Aspect(int a, int b, int turn) {
    const int base = AspectBase(a, b);
    if (a == 0 || b == 0) return base;
    return (double(b) / a < 0) ? base + turn : base + 90 - turn;
}

}  // namespace

int TCellShaper::Turn(int a, int b) {
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    const double ratio = static_cast<double>(b) / static_cast<double>(a);
    return static_cast<int>(std::trunc(std::fabs(std::atan(ratio)) * kDegrees));
}

int TCellShaper::Slope(int rise, std::int16_t gridSpacing) {
    // A spacing of 0 would divide by zero: a rise over no run is vertical.
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    if (gridSpacing == 0) return rise > 0 ? 90 : 0;
    return static_cast<int>(std::trunc(std::atan(static_cast<double>(rise) / gridSpacing) * kDegrees));
}

TCellShaper::TCellShaper(std::int16_t gridSpacing)
    : spacing_(gridSpacing),
      aspects_(static_cast<std::size_t>((2 * kTable + 1) * (2 * kTable + 1)) + 1, kUnknown),
      slopes_(kSlopes + 1, kUnknown) {}

void TCellShaper::ShapeGrid(const TNetPoint* points, int rows, int cols, TNetCell* cells, std::int16_t gridSpacing,
                            std::span<const std::uint8_t> codes) {
    if (rows < 2 || cols < 2) return;
    // Starting a thread costs about as much as shaping a large band of
    // cells (its stack and heap are new memory): a band is worth a thread
    // from a quarter of a million cells on.
    constexpr std::int64_t kCellsPerBand = 250000;
    const std::int64_t cellCount = (std::int64_t{rows} - 1) * (cols - 1);
    // (Asking the machine for its processors reads a system file.)
    const unsigned machine = cellCount < 2 * kCellsPerBand ? 1u : std::max(1u, std::thread::hardware_concurrency());
    const int bands = static_cast<int>(std::clamp<std::int64_t>(cellCount / kCellsPerBand, 1, std::min(machine, 4u)));
    // Codes in the cells' own memory would be written over by another band.
    std::vector<std::uint8_t> ownCodes;
    const auto* cellBytes = reinterpret_cast<const std::uint8_t*>(cells);
    if (bands > 1 && !codes.empty() && std::less_equal<>()(cellBytes, codes.data()) &&
        std::less<>()(codes.data(), cellBytes + cellCount * static_cast<std::int64_t>(sizeof(TNetCell)))) {
        ownCodes.assign(codes.begin(), codes.end());
        codes = ownCodes;
    }
    std::atomic<bool> outOfMemory = false;
    auto band = [&](int k) {
        try {
            TCellShaper shaper(gridSpacing);
            shaper.ShapeRows(points, cols, (rows - 1) * k / bands, (rows - 1) * (k + 1) / bands, cells, codes);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    std::vector<std::thread> helpers;
    for (int k = 1; k < bands; ++k) {
        try {
            helpers.emplace_back(band, k);
        } catch (const std::system_error&) {
            band(k);  // no thread to be had: this one does the band
        }
    }
    band(0);
    for (std::thread& t : helpers) t.join();
    if (outOfMemory) throw EMapMemory(kMsgMemoryAllocation);
}

void TCellShaper::ShapeRows(const TNetPoint* points, int cols, int firstRow, int endRow, TNetCell* cells,
                            std::span<const std::uint8_t> codes) {
    if (firstRow >= endRow || cols < 2) return;
    const auto width = static_cast<std::size_t>(cols);
    const std::size_t count = width - 1;
    north_.resize(width);
    south_.resize(width);
    const TNetPoint* first = points + static_cast<std::size_t>(firstRow) * width;
    for (std::size_t c = 0; c < width; ++c) south_[c] = first[c].Z;
    const std::size_t known = codes.size() / 2;
    for (int r = firstRow; r < endRow; ++r) {
        north_.swap(south_);
        const TNetPoint* below = points + (static_cast<std::size_t>(r) + 1) * width;
        for (std::size_t c = 0; c < width; ++c) south_[c] = below[c].Z;
        const std::size_t rowFirst = static_cast<std::size_t>(r) * count;
        const std::size_t stored = std::clamp(known, rowFirst, rowFirst + count) - rowFirst;
        const auto firstCorner = static_cast<std::int32_t>(static_cast<std::size_t>(r) * width + 1);  // 1-based
        ShapeRow(north_.data(), south_.data(), count, firstCorner, stored > 0 ? codes.data() + 2 * rowFirst : nullptr,
                 stored, cells + rowFirst);
    }
}

void TCellShaper::ShapeRowOneByOne(const std::int16_t* north, const std::int16_t* south, std::size_t from,
                                   std::size_t count, std::int32_t firstCorner, const std::uint8_t* codes,
                                   std::size_t stored, TNetCell* cells) {
    for (std::size_t c = from; c < count; ++c) {
        // The code is taken before the cell is written: it may lie in the
        // cell's memory.
        const std::int16_t terrain = c < stored ? StoredInt16(codes, c) : std::int16_t{0};
        const int h[4] = {north[c], north[c + 1], south[c + 1], south[c]};
        TNetCell& cell = cells[c];
        Shape(h, cell);
        cell.FirstCorner = firstCorner + static_cast<std::int32_t>(c);
        cell.Terrain = terrain;
    }
}

#if defined(__SSE2__)
namespace {

// The cell record's 16-bit words as eight lanes of a register hold them.
constexpr bool kCellsFromRegisters = std::endian::native == std::endian::little && sizeof(TNetCell) == 16 &&
                                     offsetof(TNetCell, Terrain) == 4 && offsetof(TNetCell, IsNull) == 6 &&
                                     offsetof(TNetCell, MeanHeight) == 8 && offsetof(TNetCell, Aspect) == 10 &&
                                     offsetof(TNetCell, Slope) == 12;

__m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
__m128i Splat16(int value) { return _mm_set1_epi16(static_cast<short>(value)); }

// The 16-bit lanes 0-3 (Low) or 4-7 as 32-bit values.
__m128i WidenLow(__m128i x) { return _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16); }
__m128i WidenHigh(__m128i x) { return _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16); }

// The mean of four heights from their 32-bit sums, halves to even:
// (sum + 1 + the last bit of sum / 4) / 4, rounded down.
__m128i MeanOf(__m128i sum) {
    const __m128i odd = _mm_and_si128(_mm_srai_epi32(sum, 2), _mm_set1_epi32(1));
    return _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1)), odd), 2);
}

// What eight cells side by side need, a 16-bit lane each, from their corner
// heights (north-west, north-east, south-east, south-west): as
// TCellShaper::Shape works them out.
struct EightCells {
    __m128i Mean;
    __m128i AspectPlace;  // key + 1 in the aspect table, 0 outside it
    __m128i SlopePlace;   // the rise, at most kSlopes (unsigned)
    __m128i IsNull;       // all ones when a corner holds no height
};

EightCells FiguresOf(__m128i h0, __m128i h1, __m128i h2, __m128i h3, int table, int slopes) {
    EightCells cells;
    const __m128i sumLow =
        _mm_add_epi32(_mm_add_epi32(WidenLow(h0), WidenLow(h1)), _mm_add_epi32(WidenLow(h2), WidenLow(h3)));
    const __m128i sumHigh =
        _mm_add_epi32(_mm_add_epi32(WidenHigh(h0), WidenHigh(h1)), _mm_add_epi32(WidenHigh(h2), WidenHigh(h3)));
    cells.Mean = _mm_packs_epi32(MeanOf(sumLow), MeanOf(sumHigh));  // a mean of 16-bit heights fits

    // Differences past 16 bits saturate, far outside the table all the same.
    const __m128i a = _mm_subs_epi16(h0, h2), b = _mm_subs_epi16(h1, h3);
    const auto inside = [&](__m128i d) {
        return _mm_and_si128(_mm_cmpgt_epi16(d, Splat16(-table - 1)), _mm_cmplt_epi16(d, Splat16(table + 1)));
    };
    const __m128i rowStart = _mm_mullo_epi16(_mm_add_epi16(a, Splat16(table)), Splat16(2 * table + 1));
    const __m128i place = _mm_add_epi16(rowStart, _mm_add_epi16(b, Splat16(table + 1)));
    cells.AspectPlace = _mm_and_si128(_mm_and_si128(inside(a), inside(b)), place);

    // The rise is exact as an unsigned 16-bit value.
    const __m128i highest = _mm_max_epi16(_mm_max_epi16(h0, h1), _mm_max_epi16(h2, h3));
    const __m128i lowest = _mm_min_epi16(_mm_min_epi16(h0, h1), _mm_min_epi16(h2, h3));
    const __m128i rise = _mm_sub_epi16(highest, lowest);
    cells.SlopePlace = _mm_sub_epi16(rise, _mm_subs_epu16(rise, Splat16(slopes)));

    const auto none = [](__m128i h) { return _mm_cmpeq_epi16(h, Splat16(kNullHeight)); };
    cells.IsNull = _mm_or_si128(_mm_or_si128(none(h0), none(h1)), _mm_or_si128(none(h2), none(h3)));
    return cells;
}

// The entries of a table at eight places (unsigned 16-bit lanes), put in
// the lanes one by one without going through memory.
[[gnu::always_inline]] inline __m128i LookUp(const std::int16_t* table, __m128i places) {
    __m128i entries = _mm_cvtsi32_si128(table[_mm_extract_epi16(places, 0)]);
    entries = _mm_insert_epi16(entries, table[_mm_extract_epi16(places, 1)], 1);
    entries = _mm_insert_epi16(entries, table[_mm_extract_epi16(places, 2)], 2);
    entries = _mm_insert_epi16(entries, table[_mm_extract_epi16(places, 3)], 3);
    entries = _mm_insert_epi16(entries, table[_mm_extract_epi16(places, 4)], 4);
    entries = _mm_insert_epi16(entries, table[_mm_extract_epi16(places, 5)], 5);
    entries = _mm_insert_epi16(entries, table[_mm_extract_epi16(places, 6)], 6);
    return _mm_insert_epi16(entries, table[_mm_extract_epi16(places, 7)], 7);
}

// Terrain codes C to C + 7 of a row whose first Stored codes are given, 0
// for the others.
__m128i EightTerrains(const std::uint8_t* codes, std::size_t c, std::size_t stored) {
    if (c + 8 <= stored) return Load(codes + 2 * c);
    if (c >= stored) return _mm_setzero_si128();
    alignas(16) std::int16_t t[8] = {};
    std::memcpy(t, codes + 2 * c, 2 * (stored - c));
    return _mm_load_si128(reinterpret_cast<const __m128i*>(t));
}

// Four cell records from their first corners and their 16-bit fields as
// 32-bit lanes (terrain and null flag, mean and aspect, slope and padding),
// stored whole.
void StoreFourCells(TNetCell* out, __m128i firstCorner, __m128i terrainNull, __m128i meanAspect, __m128i slope) {
    const __m128i first01 = _mm_unpacklo_epi32(firstCorner, terrainNull);
    const __m128i second01 = _mm_unpacklo_epi32(meanAspect, slope);
    const __m128i first23 = _mm_unpackhi_epi32(firstCorner, terrainNull);
    const __m128i second23 = _mm_unpackhi_epi32(meanAspect, slope);
    auto* records = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(records, _mm_unpacklo_epi64(first01, second01));
    _mm_storeu_si128(records + 1, _mm_unpackhi_epi64(first01, second01));
    _mm_storeu_si128(records + 2, _mm_unpacklo_epi64(first23, second23));
    _mm_storeu_si128(records + 3, _mm_unpackhi_epi64(first23, second23));
}

// Eight cell records from their fields a 16-bit lane each (IsNull all ones
// or zero), stored whole with their padding zero.
void StoreEightCells(TNetCell* out, __m128i firstCorners0, __m128i firstCorners4, __m128i terrain, __m128i isNull,
                     __m128i mean, __m128i aspect, __m128i slope) {
    const __m128i nullFlag = _mm_and_si128(isNull, Splat16(1));
    const __m128i zero = _mm_setzero_si128();
    StoreFourCells(out, firstCorners0, _mm_unpacklo_epi16(terrain, nullFlag), _mm_unpacklo_epi16(mean, aspect),
                   _mm_unpacklo_epi16(slope, zero));
    StoreFourCells(out + 4, firstCorners4, _mm_unpackhi_epi16(terrain, nullFlag), _mm_unpackhi_epi16(mean, aspect),
                   _mm_unpackhi_epi16(slope, zero));
}

}  // namespace
#endif

void TCellShaper::ShapeRow(const std::int16_t* north, const std::int16_t* south, std::size_t count,
                           std::int32_t firstCorner, const std::uint8_t* codes, std::size_t stored, TNetCell* cells) {
    std::size_t c = 0;
#if defined(__SSE2__)
    if constexpr (kCellsFromRegisters) {
        static_assert((2 * kTable + 1) * (2 * kTable + 1) < 32768 && kSlopes < 32768);
        __m128i corners = _mm_add_epi32(_mm_set1_epi32(firstCorner), _mm_setr_epi32(0, 1, 2, 3));
        const __m128i four = _mm_set1_epi32(4);
        for (; c + 8 <= count; c += 8) {
            const EightCells eight =
                FiguresOf(Load(north + c), Load(north + c + 1), Load(south + c + 1), Load(south + c), kTable, kSlopes);
            __m128i aspect = LookUp(aspects_.data(), eight.AspectPlace);
            __m128i slope = LookUp(slopes_.data(), eight.SlopePlace);
            const __m128i unknown = Splat16(kUnknown);
            if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(aspect, unknown), _mm_cmpeq_epi16(slope, unknown))) != 0)
                [[unlikely]] {
                // Angles met for the first time, or outside the tables.
                alignas(16) std::int16_t aspects[8], slopes[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(aspects), aspect);
                _mm_store_si128(reinterpret_cast<__m128i*>(slopes), slope);
                for (std::size_t k = 0; k < 8; ++k) {
                    const int h[4] = {north[c + k], north[c + k + 1], south[c + k + 1], south[c + k]};
                    const int a = h[0] - h[2], b = h[1] - h[3];
                    if (aspects[k] == kUnknown) aspects[k] = KnownAspect(AspectKey(a, b), a, b);
                    if (slopes[k] == kUnknown) {
                        slopes[k] = KnownSlope(std::max(std::max(h[0], h[1]), std::max(h[2], h[3])) -
                                               std::min(std::min(h[0], h[1]), std::min(h[2], h[3])));
                    }
                }
                aspect = _mm_load_si128(reinterpret_cast<const __m128i*>(aspects));
                slope = _mm_load_si128(reinterpret_cast<const __m128i*>(slopes));
            }
            // The codes are taken before the cells are written: they may lie
            // in the cells' memory.
            const __m128i terrain = EightTerrains(codes, c, stored);
            const __m128i cornersOf4 = _mm_add_epi32(corners, four);
            StoreEightCells(cells + c, corners, cornersOf4, terrain, eight.IsNull, eight.Mean, aspect, slope);
            corners = _mm_add_epi32(cornersOf4, four);
        }
    }
#endif
    ShapeRowOneByOne(north, south, c, count, firstCorner, codes, stored, cells);
}

std::int16_t TCellShaper::AspectOf(int a, int b) {
    return static_cast<std::int16_t>(Aspect(a, b, a != 0 && b != 0 ? Turn(a, b) : 0));
}

}  // namespace suite
