/*
 * Moves the two bitmap headers between a stream and their structs one field at a time, so padding
 * the compiler puts between members never enters the record. Each Read takes the fields in exactly
 * the order its Write puts them, so the two must change together.
 */
#include "platform/raster/DibTypes.h"

namespace suite {

void BitmapFileHeader::Read(TStream& s) {
    bfType = s.ReadU16();
    bfSize = s.ReadU32();
    bfReserved1 = s.ReadU16();
    bfReserved2 = s.ReadU16();
    bfOffBits = s.ReadU32();
}

void BitmapFileHeader::Write(TStream& s) const {
    s.WriteU16(bfType);
    s.WriteU32(bfSize);
    s.WriteU16(bfReserved1);
    s.WriteU16(bfReserved2);
    s.WriteU32(bfOffBits);
}

void BitmapInfoHeader::Read(TStream& s) {
    biSize = s.ReadU32();
    biWidth = s.ReadI32();
    biHeight = s.ReadI32();
    biPlanes = s.ReadU16();
    biBitCount = s.ReadU16();
    biCompression = s.ReadU32();
    biSizeImage = s.ReadU32();
    biXPelsPerMeter = s.ReadI32();
    biYPelsPerMeter = s.ReadI32();
    biClrUsed = s.ReadU32();
    biClrImportant = s.ReadU32();
}

void BitmapInfoHeader::Write(TStream& s) const {
    s.WriteU32(biSize);
    s.WriteI32(biWidth);
    s.WriteI32(biHeight);
    s.WriteU16(biPlanes);
    s.WriteU16(biBitCount);
    s.WriteU32(biCompression);
    s.WriteU32(biSizeImage);
    s.WriteI32(biXPelsPerMeter);
    s.WriteI32(biYPelsPerMeter);
    s.WriteU32(biClrUsed);
    s.WriteU32(biClrImportant);
}

// A non-zero biClrUsed wins at every depth, so even a 24-bit header can report entries. With 0
// there, 4 bits give 1 << 4 = 16.
std::uint32_t DibPaletteEntries(const BitmapInfoHeader& h) {
    if (h.biClrUsed != 0) return h.biClrUsed;
    if (h.biBitCount >= 1 && h.biBitCount <= 8) return 1u << h.biBitCount;
    return 0;
}

}  // namespace suite
