#pragma once
// The bitmap an image object draws its DIB into, and the conversions between
// it and DIBs: drawing one-to-one or stretched (halftone, smooth), and taking
// a DIB of a chosen depth back from it with its palette.
#include <string>
#include <vector>

#include "avi/builder/Dibutil.h"
#include "platform/raster/DibConvert.h"

namespace suite {

struct TFrameBitmap {
    BgrImage Image;
    // The palette selected into the bitmap; a DIB of 8 bits taken from it maps
    // to these colours (the halftone palette when empty).
    std::vector<RgbQuad> Palette;

    int Width() const { return Image.width; }
    int Height() const { return Image.height; }
    bool Empty() const { return Image.width <= 0 || Image.height <= 0; }
    void SetSize(int width, int height);
};

// Decodes a DIB to true colour (BI_RGB, RLE and bit fields); false when it
// cannot be decoded.
bool DIBPixels(const TDIBRecord& dib, BgrImage& out);
// Sizes the bitmap to the DIB and draws it one-to-one. False (bitmap kept)
// when the DIB cannot be drawn.
bool DrawDIBToBitmap(const TDIBRecord& dib, TFrameBitmap& bitmap);
// Sizes the bitmap to width x height and draws the whole DIB stretched into
// it smoothly; the bitmap then holds the halftone palette.
bool StretchDIBToBitmap(const TDIBRecord& dib, TFrameBitmap& bitmap, int width, int height);
// Fills the record with a DIB of the bitmap at 1, 4, 8, 16, 24 or 32 bits.
void DIBFromBitmap(const TFrameBitmap& bitmap, TDIBRecord& dib, int bits);
// A record made from converted pixels.
TDIBRecord DIBFromPixels(const DibPixels& pixels);
// Saves the bitmap as a 24-bit BMP file (8 bits when it holds a palette).
bool SaveBitmapBMP(const TFrameBitmap& bitmap, const std::string& fileName);

}  // namespace suite
