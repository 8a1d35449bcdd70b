#include "platform/base/Arith.h"


namespace suite {

namespace {
// 2^63 as a double: the first value that no longer fits an int64.
constexpr double kTwoTo63 = 9223372036854775808.0;

void CheckInt64Range(double value) {
    if (!(value >= -kTwoTo63 && value < kTwoTo63)) {
        throw ERangeError("Invalid floating point operation");
    }
}
}  // namespace

std::int64_t Round(double value) {
    // nearbyint honours the current rounding mode, which is round-to-nearest-even
    // unless someone changed it; std::rint does the same.  Compute it explicitly
    // so the result never depends on the process state.
    double whole = std::floor(value);
    double fraction = value - whole;
    double rounded;
    if (fraction > 0.5) {
        rounded = whole + 1.0;
    } else if (fraction < 0.5) {
        rounded = whole;
    } else {
        rounded = (std::fmod(whole, 2.0) == 0.0) ? whole : whole + 1.0;
    }
    CheckInt64Range(rounded);
    return static_cast<std::int64_t>(rounded);
}

std::int64_t Trunc(double value) {
    double t = std::trunc(value);
    CheckInt64Range(t);
    return static_cast<std::int64_t>(t);
}

std::int32_t Round32(double value) { return Narrow<std::int32_t>(Round(value)); }
std::int32_t Trunc32(double value) { return Narrow<std::int32_t>(Trunc(value)); }

}  // namespace suite
