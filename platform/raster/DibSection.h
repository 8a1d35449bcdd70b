#pragma once
// A DIB section: a device-independent bitmap whose pixels live in plain
// memory the program writes directly. Bitmaps of 8 bits or less carry a
// colour table; made with palette indices it is resolved through the palette
// selected in the device context at creation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/DibTypes.h"
#include "platform/raster/PictureMemory.h"

namespace suite {

class ScreenDC;

enum class DibColorUsage { RgbColors, PalColors };

class DibSection {
public:
    // Largest pixel block a section may have (the picture budget); bigger
    // requests fail.
    static constexpr std::size_t kMaxBytes = kPictureBudgetBytes;

    // Makes a section for the header (width > 0, height != 0, negative for a
    // top-down bitmap, bit count 1, 4, 8, 16, 24 or 32, BI_RGB). With
    // PalColors, indices holds one 16-bit palette index per colour-table
    // entry; with RgbColors, colours holds the colour table (or null). Pixels
    // start zero (fresh zero pages: nothing is written until the caller
    // does). Null when the header is invalid, the block too large or the
    // memory cannot be had.
    // The pixel block bytes of a header, or 0 when Create would refuse it.
    static std::size_t BlockBytes(const BitmapInfoHeader& header);
    // With recycled, a block of exactly the size needed is taken from there
    // instead of new memory (recycled is left empty): it keeps the pixels it
    // held, except the padding after each row's pixels, which is cleared.
    static std::unique_ptr<DibSection> Create(const ScreenDC* dc, const BitmapInfoHeader& header,
                                              DibColorUsage usage, const std::uint16_t* indices,
                                              const RgbQuad* colours, PixelBlock* recycled = nullptr);
    // The pixel memory of a section that is no longer wanted, for another of
    // the same size.
    static PixelBlock Recycle(std::unique_ptr<DibSection> section);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool TopDown() const { return topDown_; }
    int BitCount() const { return bitCount_; }
    std::uint32_t Stride() const { return stride_; }
    std::uint8_t* Bits() { return bits_.data(); }
    const std::uint8_t* Bits() const { return bits_.data(); }
    std::size_t SizeBytes() const { return bits_.size(); }
    // Memory row r (row 0 is the bottom line of a bottom-up bitmap).
    std::uint8_t* ScanLine(int r) { return bits_.data() + static_cast<std::size_t>(r) * stride_; }
    const std::uint8_t* ScanLine(int r) const { return bits_.data() + static_cast<std::size_t>(r) * stride_; }
    // Line y of the picture counted from the top.
    const std::uint8_t* PictureLine(int y) const { return ScanLine(topDown_ ? y : height_ - 1 - y); }

    const std::vector<RgbQuad>& ColorTable() const { return colours_; }
    // Colour-table entries the picture uses: the header's used-colour count
    // (at most the table's size), the whole table when that is 0, none above
    // 8 bits.
    int UsedColours() const { return usedColours_; }
    // Sets count entries from first on; returns how many were set.
    int SetColorTable(int first, int count, const RgbQuad* entries);

    // Colour of the pixel at (x, y) from the top, as 0x00BBGGRR; 16-bit
    // pixels are 5-5-5.
    std::uint32_t PixelColour(int x, int y) const;
    // Line y from the top as width R, G, B triples (as PixelColour gives
    // them), into rgb.
    void PictureLineRgb(int y, std::uint8_t* rgb) const;
    // The picture as R, G, B bytes, top row first.
    std::vector<std::uint8_t> ToRgb() const;

private:
    DibSection() = default;
    int width_ = 0;
    int height_ = 0;
    bool topDown_ = false;
    int bitCount_ = 0;
    std::uint32_t stride_ = 0;
    PixelBlock bits_;
    std::vector<RgbQuad> colours_;
    int usedColours_ = 0;
};

}  // namespace suite
