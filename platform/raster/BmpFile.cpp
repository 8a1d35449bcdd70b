/*
 * Reads BMP files from memory, checking offsets and lengths against the file's size before using
 * them. ReadInfoHeader brings the short and long header forms into one structure, on which the
 * size query, the decoder and the fault text all build. The decoder gathers masks and palette and
 * hands the pixel bytes to DibToBgr, while BmpFileFault goes through the basic checks one by one
 * to put the first failure it finds into words.
 */
#include "platform/raster/BmpFile.h"

#include <algorithm>
#include <array>
#include <limits>

namespace suite {

namespace {

std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    // Widened before shifting, since a byte of 0x80 or more moved up 24 bits would reach the sign
    // bit of an int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::size_t kCoreHeaderSize = 12;

// The info header's fields (the core header's in their place); false when
// the bytes do not begin a BMP file this can read.
bool ReadInfoHeader(const std::vector<std::uint8_t>& file, BitmapInfoHeader& h) {
    const std::size_t size = file.size();
    const std::uint8_t* f = file.data();
    if (size < BitmapFileHeader::kSize + kCoreHeaderSize || U16(f) != kBmpSignature) return false;
    const std::uint8_t* info = f + BitmapFileHeader::kSize;
    // The file has at least 26 bytes here, so this field can be read and the subtraction below
    // cannot wrap.
    const std::uint32_t infoSize = U32(info);
    if (infoSize > size - BitmapFileHeader::kSize) return false;
    if (infoSize == kCoreHeaderSize) {
        // The short form has 16-bit sizes, and fields it lacks keep the values h came with.
        h.biWidth = static_cast<std::int16_t>(U16(info + 4));
        h.biHeight = static_cast<std::int16_t>(U16(info + 6));
        h.biBitCount = static_cast<std::uint16_t>(U16(info + 10));
    } else if (infoSize >= BitmapInfoHeader::kSize) {
        h.biWidth = static_cast<std::int32_t>(U32(info + 4));
        h.biHeight = static_cast<std::int32_t>(U32(info + 8));
        h.biBitCount = static_cast<std::uint16_t>(U16(info + 14));
        h.biCompression = U32(info + 16);
        h.biSizeImage = U32(info + 20);
        h.biClrUsed = U32(info + 32);
    } else {
        return false;
    }
    h.biSize = infoSize;
    return true;
}

}  // namespace

std::optional<BmpPictureSize> ReadBmpPictureSize(const std::vector<std::uint8_t>& file) {
    BitmapInfoHeader h;
    if (!ReadInfoHeader(file, h)) return std::nullopt;
    // Rows run bottom up, or top down for a negative height.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<std::int32_t>::min()) {
        return std::nullopt;
    }
    // The smallest 32-bit height was refused above because negating it would overflow.
    return BmpPictureSize{h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight};
}

bool DecodeBmpFile(const std::vector<std::uint8_t>& file, BgrImage& out) {
    BitmapInfoHeader h;
    if (!ReadInfoHeader(file, h)) return false;
    const std::size_t size = file.size();
    const std::uint8_t* f = file.data();
    const std::uint32_t offBits = U32(f + 10);
    const std::uint32_t infoSize = h.biSize;
    std::size_t paletteAt = BitmapFileHeader::kSize + infoSize;
    std::size_t entrySize = infoSize == kCoreHeaderSize ? 3 : 4;
    std::array<std::uint32_t, 3> masks{0, 0, 0};
    if (infoSize != kCoreHeaderSize && h.biCompression == BI_BITFIELDS) {
        // The masks follow a 40-byte header and stand inside the longer ones.
        const std::size_t masksAt = BitmapFileHeader::kSize + BitmapInfoHeader::kSize;
        if (masksAt + 12 > size) return false;
        for (std::size_t i = 0; i < 3; ++i) masks[i] = U32(f + masksAt + 4 * i);
        // Only the 40-byte header has its masks outside, which moves the palette from offset 54 to
        // 66.
        if (infoSize == BitmapInfoHeader::kSize) paletteAt += 12;
    }
    // The calls below get a 40-byte header size whatever form the file used; the file's own size
    // was kept in infoSize and has already gone into the palette offset.
    h.biSize = BitmapInfoHeader::kSize;

    std::vector<RgbQuad> palette;
    if (h.biBitCount <= 8) {
        const std::uint32_t wanted = DibPaletteEntries(h);
        // Counts whole entries only, so a file cut short yields a shorter palette rather than a
        // read past its end.
        const std::size_t room = paletteAt < size ? (size - paletteAt) / entrySize : 0;
        const std::size_t count = std::min<std::size_t>(std::min<std::uint32_t>(wanted, 256), room);
        palette.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* e = f + paletteAt + i * entrySize;
            palette[i] = RgbQuad{e[0], e[1], e[2], 0};
        }
    }
    if (offBits == 0 || offBits >= size) return false;
    return DibToBgr(h, palette, f + offBits, size - offBits, out, masks);
}

std::string BmpFileFault(const std::vector<std::uint8_t>& file) {
    const std::size_t size = file.size();
    const std::uint8_t* f = file.data();
    if (size == 0) return "the file is empty";
    if (size < 2 || U16(f) != kBmpSignature) return "not a BMP file";
    // The four bytes past the file header hold the info header's size, read next.
    if (size < BitmapFileHeader::kSize + 4) return "the file ends inside its header";
    const std::uint32_t infoSize = U32(f + BitmapFileHeader::kSize);
    if (infoSize > size - BitmapFileHeader::kSize || size < BitmapFileHeader::kSize + kCoreHeaderSize) {
        return "the file ends inside its header";
    }
    BitmapInfoHeader h;
    const std::optional<BmpPictureSize> picture = ReadBmpPictureSize(file);
    // These two kinds have rows of a fixed length: 5 pixels of 24 bits are 120 bits, rounded up to
    // 4 words or 16 bytes. The limit of 32 bits a pixel keeps row times height within 64 bits.
    if (picture && ReadInfoHeader(file, h) && (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS) &&
        h.biBitCount <= 32) {
        // Rows of whole 32-bit words.
        const std::uint64_t row = (static_cast<std::uint64_t>(picture->width) * h.biBitCount + 31) / 32 * 4;
        const std::uint64_t offBits = U32(f + 10);
        // The offset is tested first so that the subtraction cannot wrap.
        if (offBits >= size || row * static_cast<std::uint64_t>(picture->height) > size - offBits) {
            return "the file ends before the picture's last row";
        }
    }
    return {};
}

}  // namespace suite
