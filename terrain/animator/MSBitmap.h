#pragma once
// The animator's memory bitmap: a 24-bit image kept whole as a BMP file in a
// memory stream, so that saving it is a plain dump of the stream. Beside it,
// the background routines that paint on ordinary images (generated sky and
// ground, the perspective warp of a sky or ground picture) and the colour
// blend of mist and haze.
//
// Pixel (x, y) counts x from the left and y from the top; rows are stored
// bottom-up as in any BMP, so pixel (x, y) lies at stream offset
// 54 + (Height - 1 - y) * RowBytes + 3x, blue first. Every pixel write is
// clipped to the image; a read outside it gives kClrInvalid.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/base/Errors.h"
#include "platform/base/Stream.h"
#include "platform/raster/Colour.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/Image24.h"

namespace suite {

class Progress;

SUITE_DECLARE_ERROR(EMSCreateFail);

// One colour bin of the palette histogram: the top 4 bits of red, 5 of
// green and 5 of blue, with the number of pixels that fell into it.
struct TPaletteBin {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint32_t Count = 0;
    friend bool operator==(const TPaletteBin&, const TPaletteBin&) = default;
};

constexpr int kOptimalColours = 226;

// One entry of a logical palette.
struct TPaletteEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Flags = 0;
    friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

class TMSBitmap {
public:
    // Builds a Size.X x Size.Y image; throws EMSCreateFail ("E0045 Memory
    // allocation error creating memory bitmap") when it cannot.
    explicit TMSBitmap(TPoint size);
    virtual ~TMSBitmap();
    TMSBitmap(const TMSBitmap&) = delete;
    TMSBitmap& operator=(const TMSBitmap&) = delete;

    // A new image of Size filled with red 63, green 127, blue 255; false
    // (and the old image kept) when the size is negative or too large.
    bool NewImage(TPoint size);

    TColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor colour);
    // The inclusive rectangle from (X1, Y1) to (X2, Y2), corners in any
    // order, clipped to the image.
    void FillRect(TColor colour, int x1, int y1, int x2, int y2);
    // Adds Amount to every channel of the inclusive rectangle, each clamped.
    void Brighten(int amount, int x1, int y1, int x2, int y2);

    // The 24-bit BMP as it stands.
    void SaveToFile(const std::string& fileName) const;
    // Chooses 226 colours by a histogram of the image and saves an 8-bit BMP.
    void OptimalPalette(const std::string& fileName, Progress* status);
    // The 256-entry palette from Colours and the display's static colours.
    virtual void BuildPalette();
    // Writes the image as an 8-bit palettised BMP of Size.
    virtual void SaveAs256(TPoint size, const std::string& fileName, Progress* status);

    // Random block-subdivision texture over Rect (the part of it on the
    // image). Seed makes the result repeatable; without one the clock seeds
    // the generator. Stops early when Status is cancelled.
    void Fractalize(TRect rect, int amplitude, int blockSize, int minBlock, bool addMode, Progress* status,
                    std::optional<std::uint32_t> seed = std::nullopt);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int RowBytes() const { return rowBytes_; }
    int DataOffset() const { return dataOffset_; }
    const TMemoryStream& Stream() const { return stream_; }
    const std::array<TPaletteBin, kOptimalColours>& Colours() const { return colours_; }
    // The palette BuildPalette made (empty outside a 256-colour save).
    const std::array<TPaletteEntry, 256>* Palette() const { return palette_.get(); }

private:
    std::uint8_t* PixelAddress(int x, int y);
    const std::uint8_t* PixelAddress(int x, int y) const;
    std::uint8_t NearestIndex(TColor colour);
    // A random whole number 0..Range-1 (0 when Range is below 1).
    int Random(int range);
    // The mean of four random numbers 0..Range-1.
    double RandomAverage(int range);
    // A corner pixel of the block at (XO, YO) of Rect, chosen at random, with
    // Offset added to each channel.
    TColor RandomCornerColour(TRect rect, int xo, int yo, int size, int offset);

    TMemoryStream stream_;
    int rowBytes_ = 0;
    int dataOffset_ = 54;
    std::array<TPaletteBin, kOptimalColours> colours_{};
    std::unique_ptr<std::array<TPaletteEntry, 256>> palette_;
    std::mt19937 random_;
    int width_ = 0;
    int height_ = 0;
};

// Value + Amount limited to 0..255.
int ClampChannel(int value, int amount);

// Each channel moved from Colour towards Towards by the share Amount / Range,
// rounded and limited to 0..255. A Range of 0 counts as the whole way.
TColor BlendColour(TColor colour, TColor towards, double amount, double range);
// One channel of BlendColour: the table of the 256 values of a channel
// moved towards Towards (0..255) by Amount / Range.
std::array<std::uint8_t, 256> BlendChannelTable(unsigned towards, double amount, double range);

// The generated sky over Rect (Right and Bottom included, clipped to the
// image); false when the progress was cancelled.
bool GenerateSky(Image24& bitmap, TRect rect, Progress* status);
// The generated ground over Rect; false when cancelled.
bool GenerateGround(Image24& bitmap, TRect rect, Progress* status);
// Maps a sky or ground picture in perspective onto Rect of Target; false
// when cancelled.
bool PerspectiveWarp(Image24& target, const Image24& source, int flipBase, TRect rect, double azimuth, double span,
                     bool isSky, double mistLevel, TColor mistColour, Progress* status);

}  // namespace suite
