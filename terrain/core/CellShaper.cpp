#include "terrain/core/CellShaper.h"

#include <atomic>
#include <bit>
#include <cmath>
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
    // Starting a thread costs about as much as shaping 100,000 cells (its
    // stack and heap are new memory): a band is worth a thread from a
    // quarter of a million cells on.
    constexpr std::int64_t kCellsPerBand = 250000;
    const std::int64_t cellCount = (std::int64_t{rows} - 1) * (cols - 1);
    const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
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

void TCellShaper::ShapeRowOneByOne(const int* north, const int* south, std::size_t from, std::size_t count,
                                   std::int32_t firstCorner, const std::uint8_t* codes, std::size_t stored,
                                   TNetCell* cells) {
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

// The cell record's 32-bit words as four lanes of a register hold them.
constexpr bool kCellsFromRegisters = std::endian::native == std::endian::little && sizeof(TNetCell) == 16 &&
                                     offsetof(TNetCell, Terrain) == 4 && offsetof(TNetCell, IsNull) == 6 &&
                                     offsetof(TNetCell, MeanHeight) == 8 && offsetof(TNetCell, Aspect) == 10 &&
                                     offsetof(TNetCell, Slope) == 12;

__m128i Load(const int* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
__m128i Splat(int value) { return _mm_set1_epi32(value); }

__m128i Larger(__m128i x, __m128i y) {
    const __m128i yLarger = _mm_cmpgt_epi32(y, x);
    return _mm_or_si128(_mm_andnot_si128(yLarger, x), _mm_and_si128(yLarger, y));
}

__m128i Smaller(__m128i x, __m128i y) {
    const __m128i ySmaller = _mm_cmplt_epi32(y, x);
    return _mm_or_si128(_mm_andnot_si128(ySmaller, x), _mm_and_si128(ySmaller, y));
}

// What four cells side by side need, a lane each, from their corner heights
// (north-west, north-east, south-east, south-west): as TCellShaper::Shape
// works them out.
struct FourCells {
    __m128i Mean;         // halves to even
    __m128i AspectPlace;  // key + 1 in the aspect table, 0 outside it
    __m128i SlopePlace;   // the rise, at most kSlopes
    __m128i IsNull;       // all ones when a corner holds no height
};

FourCells FiguresOf(__m128i h0, __m128i h1, __m128i h2, __m128i h3, int table, int slopes) {
    FourCells cells;
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(h0, h1), _mm_add_epi32(h2, h3));
    const __m128i whole = _mm_srai_epi32(sum, 2);
    const __m128i quarters = _mm_and_si128(sum, Splat(3));
    const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(whole, Splat(1)), Splat(1));
    const __m128i roundUp =
        _mm_or_si128(_mm_cmpgt_epi32(quarters, Splat(2)), _mm_and_si128(_mm_cmpeq_epi32(quarters, Splat(2)), odd));
    cells.Mean = _mm_sub_epi32(whole, roundUp);

    const __m128i a = _mm_sub_epi32(h0, h2), b = _mm_sub_epi32(h1, h3);
    const auto inside = [&](__m128i d) {
        return _mm_and_si128(_mm_cmpgt_epi32(d, Splat(-table - 1)), _mm_cmplt_epi32(d, Splat(table + 1)));
    };
    // (a + table) x 127 + b + table + 1: a table row of 2 x table + 1 = 127.
    const __m128i tableRow = _mm_add_epi32(a, Splat(table));
    const __m128i rowStart = _mm_sub_epi32(_mm_slli_epi32(tableRow, 7), tableRow);
    const __m128i place = _mm_add_epi32(rowStart, _mm_add_epi32(b, Splat(table + 1)));
    cells.AspectPlace = _mm_and_si128(_mm_and_si128(inside(a), inside(b)), place);

    const __m128i highest = Larger(Larger(h0, h1), Larger(h2, h3));
    const __m128i lowest = Smaller(Smaller(h0, h1), Smaller(h2, h3));
    cells.SlopePlace = Smaller(_mm_sub_epi32(highest, lowest), Splat(slopes));

    const auto none = [](__m128i h) { return _mm_cmpeq_epi32(h, Splat(kNullHeight)); };
    cells.IsNull = _mm_or_si128(_mm_or_si128(none(h0), none(h1)), _mm_or_si128(none(h2), none(h3)));
    return cells;
}

// Terrain codes C to C + 3 of a row whose first Stored codes are given, 0
// for the others; zero-extended.
__m128i FourTerrains(const std::uint8_t* codes, std::size_t c, std::size_t stored) {
    if (c + 4 <= stored) {
        const __m128i stored16 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(codes + 2 * c));
        return _mm_unpacklo_epi16(stored16, _mm_setzero_si128());
    }
    int t[4];
    for (std::size_t k = 0; k < 4; ++k) t[k] = c + k < stored ? StoredInt16(codes, c + k) : 0;
    return _mm_setr_epi32(t[0], t[1], t[2], t[3]);
}

// Four cell records from their words a lane each (a 16-bit field in the low
// half of a word), stored whole with their padding zero.
void StoreFourCells(TNetCell* out, __m128i firstCorner, __m128i terrain, __m128i isNull, __m128i mean,
                    __m128i aspect, __m128i slope) {
    const __m128i low16 = Splat(0xFFFF);
    const __m128i terrainNull = _mm_or_si128(_mm_and_si128(terrain, low16), _mm_and_si128(isNull, Splat(1 << 16)));
    const __m128i meanAspect = _mm_or_si128(_mm_and_si128(mean, low16), _mm_slli_epi32(aspect, 16));
    const __m128i slopeWord = _mm_and_si128(slope, low16);
    const __m128i first01 = _mm_unpacklo_epi32(firstCorner, terrainNull);
    const __m128i second01 = _mm_unpacklo_epi32(meanAspect, slopeWord);
    const __m128i first23 = _mm_unpackhi_epi32(firstCorner, terrainNull);
    const __m128i second23 = _mm_unpackhi_epi32(meanAspect, slopeWord);
    auto* records = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(records, _mm_unpacklo_epi64(first01, second01));
    _mm_storeu_si128(records + 1, _mm_unpackhi_epi64(first01, second01));
    _mm_storeu_si128(records + 2, _mm_unpacklo_epi64(first23, second23));
    _mm_storeu_si128(records + 3, _mm_unpackhi_epi64(first23, second23));
}

}  // namespace
#endif

void TCellShaper::ShapeRow(const int* north, const int* south, std::size_t count, std::int32_t firstCorner,
                           const std::uint8_t* codes, std::size_t stored, TNetCell* cells) {
    std::size_t c = 0;
#if defined(__SSE2__)
    if constexpr (kCellsFromRegisters) {
        static_assert(2 * kTable + 1 == 127);
        __m128i corners = _mm_add_epi32(Splat(firstCorner), _mm_setr_epi32(0, 1, 2, 3));
        for (; c + 4 <= count; c += 4) {
            const FourCells four =
                FiguresOf(Load(north + c), Load(north + c + 1), Load(south + c + 1), Load(south + c), kTable, kSlopes);
            alignas(16) int aspectPlaces[4], slopePlaces[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(aspectPlaces), four.AspectPlace);
            _mm_store_si128(reinterpret_cast<__m128i*>(slopePlaces), four.SlopePlace);
            int aspect[4], slope[4], unknown = 0;
            for (int k = 0; k < 4; ++k) {
                aspect[k] = aspects_[static_cast<std::size_t>(aspectPlaces[k])];
                slope[k] = slopes_[static_cast<std::size_t>(slopePlaces[k])];
                unknown |= (aspect[k] == kUnknown) | (slope[k] == kUnknown);
            }
            if (unknown != 0) [[unlikely]] {
                // Angles met for the first time, or outside the tables.
                for (std::size_t k = 0; k < 4; ++k) {
                    const int h[4] = {north[c + k], north[c + k + 1], south[c + k + 1], south[c + k]};
                    const int a = h[0] - h[2], b = h[1] - h[3];
                    if (aspect[k] == kUnknown) aspect[k] = KnownAspect(AspectKey(a, b), a, b);
                    if (slope[k] == kUnknown) {
                        slope[k] = KnownSlope(std::max(std::max(h[0], h[1]), std::max(h[2], h[3])) -
                                              std::min(std::min(h[0], h[1]), std::min(h[2], h[3])));
                    }
                }
            }
            // The codes are taken before the cells are written: they may lie
            // in the cells' memory.
            StoreFourCells(cells + c, corners, FourTerrains(codes, c, stored), four.IsNull, four.Mean,
                           _mm_setr_epi32(aspect[0], aspect[1], aspect[2], aspect[3]),
                           _mm_setr_epi32(slope[0], slope[1], slope[2], slope[3]));
            corners = _mm_add_epi32(corners, Splat(4));
        }
    }
#endif
    ShapeRowOneByOne(north, south, c, count, firstCorner, codes, stored, cells);
}

std::int16_t TCellShaper::AspectOf(int a, int b) {
    return static_cast<std::int16_t>(Aspect(a, b, a != 0 && b != 0 ? Turn(a, b) : 0));
}

}  // namespace suite
