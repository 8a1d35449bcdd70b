/*
 * Converts between DIB records and the true-colour bitmap, in both directions. Towards the bitmap,
 * DIBPixels decodes a record and the two draw functions store the result as it is or stretched.
 * Towards a record, PutInfo lays down the header and palette, then the pixel rows are copied in or
 * written directly into the record's memory. Stretching also sets the bitmap's palette, which is
 * later passed on when a DIB is taken back from it.
 */
#include "avi/builder/FrameBitmap.h"

#include <cstring>
#include <limits>

#include "platform/base/Errors.h"
#include "platform/raster/DibStretch.h"
#include "platform/raster/HalftonePalette.h"

namespace suite {

void TFrameBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0) throw ERangeError("Bad bitmap size");
    // An equal size keeps the present pixels; any other size replaces the image, and the old
    // pixels are not carried over.
    if (width == Image.width && height == Image.height) return;
    Image = BgrImage(width, height);
}

bool DIBPixels(const TDIBRecord& dib, BgrImage& out) {
    if (dib.Info() == nullptr || dib.Bits() == nullptr || dib.InfoSize() < 40) return false;
    const BitmapInfoHeader h = dib.Header();
    std::array<std::uint32_t, 3> masks{0, 0, 0};
    std::vector<RgbQuad> palette;
    if (h.biCompression == BI_BITFIELDS) {
        // The three masks stand where the palette would.
        if (dib.InfoSize() < 52) return false;
        // The masks are little-endian words at 40, 44 and 48, hence the 52 bytes needed: bytes 00
        // F8 00 00 give 0xF800.
        for (int i = 0; i < 3; ++i) {
            const std::uint8_t* p = dib.Info() + 40 + 4 * i;
            masks[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                                 (static_cast<std::uint32_t>(p[2]) << 16) |
                                                 (static_cast<std::uint32_t>(p[3]) << 24);
        }
    } else {
        palette = dib.Palette();
    }
    return DibToBgr(h, palette, dib.Bits(), static_cast<std::size_t>(dib.BitsSize()), out, masks);
}

bool DrawDIBToBitmap(const TDIBRecord& dib, TFrameBitmap& bitmap) {
    // Decoded aside first, so a failure leaves the bitmap untouched.
    BgrImage pixels;
    if (!DIBPixels(dib, pixels)) return false;
    bitmap.Image = std::move(pixels);
    return true;
}

bool StretchDIBToBitmap(const TDIBRecord& dib, TFrameBitmap& bitmap, int width, int height) {
    const BitmapInfoHeader h = dib.Header();
    // A negative height marks top-down rows, so both signs count as the same size.
    if (width >= 1 && height >= 1 && h.biWidth == width && (h.biHeight == height || h.biHeight == -height)) {
        // An equal size is drawn one-to-one, into the bitmap's own memory.
        if (!DIBPixels(dib, bitmap.Image)) return false;
    } else {
        BgrImage pixels;
        if (!DIBPixels(dib, pixels)) return false;
        bitmap.Image = StretchSmooth(pixels, width, height);
    }
    bitmap.Palette.assign(HalftonePalette().begin(), HalftonePalette().end());
    return true;
}

namespace {

// The record's info block from the header and palette of converted pixels.
void PutInfo(const DibPixels& pixels, TDIBRecord& dib) {
    // The block is sized to the palette exactly, 40 + 1024 = 1064 bytes for 256 colours, and
    // biClrUsed is set to match it.
    const auto n = static_cast<std::uint32_t>(pixels.palette.size());
    dib.AllocateInfo(static_cast<std::int32_t>(40 + 4 * n));
    BitmapInfoHeader h = pixels.header;
    h.biSize = 40;
    h.biClrUsed = n;
    dib.SetHeader(h);
    for (std::uint32_t i = 0; i < n; ++i) dib.SetPaletteEntry(i, pixels.palette[i]);
}

}  // namespace

TDIBRecord DIBFromPixels(const DibPixels& pixels) {
    TDIBRecord dib;
    PutInfo(pixels, dib);
    std::uint8_t* bits = dib.SizeBits(static_cast<std::int32_t>(pixels.bits.size()));
    if (!pixels.bits.empty()) std::memcpy(bits, pixels.bits.data(), pixels.bits.size());
    return dib;
}

void DIBFromBitmap(const TFrameBitmap& bitmap, TDIBRecord& dib, int bits) {
    // Emptied before the test, so an empty bitmap gives an empty record.
    dib.Drop();
    if (bitmap.Empty()) return;
    // The pixels are converted straight into the record's own memory.
    const DibPixels layout = DibLayoutFor(bitmap.Image, bits, bitmap.Palette);
    // The record counts its bytes in a signed 32-bit value. Checking before PutInfo means the
    // record is still empty when this throws.
    if (layout.header.biSizeImage > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        throw ERangeError("DIB pixel block too large");
    }
    PutInfo(layout, dib);
    // SizeBits does not clear the memory, so WriteDibRows has to fill every byte, row padding
    // included.
    WriteDibRows(bitmap.Image, layout, dib.SizeBits(static_cast<std::int32_t>(layout.header.biSizeImage)));
}

bool SaveBitmapBMP(const TFrameBitmap& bitmap, const std::string& fileName) {
    if (bitmap.Empty()) return false;
    // Without a palette there is nothing to map to, so the full colours are written at 24 bits.
    const TDIBRecord dib = DIBFromPixels(BgrToDib(bitmap.Image, bitmap.Palette.empty() ? 24 : 8, bitmap.Palette));
    return SaveBMPFile(fileName, dib);
}

}  // namespace suite
