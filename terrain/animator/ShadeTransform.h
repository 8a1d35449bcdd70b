#pragma once
// The two bitmaps the texture mapping samples, both built from the map's
// cells: the internal overlay (one block of colour per cell, blended across
// the cell borders, then roughened by random block subdivision) and the
// shading transform (the same blending of the cells' light values, at half
// the overlay's size). The blending of one cell's block is shared by both.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/raster/Colour.h"
#include "platform/raster/Geometry.h"

namespace suite {

class Progress;
class TMSBitmap;

inline const std::string kMsgFractalizeMemory = "E0033 Memory allocation error creating bitmap for fractalization";
inline const std::string kMsgShadingMemory = "E0032 Memory allocation error creating shading transform";
inline const std::string kShadeFileName = "~shade.bmp";

// Each channel (a + b) div 2.
TColor AverageColour(TColor a, TColor b);
// Each channel (a + b + 2c) div 4.
TColor WeightedColour(TColor a, TColor b, TColor c);

// The colour of the cell at (Col, Row), both counted from 0.
using CellColourFn = std::function<TColor(int col, int row)>;

// Fills Rect (Right and Bottom included) of Bitmap with a blend of the eight
// border colours (NW corner, N, NE corner, E, SE corner, S, SW corner, W)
// and the centre colour C: each quarter of the rectangle is a bilinear blend
// of its four corner colours.
void ShadeQuad(TMSBitmap& bitmap, const TRect& rect, const TColor (&colours)[8], TColor centre);

// One cell's block: its colour and its neighbours' (a neighbour outside the
// grid of Columns - 1 x Rows - 1 cells counts as the cell itself), the
// corner colours weighted towards the diagonal cell.
void ShadeCellBlock(int col, int row, int cellColumns, int cellRows, const CellColourFn& colourOf, const TRect& rect,
                    TMSBitmap& bitmap);

// Pixels per cell of the internal overlay: the desktop width over the
// larger number of cells, rounded, at least 1.
int OverlayPixelsPerCell(int desktopWidth, int columns, int rows);

struct InternalOverlayJob {
    int Columns = 2;  // grid points
    int Rows = 2;
    CellColourFn ColourOf;
    int FractalLevel = 4;    // 4: no fractal passes
    int FractalDensity = 0;  // smallest block of the second pass
    std::string FileName;
    bool EightBit = false;   // saved with a 256-colour palette
    std::optional<std::uint32_t> Seed;  // repeatable roughening; none: the clock
};

// Builds the internal overlay and saves it; false (no file) when cancelled,
// when the bitmap cannot be made ("E0033 Memory allocation error creating
// bitmap for fractalization") or when it cannot be saved.
bool BuildInternalOverlay(const InternalOverlayJob& job, Progress* status);

struct ShadingJob {
    int Columns = 2;
    int Rows = 2;
    int OverlayWidth = 0;   // the transform is half the overlay in each direction
    int OverlayHeight = 0;
    std::function<int(int col, int row)> ShadeOf;  // light value of a cell
    int Contrast = 0;       // percent-like, as the map stores it (signed)
    std::string FileName;
};

// Builds the shading transform and saves it; true when the file was
// written. Cancel gives false and no file; a failure shows "E0032 Memory
// allocation error creating shading transform".
bool BuildShadingTransform(const ShadingJob& job, Progress* status);

}  // namespace suite
