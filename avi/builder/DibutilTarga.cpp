// The Targa reader: converts a Targa file into a BMP held in memory, then
// reads that BMP like any other.
#include <algorithm>
#include <cstring>

#include "avi/builder/Dibutil.h"
#include "avi/builder/TargaFormat.h"

namespace suite {

namespace {

// 2^28 pixels at 4 bytes each is 2^30 bytes, so a picture within this limit still fits the 32-bit
// sizes of the BMP headers and of the record. Two 16-bit sides alone could ask for over 4 * 10^9
// pixels.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// Low byte first. There is no range check here: the caller makes sure that at + 1 lies inside the
// bytes.
std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Adding 15, half of 31 rounded down, rounds to the nearest value: 31 gives 255 and 16 gives 4095
// / 31 = 132.
std::uint8_t Scale5(unsigned v) { return static_cast<std::uint8_t>((v * 255 + 15) / 31); }

}  // namespace

// Only copies fields out of the 18-byte header and judges none of them, so TargaHeaderSupported
// has to follow before any size is trusted. Bytes 8 to 11, the image origin, are skipped.
bool ReadTargaHeader(const std::vector<std::uint8_t>& b, TargaHeader& t) {
    if (b.size() < 18) return false;
    t.idLength = b[0];
    t.colorMapType = b[1];
    t.imageType = b[2];
    t.colorMapFirst = U16At(b, 3);
    t.colorMapLength = U16At(b, 5);
    t.colorMapEntrySize = b[7];
    t.width = U16At(b, 12);
    t.height = U16At(b, 14);
    t.pixelDepth = b[16];
    t.descriptor = b[17];
    return true;
}

bool TargaHeaderSupported(const TargaHeader& t) {
    // The run-length types differ from the plain ones by 8, so the low three bits give the kind
    // for both: 9, 10 and 11 become 1, 2 and 3.
    const int base = t.imageType & 7;
    const bool rle = t.imageType >= 9;
    if (t.imageType != 1 && t.imageType != 2 && t.imageType != 3 && t.imageType != 9 && t.imageType != 10 &&
        t.imageType != 11) {
        return false;
    }
    if (t.width == 0 || t.height == 0) return false;
    if (static_cast<std::int64_t>(t.width) * t.height > kMaxPixels) return false;
    if (t.colorMapType > 1) return false;
    // The entry size matters even when the pixels do not use the map, because TGADataOffset needs
    // it to step over the map.
    if (t.colorMapType == 1) {
        const int e = t.colorMapEntrySize;
        if (e != 15 && e != 16 && e != 24 && e != 32) return false;
    }
    switch (base) {
        case 1: return t.pixelDepth == 8 && t.colorMapType == 1 && t.colorMapLength > 0;
        case 2: return t.pixelDepth == 16 || t.pixelDepth == 24 || t.pixelDepth == 32;
        // One-bit grey is taken only unpacked: TGAUnpackRLE counts in whole bytes per pixel, which
        // would be 0 at this depth.
        case 3: return t.pixelDepth == 8 || (t.pixelDepth == 1 && !rle);
        default: return false;
    }
}

// Targa rows are packed without padding: 10 pixels take 2 bytes at 1 bit and 30 bytes at 24 bits,
// where a DIB row of the latter takes 32.
std::int64_t TGARowBytes(const TargaHeader& t) {
    if (t.pixelDepth == 1) return (t.width + 7) / 8;
    return static_cast<std::int64_t>(t.width) * (t.pixelDepth / 8);
}

std::uint32_t TGAColorCount(int depth) {
    if (depth == 1) return 2;
    if (depth == 4) return 16;
    if (depth == 8) return 256;
    return 0;
}

// Entries fill whole bytes, so 15 bits take 2. A map of 256 entries of 24 bits takes 768 bytes,
// and without an id field the pixels then start at 786.
std::int64_t TGAColorMapBytes(const TargaHeader& t) {
    if (t.colorMapType == 0) return 0;
    return static_cast<std::int64_t>(t.colorMapLength) * ((t.colorMapEntrySize + 7) / 8);
}

std::int64_t TGADataOffset(const TargaHeader& t) { return 18 + t.idLength + TGAColorMapBytes(t); }

// Returns a full palette for the depth, or an empty one for true colour. Entries the map does not
// reach keep their initial value.
std::vector<RgbQuad> TGAPalette(const TargaHeader& t, const std::vector<std::uint8_t>& b) {
    const std::uint32_t n = TGAColorCount(t.pixelDepth);
    std::vector<RgbQuad> pal(n);
    if ((t.imageType & 7) == 3) {
        // Grey images: a ramp from black to white.
        for (std::uint32_t i = 0; i < n; ++i) {
            const auto v = static_cast<std::uint8_t>(n == 2 ? i * 255 : i);
            pal[i] = RgbQuad{v, v, v, 0};
        }
        return pal;
    }
    if ((t.imageType & 7) != 1) return pal;
    const int entryBytes = (t.colorMapEntrySize + 7) / 8;
    const std::size_t start = 18 + static_cast<std::size_t>(t.idLength);
    for (std::uint32_t k = 0; k < t.colorMapLength; ++k) {
        // The map may start above index 0: a first index of 16 with 16 entries fills 16 to 31.
        // Entries beyond the palette are dropped.
        const std::uint32_t index = t.colorMapFirst + k;
        if (index >= n) break;
        const std::size_t at = start + static_cast<std::size_t>(k) * entryBytes;
        if (at + entryBytes > b.size()) break;
        // Blue sits in the low five bits, then green, then red; the top bit is ignored. 0x7C00
        // becomes full red.
        if (entryBytes == 2) {
            const unsigned w = U16At(b, at);
            pal[index] = RgbQuad{Scale5(w & 31), Scale5((w >> 5) & 31), Scale5((w >> 10) & 31), 0};
        } else {
            pal[index] = RgbQuad{b[at], b[at + 1], b[at + 2], 0};
        }
    }
    return pal;
}

// Unpacks into one run of unpadded rows in file order. Packets may cross row ends, since only the
// total is counted. Needs a depth of at least 8 bits.
bool TGAUnpackRLE(const TargaHeader& t, const std::vector<std::uint8_t>& b, std::vector<std::uint8_t>& out) {
    const std::size_t pixelBytes = t.pixelDepth / 8;
    const std::size_t total = static_cast<std::size_t>(t.width) * t.height * pixelBytes;
    std::size_t at = static_cast<std::size_t>(TGADataOffset(t));
    // A packet holds at most 128 pixels in 1 + pixelBytes bytes: a file too
    // short for the pixels its header claims is refused before the picture's
    // memory is taken.
    const std::size_t pixels = static_cast<std::size_t>(t.width) * t.height;
    // For 640 x 480 at 24 bits this is 2400 packets of 4 bytes, 9600 bytes in all.
    const std::size_t fewestBytes = (pixels + 127) / 128 * (1 + pixelBytes);
    if (at > b.size() || b.size() - at < fewestBytes) return false;
    // Grown packet by packet: no pass of zeros before the packets' bytes.
    out.clear();
    out.reserve(total);
    while (out.size() < total) {
        if (at >= b.size()) return false;
        const std::uint8_t h = b[at++];
        // The low seven bits hold the count less one: 0x83 repeats the one pixel that follows 4
        // times, 0x03 is followed by 4 separate pixels.
        const std::size_t n = (h & 0x7F) + 1u;
        if (h & 0x80) {
            if (at + pixelBytes > b.size()) return false;
            for (std::size_t i = 0; i < n && out.size() < total; ++i)
                out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                           b.begin() + static_cast<std::ptrdiff_t>(at + pixelBytes));
            at += pixelBytes;
        } else {
            const std::size_t bytes = n * pixelBytes;
            if (at + bytes > b.size()) return false;
            // A packet that runs past the last pixel is cut there.
            const std::size_t take = std::min(bytes, total - out.size());
            out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + take));
            at += bytes;
        }
    }
    return true;
}

bool TGAToBMPStream(TMemoryStream& source, TMemoryStream& destination) {
    const std::vector<std::uint8_t>& b = source.Bytes();
    TargaHeader t;
    if (!ReadTargaHeader(b, t) || !TargaHeaderSupported(t)) return false;
    const std::int64_t dataOffset = TGADataOffset(t);
    const std::int64_t srcRow = TGARowBytes(t);
    const std::int64_t imageBytes = srcRow * t.height;

    std::vector<std::uint8_t> unpacked;
    // Points either into unpacked or into the source bytes, so neither may change until the last
    // row is written.
    const std::uint8_t* pixels = nullptr;
    if (t.imageType >= 9) {
        if (!TGAUnpackRLE(t, b, unpacked)) return false;
        pixels = unpacked.data();
    } else {
        // A file that ends before its last pixel row is refused.
        if (dataOffset + imageBytes > static_cast<std::int64_t>(b.size())) return false;
        pixels = b.data() + dataOffset;
    }

    const std::vector<RgbQuad> palette = TGAPalette(t, b);
    const std::int64_t dstRow = RowBytes(t.width, t.pixelDepth);
    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(4 * palette.size());

    // Every refusal lies above this line, so a file that is turned down leaves the destination as
    // it was.
    destination.Clear();
    BitmapFileHeader fh;
    // 14 bytes of file header and 40 of info header come first. With 256 palette entries the
    // pixels start at 54 + 1024 = 1078.
    fh.bfOffBits = 54 + paletteBytes;
    fh.bfSize = static_cast<std::uint32_t>(54 + paletteBytes + dstRow * t.height);
    fh.Write(destination);
    BitmapInfoHeader ih;
    ih.biWidth = t.width;
    ih.biHeight = t.height;
    // The depth carries over unchanged because Targa and DIB pixels share the same byte order,
    // blue first, so rows are copied without converting colours.
    ih.biBitCount = t.pixelDepth;
    ih.biClrUsed = static_cast<std::uint32_t>(palette.size());
    ih.Write(destination);
    for (const RgbQuad& q : palette) {
        const std::uint8_t e[4] = {q.rgbBlue, q.rgbGreen, q.rgbRed, 0};
        destination.WriteBuffer(e, 4);
    }

    // Descriptor bit 0x20 means the top row is stored first, which calls for reading the rows
    // backwards: with 100 rows, output row 0 comes from source row 99. Bit 0x10 means each row
    // runs from right to left.
    const bool topFirst = (t.descriptor & 0x20) != 0;
    const bool rightToLeft = (t.descriptor & 0x10) != 0 && t.pixelDepth >= 8;
    const std::size_t pixelBytes = t.pixelDepth / 8;
    // Zeroed once and reused: each pass overwrites only the pixel bytes at the front, so the
    // padding at the end stays zero.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(dstRow), 0);
    for (std::int64_t y = 0; y < t.height; ++y) {
        // The DIB is bottom-up: its first row is the picture's bottom row.
        const std::int64_t src = topFirst ? t.height - 1 - y : y;
        const std::uint8_t* in = pixels + src * srcRow;
        if (rightToLeft) {
            for (std::int64_t x = 0; x < t.width; ++x) {
                std::memcpy(row.data() + x * pixelBytes, in + (t.width - 1 - x) * pixelBytes, pixelBytes);
            }
        } else {
            std::memcpy(row.data(), in, static_cast<std::size_t>(srcRow));
        }
        destination.WriteBuffer(row.data(), row.size());
    }
    // Rewound so that LoadTGAFile can hand the stream straight to the BMP reader.
    destination.SetPosition(0);
    return true;
}

// The record is emptied first, so a failed load does not leave the previous picture in it. The BMP
// is built in a separate stream, as ReadBMPStream may not read from the record's own memory.
bool LoadTGAFile(const std::string& fileName, TDIBRecord& dib) {
    dib.Drop();
    TMemoryStream source;
    source.LoadFromFile(fileName);
    TMemoryStream destination;
    if (!TGAToBMPStream(source, destination)) return false;
    return ReadBMPStream(destination, dib);
}

}  // namespace suite
