#pragma once
// Pixel helpers shared by the decoders: resampling of a row, 5-5-5 and 5-6-5
// conversions and bit (un)packing. Rows of 24 bits are B, G, R bytes.
#include <cstdint>

namespace suite {

// Shrinks a row of srcLen pixels to dstLen (a longer destination is cut to
// srcLen). Depth 1: packed bits, picked; depth 8: picked, or the mean of the
// pixels taken with averaging (grey); depth 24: the mean of each byte.
void ResampleRow(const std::uint8_t* src, std::uint8_t* dst, int srcLen, int dstLen, int depth, bool averaging);

void Rgb24ToRgb555(const std::uint8_t* src, std::uint16_t* dst, int count);
// Same, writing the 16-bit pixels little-endian into bytes.
void Rgb24ToRgb555Bytes(const std::uint8_t* src, std::uint8_t* dst, int count);
// Source pixels are 16-bit little-endian values in bytes.
void Rgb555ToRgb24(const std::uint8_t* src, std::uint8_t* dst, int count);
void Rgb565ToRgb24(const std::uint8_t* src, std::uint8_t* dst, int count);

// One byte 0/1 (or 0..15) per pixel, most significant bits first. Work from
// the end of the row so that src and dst may be the same buffer.
void UnpackBits1(const std::uint8_t* src, std::uint8_t* dst, int count);
void UnpackBits4(const std::uint8_t* src, std::uint8_t* dst, int count);
// Packs bytes 0/1 eight to a byte, first pixel in the top bit; a last group
// of k < 8 pixels fills the k low bits of the final byte. May work in place.
void PackBits1(const std::uint8_t* src, std::uint8_t* dst, int count);

}  // namespace suite
