#pragma once
// The gridding library the editor's interpolation calls: scattered known
// heights from a text file in, one value per node of a rectangular grid out
// to another text file. One run: InitGrid, SetOptions, ReadData, Gradient
// (when gradients are asked for), MakeGrid; DoneGrid after a failure (any
// number of times). A step that fails leaves its error text (at most 120
// characters) in the caller's 121-character buffer; an empty text means
// success. Long steps call the callback about every 30 ms of work; when it
// returns 0 the step stops at once with an empty error text.
//
// Files: the input holds one known point a line, "x y z" (grid units of 10
// per step, y from the south); the output one value per node, rows from the
// north, each row from the west, written with the options' format, nodes
// outside the data's hull (unless extrapolating) with the null height.
#include <cstddef>
#include <cstdint>

namespace suite {

constexpr std::size_t kGridErrorTextSize = 121;
using GridCallback = std::int32_t (*)();

void InitGrid();
// options: a TInterpolationOptions record (platform/gridding/InterpolationOptions.h).
void SetOptions(const std::uint8_t* options);
void ReadData(char* errorText);
void Gradient(char* errorText, GridCallback callback);
void MakeGrid(char* errorText, GridCallback callback);
void DoneGrid();

}  // namespace suite
