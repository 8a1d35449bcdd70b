#pragma once
// Vistapro 3 DEM files and the converter the editor's import calls.
//
// The layout we read and write (all numbers big-endian, as on the machines
// Vistapro came from):
//   bytes 0..13     "Vista DEM File"
//   bytes 14..15    zero
//   bytes 16..17    columns, 16-bit (258)
//   bytes 18..19    rows, 16-bit (258)
//   bytes 20..2047  zero
//   then rows x columns signed 16-bit heights in metres, the south row
//   first, each row west to east.
// A file is taken only when its signature and sizes match and it holds
// every height; bytes after the last height are ignored.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace suite {

constexpr int kVistaproSize = 258;
constexpr std::size_t kVistaproHeaderSize = 2048;

// The heights of a DEM held in memory, south row first; nothing when the
// bytes are not a DEM of columns x rows.
std::optional<std::vector<std::int16_t>> DecodeVistaproDem(const std::uint8_t* data, std::size_t size, int columns,
                                                           int rows);
// The bytes of a DEM of columns x rows; heights south row first.
std::vector<std::uint8_t> EncodeVistaproDem(const std::vector<std::int16_t>& heights, int columns, int rows);

// The converter: reads the DEM demFile of columns x rows and writes its
// heights to textFile as decimal integers, one row of the grid per line,
// the south row first, each row west to east. 1 when done, 0 when the DEM
// cannot be read or does not match, or the text cannot be written (no text
// file is left then).
int VistaproDemToText(int columns, int rows, const char* textFile, const char* demFile);

}  // namespace suite
