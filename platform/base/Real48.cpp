#include "platform/base/Real48.h"

#include <cmath>

#include "platform/base/Errors.h"

namespace suite {

namespace {
constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
}  // namespace

double DecodeReal48(const Real48Bytes& b) {
    if (b[0] == 0) return 0.0;
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | b[i];
    bool negative = (fraction >> kFractionBits) & 1;
    fraction &= kFractionMask;
    double mantissa = 1.0 + std::ldexp(static_cast<double>(fraction), -kFractionBits);
    double value = std::ldexp(mantissa, static_cast<int>(b[0]) - kBias);
    return negative ? -value : value;
}

Real48Bytes EncodeReal48(double value) {
    if (!std::isfinite(value)) throw ERangeError("Floating point overflow");
    Real48Bytes out{};
    if (value == 0.0) return out;
    bool negative = std::signbit(value);
    int exp2 = 0;
    // frexp gives m in [0.5, 1): value = m * 2^exp2 = (2m) * 2^(exp2-1)
    double m = std::frexp(std::fabs(value), &exp2);
    int exponent = exp2 - 1 + kBias;
    // 2m = 1.f; scaled = 2m * 2^39, an integer part of 40 bits plus a remainder
    double scaled = std::ldexp(m * 2.0, kFractionBits);
    double whole = std::floor(scaled);
    std::uint64_t mant = static_cast<std::uint64_t>(whole);
    if (scaled - whole >= 0.5) ++mant;  // halves away from zero (on the magnitude)
    if (mant >> (kFractionBits + 1)) {  // rounding carried out of the mantissa
        mant >>= 1;
        ++exponent;
    }
    if (exponent <= 0) return out;  // underflow: the format has no subnormals
    if (exponent > 255) throw ERangeError("Floating point overflow");
    std::uint64_t fraction = mant & kFractionMask;
    if (negative) fraction |= std::uint64_t{1} << kFractionBits;
    out[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        out[i] = static_cast<std::uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    return out;
}

}  // namespace suite
