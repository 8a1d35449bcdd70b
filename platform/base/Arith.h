#pragma once
// Integer arithmetic as the programs were written with it:
//  Round  - nearest integer, halves to the even neighbour;
//  Trunc  - toward zero;
//  Div/Mod - integer division and remainder truncating toward zero (C++'s own).
// Narrowing to a field of fixed width is checked: out of range throws.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "platform/base/Errors.h"

namespace suite {

// Round a double to the nearest 64-bit integer, halves going to even.
// A value outside the 64-bit range (or NaN) throws ERangeError.
std::int64_t Round(double value);
// Cut toward zero; the same range rule as Round.
std::int64_t Trunc(double value);

// Round/Trunc into 32 bits: out of range throws ERangeError.
std::int32_t Round32(double value);
std::int32_t Trunc32(double value);

template <typename T>
constexpr T Div(T a, T b) { return a / b; }
template <typename T>
constexpr T Mod(T a, T b) { return a % b; }

// Checked narrowing of an integer to the integer type To.
template <typename To, typename From>
To Narrow(From value) {
    static_assert(std::numeric_limits<To>::is_integer && std::numeric_limits<From>::is_integer);
    if (!std::in_range<To>(value)) {
        throw ERangeError("Range check error: " + std::to_string(value));
    }
    return static_cast<To>(value);
}

inline std::int16_t NarrowToInt16(std::int64_t value) { return Narrow<std::int16_t>(value); }

// Clamp an integer into the range of To instead of refusing it.
template <typename To, typename From>
constexpr To Saturate(From value) {
    if (std::cmp_less(value, std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
    if (std::cmp_greater(value, std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

}  // namespace suite
