#pragma once
// The frame builder's in-memory image: one device-independent bitmap held as
// an info block (40-byte header and palette) and a block of pixel rows, bottom
// row first, each row padded to 4 bytes. Plus the BMP reader and writer and
// the Targa reader, which turns a Targa file into a BMP in memory first.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/LargeBlocks.h"
#include "platform/base/Stream.h"
#include "platform/raster/DibTypes.h"

namespace suite {

// The memory of a record's pixels. It is not cleared when it is sized: who
// sizes it writes every byte the record will hold, padding included. A
// record keeps it from one picture to the next, so a build loading frame
// after frame into one record reads each into memory that is already there.
using TPixelBlock = std::vector<std::uint8_t, UnfilledBlockAllocator<std::uint8_t>>;

// One DIB. Either owns its two blocks (filled by the readers or by
// DIBFromPixels/Allocate) or points into a packed DIB that somebody else owns
// (DIBFromPacked). Move-only: copying a frame is always explicit (CopyDIB).
class TDIBRecord {
public:
    TDIBRecord() = default;
    TDIBRecord(TDIBRecord&& other) noexcept;
    TDIBRecord& operator=(TDIBRecord&& other) noexcept;
    TDIBRecord(const TDIBRecord&) = delete;
    TDIBRecord& operator=(const TDIBRecord&) = delete;

    std::uint8_t* Info() const { return info_; }
    std::uint8_t* Bits() const { return bits_; }
    std::int32_t InfoSize() const { return infoSize_; }
    std::int32_t BitsSize() const { return bitsSize_; }
    bool Empty() const { return info_ == nullptr && bits_ == nullptr; }
    bool OwnsBlocks() const { return !infoStore_.empty() || !bitsStore_.empty(); }

    // The header in the info block, decoded; an empty record gives a zero
    // header. SetHeader writes it back (the block must exist).
    BitmapInfoHeader Header() const;
    void SetHeader(const BitmapInfoHeader& h);
    // Palette entries held in the info block: (InfoSize - 40) / 4.
    std::uint32_t PaletteCapacity() const;
    RgbQuad PaletteEntry(std::uint32_t i) const;
    void SetPaletteEntry(std::uint32_t i, const RgbQuad& q);
    std::vector<RgbQuad> Palette() const;

    // Makes the record own two zeroed blocks of these sizes.
    void Allocate(std::int32_t infoSize, std::int32_t bitsSize);
    // Makes the record own a zeroed info block of this size; the pixels stay.
    void AllocateInfo(std::int32_t infoSize);
    // Makes the record own a pixel block of this size and returns it. The
    // memory the record already owns is reused and nothing is cleared: the
    // caller writes every byte.
    std::uint8_t* SizeBits(std::int32_t bitsSize);
    // The same for a block of raw bytes that holds the pixels somewhere
    // (a whole file read into it); PlaceBits then says where.
    std::uint8_t* SizeBlock(std::size_t bytes);
    // The pixels are the bitsSize bytes at offset in the block SizeBlock
    // gave; false (nothing changed) when they do not fit in it.
    bool PlaceBits(std::size_t offset, std::int32_t bitsSize);
    // Empties the record; the memory it owns stays with it for the next
    // picture.
    void Drop();
    // Makes the record point into blocks it does not own.
    void PointInto(std::uint8_t* info, std::int32_t infoSize, std::uint8_t* bits, std::int32_t bitsSize);

    friend void FreeDIB(TDIBRecord& dib);
    friend void ClearDIB(TDIBRecord& dib);

private:
    void Reset();

    std::uint8_t* info_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    std::int32_t infoSize_ = 0;
    std::int32_t bitsSize_ = 0;
    std::vector<std::uint8_t> infoStore_;
    TPixelBlock bitsStore_;
};

// Little-endian header access on a raw info block (at least 40 bytes).
BitmapInfoHeader DecodeInfoHeader(const std::uint8_t* block);
void EncodeInfoHeader(const BitmapInfoHeader& h, std::uint8_t* block);

// Palette entries for a bit count: 2^bits up to 15 bits, else 0.
std::uint32_t ColorCount(int bits);
// Bytes of a DIB row of this width and bit count, padded to 4 bytes.
std::int64_t RowBytes(std::int64_t width, int bits);
// Bytes of a padded row of n bits.
std::int64_t WidthBytes(std::int64_t n);

// Releases what the record owns and empties it.
void FreeDIB(TDIBRecord& dib);
// Empties the record without freeing: for records that point into a packed DIB.
void ClearDIB(TDIBRecord& dib);
// A deep copy that owns its blocks.
TDIBRecord CopyDIB(const TDIBRecord& dib);

// Points the record into a packed DIB (header, palette, pixels in one block
// of packedSize bytes). A header count of 0 palette entries on a palette
// depth is written into the packed block as the full count. False for a nil
// block or one too short for what its header says.
bool DIBFromPacked(TDIBRecord& dib, std::uint8_t* packed, std::size_t packedSize);

// The BMP reader. Accepts the Windows headers of 40, 52, 56, 108 and 124
// bytes, the OS/2 headers of 12 and 64 bytes, top-down rows, RLE4 and RLE8,
// and bit fields in the 5-5-5, 5-6-5 and 8-8-8 layouts; the record always
// comes out with a 40-byte header, bottom-up rows and a plain palette.
// False (and the record empty) for a file it cannot take or whose sizes run
// past its data. The memory the record owns is reused (so the bytes read must
// not lie in it).
bool ReadBMPStream(TMemoryStream& stream, TDIBRecord& dib);
bool ReadBMPBytes(const std::uint8_t* file, std::size_t size, TDIBRecord& dib);
// Loads a file and reads it as a BMP. A file that cannot be opened throws
// (the record is then empty). The file is read into the record's own pixel
// memory, and plain rows stay where they were read.
bool LoadBMPFile(const std::string& fileName, TDIBRecord& dib);
// Writes a BMP file: file header, info block, pixels. False for an empty
// record; file system errors throw.
bool SaveBMPFile(const std::string& fileName, const TDIBRecord& dib);
// The same bytes into a stream.
bool WriteBMPStream(TStream& stream, const TDIBRecord& dib);

// The Targa reader: types 1, 2, 3 and their run-length forms 9, 10, 11.
bool LoadTGAFile(const std::string& fileName, TDIBRecord& dib);
// Converts Targa bytes into a BMP in the destination stream.
bool TGAToBMPStream(TMemoryStream& source, TMemoryStream& destination);

}  // namespace suite
