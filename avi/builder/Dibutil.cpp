/*
 * Keeps a device-independent bitmap in memory and reads and writes it as a BMP. A record is a view
 * of two blocks, the info block (header, then palette) and the pixels, which lie either in its own
 * storage or in a caller's buffer. Reading runs in stages: the headers are checked, the pixels are
 * located and measured, and only then are the info block and the rows set up. Loading from a file
 * keeps the whole file as the pixel block and points into it, while reading from bytes copies the
 * rows. Later stages rely on the bounds that the earlier ones checked.
 */
#include "avi/builder/Dibutil.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/base/Errors.h"

namespace suite {

namespace {

// Joined byte by byte, lowest first, so the address needs no alignment and the host's byte order
// does not matter. The casts come before the shifts because a high byte shifted by 24 could
// overflow an int.
std::uint32_t GetU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

// Reads 40 bytes without a check, so the caller must know that they are there. The fields of
// longer headers are not read.
BitmapInfoHeader DecodeInfoHeader(const std::uint8_t* b) {
    BitmapInfoHeader h;
    h.biSize = GetU32(b);
    h.biWidth = static_cast<std::int32_t>(GetU32(b + 4));
    h.biHeight = static_cast<std::int32_t>(GetU32(b + 8));
    h.biPlanes = GetU16(b + 12);
    h.biBitCount = GetU16(b + 14);
    h.biCompression = GetU32(b + 16);
    h.biSizeImage = GetU32(b + 20);
    h.biXPelsPerMeter = static_cast<std::int32_t>(GetU32(b + 24));
    h.biYPelsPerMeter = static_cast<std::int32_t>(GetU32(b + 28));
    h.biClrUsed = GetU32(b + 32);
    h.biClrImportant = GetU32(b + 36);
    return h;
}

// Writes exactly 40 bytes, so a palette that follows the header in the same block is kept.
void EncodeInfoHeader(const BitmapInfoHeader& h, std::uint8_t* b) {
    PutU32(b, h.biSize);
    PutU32(b + 4, static_cast<std::uint32_t>(h.biWidth));
    PutU32(b + 8, static_cast<std::uint32_t>(h.biHeight));
    PutU16(b + 12, h.biPlanes);
    PutU16(b + 14, h.biBitCount);
    PutU32(b + 16, h.biCompression);
    PutU32(b + 20, h.biSizeImage);
    PutU32(b + 24, static_cast<std::uint32_t>(h.biXPelsPerMeter));
    PutU32(b + 28, static_cast<std::uint32_t>(h.biYPelsPerMeter));
    PutU32(b + 32, h.biClrUsed);
    PutU32(b + 36, h.biClrImportant);
}

// ---- the record --------------------------------------------------------

TDIBRecord::TDIBRecord(TDIBRecord&& other) noexcept { *this = std::move(other); }

TDIBRecord& TDIBRecord::operator=(TDIBRecord&& other) noexcept {
    if (this == &other) return *this;
    // The vectors' buffers move with them, so the pointers stay valid.
    infoStore_ = std::move(other.infoStore_);
    bitsStore_ = std::move(other.bitsStore_);
    info_ = other.info_;
    bits_ = other.bits_;
    infoSize_ = other.infoSize_;
    bitsSize_ = other.bitsSize_;
    // The source ends up empty, so it holds no pointer into blocks that now belong here. If it was
    // a view of a caller's buffer, only the pointers are taken over and the buffer stays where it
    // is.
    other.infoStore_.clear();
    other.bitsStore_.clear();
    other.Reset();
    return *this;
}

// Forgets the view only; the record's storage is left to the caller to clear.
void TDIBRecord::Reset() {
    info_ = nullptr;
    bits_ = nullptr;
    infoSize_ = 0;
    bitsSize_ = 0;
}

BitmapInfoHeader TDIBRecord::Header() const {
    // A block too short for a header reads as a header with size and planes 0 instead of throwing;
    // SetHeader does throw.
    if (info_ == nullptr || infoSize_ < 40) {
        BitmapInfoHeader h;
        h.biSize = 0;
        h.biPlanes = 0;
        return h;
    }
    return DecodeInfoHeader(info_);
}

void TDIBRecord::SetHeader(const BitmapInfoHeader& h) {
    if (info_ == nullptr || infoSize_ < 40) throw ERangeError("DIB has no header block");
    EncodeInfoHeader(h, info_);
}

std::uint32_t TDIBRecord::PaletteCapacity() const {
    if (info_ == nullptr || infoSize_ < 40) return 0;
    // Counted from the block and not from biClrUsed: 1064 bytes give (1064 - 40) / 4 = 256
    // entries, and a remainder of less than 4 bytes is not counted.
    return static_cast<std::uint32_t>(infoSize_ - 40) / 4;
}

RgbQuad TDIBRecord::PaletteEntry(std::uint32_t i) const {
    // Covers a missing info block as well, since its capacity is 0.
    if (i >= PaletteCapacity()) throw ERangeError("Palette index out of range");
    const std::uint8_t* p = info_ + 40 + 4 * i;
    return RgbQuad{p[0], p[1], p[2], p[3]};
}

void TDIBRecord::SetPaletteEntry(std::uint32_t i, const RgbQuad& q) {
    if (i >= PaletteCapacity()) throw ERangeError("Palette index out of range");
    std::uint8_t* p = info_ + 40 + 4 * i;
    p[0] = q.rgbBlue;
    p[1] = q.rgbGreen;
    p[2] = q.rgbRed;
    p[3] = q.rgbReserved;
}

std::vector<RgbQuad> TDIBRecord::Palette() const {
    std::vector<RgbQuad> out(PaletteCapacity());
    for (std::uint32_t i = 0; i < out.size(); ++i) out[i] = PaletteEntry(i);
    return out;
}

void TDIBRecord::Allocate(std::int32_t infoSize, std::int32_t bitsSize) {
    // Both sizes are checked before either block changes, so this error leaves the record as it
    // was.
    if (infoSize < 0 || bitsSize < 0) throw ERangeError("Negative DIB block size");
    AllocateInfo(infoSize);
    std::uint8_t* bits = SizeBits(bitsSize);
    std::fill(bits, bits + bitsSize, std::uint8_t{0});
}

// Replaces the info block with zeros and leaves the pixels alone, which LoadBMPFile depends on.
// Earlier pointers from Info() are no longer valid.
void TDIBRecord::AllocateInfo(std::int32_t infoSize) {
    if (infoSize < 0) throw ERangeError("Negative DIB block size");
    infoStore_.assign(static_cast<std::size_t>(infoSize), 0);
    info_ = infoStore_.data();
    infoSize_ = infoSize;
}

// Here the view covers the whole block; a loaded file uses SizeBlock and PlaceBits separately, so
// that its headers stay outside the view.
std::uint8_t* TDIBRecord::SizeBits(std::int32_t bitsSize) {
    if (bitsSize < 0) throw ERangeError("Negative DIB block size");
    SizeBlock(static_cast<std::size_t>(bitsSize));
    PlaceBits(0, bitsSize);
    return bits_;
}

std::uint8_t* TDIBRecord::SizeBlock(std::size_t bytes) {
    // Sized from empty, so growing copies none of the old bytes.
    bitsStore_.clear();
    bitsStore_.resize(bytes);
    // The old pointer may no longer be valid after the resize, so the record shows no pixels until
    // PlaceBits sets a view.
    bits_ = nullptr;
    bitsSize_ = 0;
    return bitsStore_.data();
}

bool TDIBRecord::PlaceBits(std::size_t offset, std::int32_t bitsSize) {
    // The offset is tested before the subtraction, which would otherwise wrap. In a block of 100
    // bytes, offset 54 leaves room for 46. A refusal leaves the view unchanged.
    if (bitsSize < 0 || offset > bitsStore_.size() || static_cast<std::size_t>(bitsSize) > bitsStore_.size() - offset) {
        return false;
    }
    bits_ = bitsStore_.data() + offset;
    bitsSize_ = bitsSize;
    return true;
}

void TDIBRecord::Drop() {
    infoStore_.clear();
    bitsStore_.clear();
    Reset();
}

// The caller keeps ownership, and both buffers must outlive the view. They must not be the
// record's own storage, which is cleared first.
void TDIBRecord::PointInto(std::uint8_t* info, std::int32_t infoSize, std::uint8_t* bits, std::int32_t bitsSize) {
    infoStore_.clear();
    bitsStore_.clear();
    info_ = info;
    bits_ = bits;
    infoSize_ = infoSize;
    bitsSize_ = bitsSize;
}

// For a view of a caller's buffer this only forgets the pointers; the buffer itself is left alone.
void FreeDIB(TDIBRecord& dib) {
    dib.infoStore_ = {};
    dib.bitsStore_ = {};
    dib.Reset();
}

void ClearDIB(TDIBRecord& dib) {
    // Nothing is freed; a record that owned its blocks gives them up too,
    // so they cannot outlive the record's view of them.
    dib.infoStore_ = {};
    dib.bitsStore_ = {};
    dib.Reset();
}

// The copy owns its blocks even when the source is a view of a foreign buffer. Only the visible
// pixels are taken, not the rest of a loaded file around them.
TDIBRecord CopyDIB(const TDIBRecord& dib) {
    TDIBRecord out;
    if (dib.Empty()) return out;
    out.AllocateInfo(dib.InfoSize());
    // An empty block may have a null pointer, which memcpy must not be given.
    if (dib.InfoSize() > 0) std::memcpy(out.Info(), dib.Info(), static_cast<std::size_t>(dib.InfoSize()));
    std::uint8_t* bits = out.SizeBits(dib.BitsSize());
    if (dib.BitsSize() > 0) std::memcpy(bits, dib.Bits(), static_cast<std::size_t>(dib.BitsSize()));
    return out;
}

// ---- sizes ---------------------------------------------------------------

std::uint32_t ColorCount(int bits) {
    // 4 bits give 16 and 8 bits give 256; from 16 bits up the answer 0 means that there is no
    // palette.
    if (bits >= 1 && bits <= 15) return 1u << bits;
    return 0;
}

// Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes.
std::int64_t RowBytes(std::int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Takes the row's length in bits, not in pixels: 72 gives 12.
std::int64_t WidthBytes(std::int64_t n) { return (n + 31) / 32 * 4; }

// The record becomes a view of the packed block, which must outlive it. On False it is left empty.
bool DIBFromPacked(TDIBRecord& dib, std::uint8_t* packed, std::size_t packedSize) {
    ClearDIB(dib);
    if (packed == nullptr || packedSize < 40) return false;
    BitmapInfoHeader h = DecodeInfoHeader(packed);
    if (h.biClrUsed == 0 && h.biBitCount <= 8) {
        h.biClrUsed = ColorCount(h.biBitCount);
        // Written back into the caller's block, since the record reads its header from there and
        // the count has to agree with the size of the info block.
        PutU32(packed + 32, h.biClrUsed);
    }
    // At most 256 colours also limits the info block to 40 + 4 * 256 = 1064 bytes.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biClrUsed > 256) return false;
    std::int64_t infoSize = 40 + 4 * static_cast<std::int64_t>(h.biClrUsed);
    // Bit-field frames carry their three masks where the palette would be.
    if (h.biCompression == BI_BITFIELDS && h.biClrUsed == 0) infoSize += 12;
    std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    std::int64_t bitsSize = RowBytes(h.biWidth, h.biBitCount) * height;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) {
        // Compressed frames carry their own size.
        bitsSize = h.biSizeImage;
    }
    // An 8-bit frame of 320 x 240 with a full palette needs 1064 + 76800 = 77864 bytes; more than
    // that is accepted and the rest ignored.
    if (infoSize + bitsSize > static_cast<std::int64_t>(packedSize)) return false;
    dib.PointInto(packed, static_cast<std::int32_t>(infoSize), packed + infoSize, static_cast<std::int32_t>(bitsSize));
    return true;
}

// ---- BMP reader ----------------------------------------------------------

namespace {

// Largest image the readers take: 2^28 pixels (a 16384 x 16384 frame).
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

struct BmpLayout {
    BitmapInfoHeader header;      // normalised fields as read
    // Remembers the sign of the height, which the header loses when it is made positive.
    bool topDown = false;
    // Stays 0 above 8 bits, even when the file gives a count.
    std::uint32_t paletteCount = 0;
    std::uint32_t paletteEntrySize = 4;
    std::uint64_t paletteOffset = 0;
    std::uint32_t masks[3] = {0, 0, 0};
};

enum class FieldLayout { None, Rgb555, Rgb565, Rgb888 };

// Only exact masks count. The 555 and 888 ones match what plain 16-bit and 32-bit pixels use, so
// those rows can be kept as they are; 565 has no such plain form and is widened to 24 bits.
FieldLayout ClassifyMasks(int bits, const std::uint32_t m[3]) {
    if (bits == 16 && m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F) return FieldLayout::Rgb555;
    if (bits == 16 && m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F) return FieldLayout::Rgb565;
    if (bits == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF) return FieldLayout::Rgb888;
    return FieldLayout::None;
}

bool ReadLayout(const std::uint8_t* f, std::size_t size, BmpLayout& L, std::uint32_t& offBits) {
    // The file header takes 14 bytes and the shortest info header 12.
    if (f == nullptr || size < 14 + 12) return false;
    if (GetU16(f) != kBmpSignature) return false;
    offBits = GetU32(f + 10);
    const std::uint32_t hsize = GetU32(f + 14);
    BitmapInfoHeader& h = L.header;
    if (hsize == 12) {
        // OS/2 1.x core header: 16-bit sizes, 3-byte palette entries.
        h.biWidth = GetU16(f + 18);
        h.biHeight = GetU16(f + 20);
        h.biPlanes = GetU16(f + 22);
        h.biBitCount = GetU16(f + 24);
        h.biCompression = BI_RGB;
        h.biClrUsed = 0;
        L.paletteEntrySize = 3;
    } else if (hsize == 40 || hsize == 52 || hsize == 56 || hsize == 64 || hsize == 108 || hsize == 124) {
        if (size < 14 + static_cast<std::size_t>(hsize)) return false;
        h = DecodeInfoHeader(f + 14);
        if (hsize == 64 && h.biCompression > BI_RLE4) return false;  // OS/2 2.x codings
    } else {
        return false;
    }
    L.paletteOffset = 14 + static_cast<std::uint64_t>(hsize);
    if (h.biCompression == BI_BITFIELDS) {
        // Behind a 40-byte header the masks are 12 extra bytes that push the palette back. Longer
        // headers contain them, at the same offset of 54, so one loop reads both.
        if (hsize == 40) {
            if (size < 14 + 40 + 12) return false;
            L.paletteOffset += 12;
        }
        for (int i = 0; i < 3; ++i) L.masks[i] = GetU32(f + 14 + 40 + 4 * i);
    }
    // Whatever header the file had, the record gets the 40-byte one.
    h.biSize = 40;

    if (h.biPlanes != 1) return false;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // The lowest 32-bit height has no positive counterpart, so it is refused before the sign is
    // turned.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<std::int32_t>::min()) return false;
    L.topDown = h.biHeight < 0;
    if (L.topDown) h.biHeight = -h.biHeight;
    if (static_cast<std::int64_t>(h.biWidth) * h.biHeight > kMaxPixels) return false;

    switch (h.biCompression) {
        case BI_RGB: break;
        // Run-length rows have no fixed stride by which they could be turned over, so the top-down
        // forms are refused.
        case BI_RLE8: if (bits != 8 || L.topDown) return false; break;
        case BI_RLE4: if (bits != 4 || L.topDown) return false; break;
        case BI_BITFIELDS: if (ClassifyMasks(bits, L.masks) == FieldLayout::None) return false; break;
        default: return false;
    }

    if (bits <= 8) {
        std::uint32_t n = h.biClrUsed == 0 ? ColorCount(bits) : h.biClrUsed;
        // A count above what the depth can address is cut: a 4-bit file that claims 256 colours
        // gets 16.
        n = std::min(n, ColorCount(bits));
        // With the palette at offset 26 and the pixels at 74, the gap of 48 bytes holds 16
        // entries.
        if (hsize == 12 && offBits > L.paletteOffset) {
            // The core header has no count: the palette fills the gap to the pixels.
            n = std::min<std::uint32_t>(n, static_cast<std::uint32_t>((offBits - L.paletteOffset) / 3));
        }
        L.paletteCount = n;
    }
    // PutInfo reads the entries without another check, so the palette has to end within the file.
    if (L.paletteOffset + static_cast<std::uint64_t>(L.paletteCount) * L.paletteEntrySize > size) return false;
    return true;
}

}  // namespace

namespace {

// Where the pixels of a BMP file are and how they become the record's.
struct BmpPixels {
    BitmapInfoHeader header;  // as the record will hold it but for the size
    std::uint64_t offset = 0;
    std::uint64_t inBytes = 0;   // bytes of the file's pixels
    std::int64_t inStride = 0;   // 0 for run-length pixels
    std::int64_t outStride = 0;
    FieldLayout fields = FieldLayout::None;
};

bool LocatePixels(std::size_t size, const BmpLayout& L, std::uint32_t offBits, BmpPixels& p) {
    p.header = L.header;
    BitmapInfoHeader& h = p.header;
    const int bits = h.biBitCount;
    const std::uint64_t paletteEnd = L.paletteOffset + static_cast<std::uint64_t>(L.paletteCount) * L.paletteEntrySize;
    // An offset of 0 means that the pixels follow the palette directly: 14 + 40 + 1024 = 1078 for
    // a full 8-bit one.
    p.offset = offBits == 0 ? paletteEnd : offBits;
    // Also keeps the subtraction on the next line from wrapping.
    if (p.offset >= size) return false;
    const std::uint64_t available = size - p.offset;
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
        // The length of run-length data does not follow from width and height, so it is the rest
        // of the file, or the header's size when that is smaller.
        p.inBytes = available;
        if (h.biSizeImage != 0 && h.biSizeImage < p.inBytes) p.inBytes = h.biSizeImage;
        // An output stride of 0 marks pixels that are copied without regard to rows.
        p.outStride = 0;
    } else {
        if (h.biCompression == BI_BITFIELDS) p.fields = ClassifyMasks(bits, L.masks);
        const int outBits = p.fields == FieldLayout::Rgb565 ? 24 : bits;
        p.inStride = RowBytes(h.biWidth, bits);
        p.inBytes = static_cast<std::uint64_t>(p.inStride * h.biHeight);
        // A file cut short within its pixels is refused as a whole.
        if (p.inBytes > available) return false;
        p.outStride = RowBytes(h.biWidth, outBits);
        // The masks have done their work by now, so the info block holds no room for them.
        h.biCompression = BI_RGB;
        h.biBitCount = static_cast<std::uint16_t>(outBits);
    }
    const std::uint64_t outBytes = p.outStride == 0 ? p.inBytes : static_cast<std::uint64_t>(p.outStride * h.biHeight);
    // The record keeps its sizes as signed 32-bit numbers.
    if (outBytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    h.biSizeImage = static_cast<std::uint32_t>(outBytes);
    const std::uint32_t nPal = L.paletteCount;
    h.biClrUsed = nPal;
    // A count larger than the palette is replaced by 0, which means that all colours matter.
    if (h.biClrImportant > nPal) h.biClrImportant = 0;
    return true;
}

// The record's info block: the header and the file's palette.
void PutInfo(const std::uint8_t* f, const BmpLayout& L, const BmpPixels& p, TDIBRecord& dib) {
    const std::uint32_t nPal = L.paletteCount;
    dib.AllocateInfo(static_cast<std::int32_t>(40 + 4 * nPal));
    dib.SetHeader(p.header);
    for (std::uint32_t i = 0; i < nPal; ++i) {
        // File entries are 3 or 4 bytes long but the record's are always 4; the fourth is set to 0
        // and not taken from the file.
        const std::uint8_t* q = f + L.paletteOffset + static_cast<std::uint64_t>(i) * L.paletteEntrySize;
        dib.SetPaletteEntry(i, RgbQuad{q[0], q[1], q[2], 0});
    }
}

// The file's rows into the record's pixels, bottom row first.
void CopyRows(const std::uint8_t* f, const BmpLayout& L, const BmpPixels& p, std::uint8_t* out) {
    const std::int64_t width = p.header.biWidth;
    const std::int64_t height = p.header.biHeight;
    for (std::int64_t y = 0; y < height; ++y) {
        // A DIB starts with its bottom row, so a top-down file is read from its end: at height 3,
        // output row 0 comes from file row 2.
        const std::int64_t srcRow = L.topDown ? height - 1 - y : y;
        const std::uint8_t* src = f + p.offset + srcRow * p.inStride;
        std::uint8_t* dst = out + y * p.outStride;
        // Apart from 565 the row layout is the same on both sides, so input and output strides are
        // equal and the padding is copied along.
        if (p.fields != FieldLayout::Rgb565) {
            std::memcpy(dst, src, static_cast<std::size_t>(p.inStride));
            continue;
        }
        for (std::int64_t x = 0; x < width; ++x) {
            const std::uint16_t v = GetU16(src + 2 * x);
            const unsigned r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            // The top bits are repeated in the freed low ones so that the full range is reached:
            // 31 becomes 248 + 7 = 255, and 16 becomes 128 + 4 = 132.
            dst[3 * x + 0] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
            dst[3 * x + 1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
            dst[3 * x + 2] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
        }
        std::fill(dst + 3 * width, dst + p.outStride, std::uint8_t{0});
    }
}

// Turns the rows of a bottom-up picture read top-down the right way up.
void FlipRows(std::uint8_t* bits, std::int64_t stride, std::int64_t height) {
    // Swaps rows from the outside inwards without a second buffer; the middle row of an odd height
    // stays in place.
    for (std::int64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(bits + top * stride, bits + (top + 1) * stride, bits + bottom * stride);
    }
}

}  // namespace

// The bytes must not lie in the record's own pixel block, because sizing that block for the output
// discards them. On False the record is emptied.
bool ReadBMPBytes(const std::uint8_t* f, std::size_t size, TDIBRecord& dib) {
    BmpLayout L;
    std::uint32_t offBits = 0;
    BmpPixels p;
    if (!ReadLayout(f, size, L, offBits) || !LocatePixels(size, L, offBits, p)) {
        dib.Drop();
        return false;
    }
    PutInfo(f, L, p, dib);
    std::uint8_t* out = dib.SizeBits(static_cast<std::int32_t>(p.header.biSizeImage));
    if (p.outStride == 0) std::memcpy(out, f + p.offset, static_cast<std::size_t>(p.inBytes));
    else CopyRows(f, L, p, out);
    return true;
}

bool ReadBMPStream(TMemoryStream& stream, TDIBRecord& dib) {
    // Reads from the start of the stream's memory, whatever its position is.
    return ReadBMPBytes(stream.Memory(), stream.Bytes().size(), dib);
}

bool LoadBMPFile(const std::string& fileName, TDIBRecord& dib) {
    // Emptied before the file is opened, so an open that throws does not leave the previous
    // picture behind.
    dib.Drop();
    TFileStream in(fileName, FileMode::OpenRead);
    const std::int64_t size = in.Size();
    if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<std::size_t>::max()) return false;
    // The file is read straight into the pixel block, so the pixels need no second copy; the
    // headers in front of them stay in memory too.
    std::uint8_t* f = dib.SizeBlock(static_cast<std::size_t>(size));
    try {
        in.ReadBuffer(f, static_cast<std::size_t>(size));
    } catch (...) {
        // Half-read bytes must not remain; the error itself goes on to the caller.
        dib.Drop();
        throw;
    }
    BmpLayout L;
    std::uint32_t offBits = 0;
    BmpPixels p;
    if (!ReadLayout(f, static_cast<std::size_t>(size), L, offBits) ||
        !LocatePixels(static_cast<std::size_t>(size), L, offBits, p)) {
        dib.Drop();
        return false;
    }
    if (p.fields == FieldLayout::Rgb565) {
        // Rows that change their layout: through a copy of the file.
        const TPixelBlock file(f, f + size);
        // The copy is needed because ReadBMPBytes sizes the very block that f points into.
        return ReadBMPBytes(file.data(), file.size(), dib);
    }
    // Builds only the info block, so f still points at the file while the palette is read from it.
    PutInfo(f, L, p, dib);
    // Rows read top-down are turned over where they are.
    if (L.topDown) FlipRows(f + p.offset, p.inStride, p.header.biHeight);
    // The result needs no test: LocatePixels has already made sure that the offset and size lie
    // within the file.
    dib.PlaceBits(static_cast<std::size_t>(p.offset), static_cast<std::int32_t>(p.header.biSizeImage));
    return true;
}

// ---- BMP writer ----------------------------------------------------------

bool WriteBMPStream(TStream& stream, const TDIBRecord& dib) {
    if (dib.Info() == nullptr || dib.Bits() == nullptr || dib.InfoSize() < 40) return false;
    BitmapFileHeader fh;
    fh.bfType = kBmpSignature;
    fh.bfSize = static_cast<std::uint32_t>(14 + dib.InfoSize() + dib.BitsSize());
    // The info block is written whole, so the pixels start right after it: at 14 + 1064 = 1078
    // with 256 palette entries.
    fh.bfOffBits = static_cast<std::uint32_t>(14 + dib.InfoSize());
    fh.Write(stream);
    stream.WriteBuffer(dib.Info(), static_cast<std::size_t>(dib.InfoSize()));
    stream.WriteBuffer(dib.Bits(), static_cast<std::size_t>(dib.BitsSize()));
    return true;
}

bool SaveBMPFile(const std::string& fileName, const TDIBRecord& dib) {
    // Checked before anything is created, so a record without a picture does not replace an
    // existing file with an empty one.
    if (dib.Info() == nullptr || dib.Bits() == nullptr || dib.InfoSize() < 40) return false;
    // The BMP is put together in memory first, so the file is touched only once its content is
    // complete.
    TMemoryStream m;
    WriteBMPStream(m, dib);
    m.SaveToFile(fileName);
    return true;
}

}  // namespace suite
