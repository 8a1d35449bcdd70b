#pragma once
// The 6-byte real of the landscape map file.
//   byte 0      exponent biased by 129; 0 means the value is zero
//   bytes 1..5  39-bit fraction, least significant byte first, the sign in
//               the top bit of byte 5
//   value = (1 + fraction / 2^39) * 2^(exponent - 129)
#include <array>
#include <cstdint>

namespace suite {

using Real48Bytes = std::array<std::uint8_t, 6>;

// Exact: every 6-byte real is a double.
double DecodeReal48(const Real48Bytes& bytes);

// Rounds the fraction to 39 bits, halves away from zero, carrying into the
// exponent; values too small for the format become zero. A value too large
// (or infinite, or NaN) throws ERangeError.
Real48Bytes EncodeReal48(double value);

}  // namespace suite
