#pragma once
// The fixed palettes used when true-colour pictures are reduced to palette
// depths:
//  - the 256-colour halftone palette (8 bits): the 20 static colours of the
//    system palette (10 at each end), a 6 x 6 x 6 colour cube with the levels
//    0, 51, 102, 153, 204, 255 at indices 10..225 (index = 10 + 36 r + 6 g + b,
//    r, g, b the level numbers 0..5), and 20 greys at 226..245 with the values
//    Round(k * 255 / 21), k = 1..20, none of which lies on the cube;
//  - the 16 standard colours (4 bits), in the order of the VGA palette;
//  - black and white (1 bit).
#include <array>
#include <vector>

#include "platform/raster/DibTypes.h"

namespace suite {

const std::array<RgbQuad, 256>& HalftonePalette();
const std::array<RgbQuad, 16>& StandardPalette16();
const std::array<RgbQuad, 2>& MonochromePalette();

// The palette a DIB of this bit count gets when it is made from true colour:
// the given drawing palette for 8 bits (the halftone palette when it is
// empty), the fixed ones for 4 and 1 bits, none above 8 bits.
std::vector<RgbQuad> ReductionPalette(int bits, const std::vector<RgbQuad>& drawingPalette);

}  // namespace suite
