/*
 * Decodes BMP pictures row by row, giving one palette index per byte for depths up to 8 and three
 * bytes per pixel above that. ReadHeader validates the header, loads the palette and picks the
 * reader_ for the pixel layout. BeginDecode then sizes the buffers and seeks to the pixels, which
 * has to happen before DecodeRows pulls rows through ReadFileRow. EndDecode releases the buffers
 * but keeps what the header gave.
 */
#include "shellext/imaging/BmpDecoder.h"

#include <algorithm>
#include <cstring>

#include "shellext/imaging/PixelHelpers.h"

namespace suite {

namespace {

// Assembles little-endian bytes: 10 27 00 00 gives 0x2710. The top byte is widened first, since
// shifting 0x80 or more by 24 would overflow an int.
std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint32_t kCompressedBufferSize = 65000;

}  // namespace

bool BmpDecoder::ReadHeader() {
    std::uint8_t fileHeader[14];
    std::uint8_t info[40];
    // All 40 info bytes are read even for the 12-byte header, so a source shorter than 54 bytes is
    // refused.
    if (!Read(fileHeader, 14) || !Read(info, 40)) return SetStatus(kStatusNotThisFormat);
    if (!((fileHeader[0] == 'B' && fileHeader[1] == 'M') || (fileHeader[0] == 'M' && fileHeader[1] == 'B')))
        return SetStatus(kStatusNotThisFormat);
    pixelOffset_ = U32(fileHeader + 10);
    headerSize_ = U32(info);
    std::int64_t storedWidth = 0, storedHeight = 0;
    std::uint32_t compression = 0, coloursUsed = 0;
    // The short header has unsigned 16-bit sizes, so its rows are never top-down, and its palette
    // entries have three bytes.
    if (headerSize_ == 12) {
        storedWidth = U16(info + 4);
        storedHeight = U16(info + 6);
        storedBits_ = U16(info + 10);
        threeBytePalette_ = true;
    } else if (headerSize_ == 40 || headerSize_ == 64) {
        storedWidth = static_cast<std::int32_t>(U32(info + 4));
        // The signed cast keeps a negative height, which marks rows stored from the top down.
        storedHeight = static_cast<std::int32_t>(U32(info + 8));
        storedBits_ = U16(info + 14);
        compression = U32(info + 16);
        coloursUsed = U32(info + 32);
        threeBytePalette_ = headerSize_ == 64;
    } else {
        return SetStatus(kStatusNotThisFormat);
    }
    const int b = storedBits_;
    if (b != 1 && b != 4 && b != 8 && b != 15 && b != 16 && b != 24 && b != 32) return SetStatus(kStatusNotThisFormat);
    if (compression > 2) return SetStatus(kStatusNotThisFormat);
    // A width that does not fit 16 bits is no bitmap this decoder can show.
    if (storedWidth < 1 || storedWidth > 32767 || storedHeight == 0) return SetStatus(kStatusNotThisFormat);
    type_ = kImageBmp;
    width_ = static_cast<int>(storedWidth);
    topDown_ = storedHeight < 0;
    // Done in 64 bits, so -2147483648 can be negated; the result is then capped to fit an int.
    storedHeight = storedHeight < 0 ? -storedHeight : storedHeight;
    height_ = static_cast<int>(std::min<std::int64_t>(storedHeight, INT32_MAX));
    grey_ = false;
    bits_ = b;
    // Only the depth tells RLE4 from RLE8; either compression value counts for both. At other
    // depths the value is ignored.
    compressed_ = (b == 4 || b == 8) && (compression == 1 || compression == 2);
    // Zero colours used means the full palette, 16 entries at 4 bits. The cap of 256 keeps the
    // read below within raw.
    if (b <= 8) colourCount_ = coloursUsed != 0 ? static_cast<int>(std::min<std::uint32_t>(coloursUsed, 256)) : 1 << b;
    else colourCount_ = 0;
    rowWidth_ = width_;
    rowDepth_ = b <= 8 ? 8 : 24;
    switch (b) {
    case 1: reader_ = Reader::Unpack1; break;
    case 4: reader_ = compressed_ ? Reader::Rle4 : Reader::Unpack4; break;
    case 8: reader_ = compressed_ ? Reader::Rle8 : Reader::InPlace; break;
    case 15:
    case 16: reader_ = Reader::Rgb555; break;
    case 24: reader_ = Reader::InPlace; break;
    default: reader_ = Reader::Rgb32; break;
    }
    // Goes back to where the palette starts, since the reads above may have passed it: byte 26 for
    // the 12-byte header, 54 for 40 and 78 for 64.
    if (!Seek(static_cast<std::int32_t>(14 + headerSize_), 0)) return SetStatus(kStatusNotThisFormat);
    if (b <= 8) {
        const int entry = threeBytePalette_ ? 3 : 4;
        std::uint8_t raw[256 * 4];
        if (!Read(raw, colourCount_ * entry)) return SetStatus(kStatusShortRead);
        for (int i = 0; i < colourCount_; ++i) {
            // Entries are stored blue first in the file and red first in filePalette_.
            filePalette_[3 * static_cast<std::size_t>(i)] = raw[i * entry + 2];
            filePalette_[3 * static_cast<std::size_t>(i) + 1] = raw[i * entry + 1];
            filePalette_[3 * static_cast<std::size_t>(i) + 2] = raw[i * entry];
        }
    }
    return SetStatus(kStatusOk);
}

bool BmpDecoder::SourceCanHoldPicture() {
    if (compressed_) return true;  // a run-length picture may end early on purpose
    const std::uint64_t fileBits = bits_ == 15 ? 16 : static_cast<std::uint64_t>(bits_);
    // Rows are padded to 4 bytes: 5 pixels at 24 bits take 15 bytes and a stride of 16.
    const std::uint64_t stride = ((fileBits * static_cast<std::uint64_t>(width_) + 7) / 8 + 3) & ~std::uint64_t{3};
    const std::uint64_t lastRow = (fileBits * static_cast<std::uint64_t>(width_) + 7) / 8;
    // The last row counts without its padding, so a file that leaves that out still passes. Three
    // such rows need 2 * 16 + 15 = 47 bytes after the pixel offset.
    const std::uint64_t need = pixelOffset_ + stride * static_cast<std::uint64_t>(height_ - 1) + lastRow;
    const std::int64_t length = SourceLength();
    // A negative length cannot be compared and is accepted, as is any picture needing no more than
    // kSmallPictureBytes.
    return length < 0 || need <= kSmallPictureBytes || need <= static_cast<std::uint64_t>(length);
}

bool BmpDecoder::BeginDecode() {
    const int fileBits = bits_ == 15 ? 16 : bits_;
    stride_ = static_cast<std::uint32_t>(((static_cast<std::uint64_t>(fileBits) * width_ + 7) / 8 + 3) & ~std::uint64_t{3});
    std::size_t size = kCompressedBufferSize;
    // The buffer holds whole rows: a stride of 16 gives 64992 bytes. A row longer than the usual
    // buffer gets one of its own size. The stride is at least 4, so the division is defined.
    if (!compressed_) size = stride_ > kCompressedBufferSize ? stride_ : kCompressedBufferSize / stride_ * stride_;
    input_.Allocate(size);
    // Cleared once, so pixels an RLE row does not reach are index 0.
    rowBuffer_.assign(static_cast<std::size_t>(width_) * 4 + 256, 0);
    StartRowPicking();
    // Cleared so that an earlier decode which met the end marker does not blank this one.
    endOfBitmap_ = false;
    rowWidth_ = width_;
    rowCount_ = height_;
    if (!Seek(static_cast<std::int32_t>(std::min<std::uint32_t>(pixelOffset_, INT32_MAX)), 0)) return SetStatus(kStatusSetupFailed);
    return SetStatus(kStatusOk);
}

// Returns the row as Take gave it or unpacked into rowBuffer_, which the next call overwrites, so
// a row must be used before another is read. Null means the row could not be read.
const std::uint8_t* BmpDecoder::ReadFileRow() {
    // Run-length rows have no fixed stride, so they are read byte by byte instead.
    if (reader_ == Reader::Rle8 || reader_ == Reader::Rle4) return ReadRleRow(reader_ == Reader::Rle4);
    const int fileBits = bits_ == 15 ? 16 : bits_;
    const std::size_t pixelBytes = (static_cast<std::size_t>(fileBits) * static_cast<std::size_t>(width_) + 7) / 8;
    const std::uint8_t* row = input_.Take(*this, stride_, pixelBytes);
    if (row == nullptr) return nullptr;
    std::uint8_t* out = rowBuffer_.data();
    switch (reader_) {
    case Reader::InPlace: return row;
    case Reader::Unpack1: UnpackBits1(row, out, width_); return out;
    case Reader::Unpack4: UnpackBits4(row, out, width_); return out;
    case Reader::Rgb555: Rgb555ToRgb24(row, out, width_); return out;
    case Reader::Rgb32:
        for (int x = 0; x < width_; ++x) {
            // The fourth byte of each pixel is dropped.
            out[3 * x] = row[4 * x];
            out[3 * x + 1] = row[4 * x + 1];
            out[3 * x + 2] = row[4 * x + 2];
        }
        return out;
    default: return nullptr;
    }
}

// One row of RLE8 or RLE4 data (nibbles): runs and literals, with the
// escapes for end of row and end of bitmap; a delta is refused.
const std::uint8_t* BmpDecoder::ReadRleRow(bool nibbles) {
    std::uint8_t* out = rowBuffer_.data();
    // Pixels the row's data does not reach stay at index 0.
    std::memset(out, 0, static_cast<std::size_t>(width_));
    if (endOfBitmap_) return out;
    int x = 0;
    for (;;) {
        const int count = input_.NextByte(*this);
        const int value = input_.NextByte(*this);
        if (count < 0 || value < 0) return nullptr;
        if (count > 0) {
            if (nibbles) {
                // A run alternates the two nibbles: count 5 with value 0x12 gives 1 2 1 2 1.
                // Pixels past the width are dropped here, whereas an RLE8 run that is too long
                // fails the row.
                for (int i = 0; i < count; ++i, ++x)
                    if (x < width_) out[x] = static_cast<std::uint8_t>((i & 1) ? (value & 0x0F) : (value >> 4));
            } else {
                if (x + count > width_) return nullptr;
                std::memset(out + x, value, static_cast<std::size_t>(count));
                x += count;
            }
        } else if (value == 0) {
            // The pair 0, 0 ends the row, even one that is not full.
            return out;
        } else if (value == 1) {
            // The pair 0, 1 ends the picture; later calls return cleared rows without reading
            // input.
            endOfBitmap_ = true;
            return out;
        } else if (value == 2) {
            return nullptr;
        } else if (nibbles) {
            // A literal of 5 pixels takes 3 bytes plus one of padding; one of 3 pixels takes 2
            // bytes and no padding.
            int byte = 0;
            for (int i = 0; i < value; ++i, ++x) {
                if ((i & 1) == 0 && (byte = input_.NextByte(*this)) < 0) return nullptr;
                if (x < width_) out[x] = static_cast<std::uint8_t>((i & 1) ? (byte & 0x0F) : (byte >> 4));
            }
            // Literal data is padded to an even number of bytes.
            if ((((value + 1) / 2) & 1) && input_.NextByte(*this) < 0) return nullptr;
        } else {
            if (x + value > width_) return nullptr;
            for (int i = 0; i < value; ++i) {
                int v = input_.NextByte(*this);
                if (v < 0) return nullptr;
                out[x++] = static_cast<std::uint8_t>(v);
            }
            // An odd literal count is followed by a padding byte, which must be consumed or the
            // next pair would be read out of step.
            if ((value & 1) && input_.NextByte(*this) < 0) return nullptr;
        }
    }
}

// Rows are handed over in file order, bottom row first unless topDown_ is set.
bool BmpDecoder::DecodeRows(int n, int* rectCount, ImageRect* rects) {
    // Run-length rows follow one another, so a row passed over is still read.
    return DeliverPickedRows(n, rectCount, rects, topDown_, [this](bool) {
        const std::uint8_t* row = ReadFileRow();
        // After the end of the bitmap every row is the same cleared row.
        restOfRowsAlike_ = endOfBitmap_;
        return row;
    });
}

bool BmpDecoder::EndDecode() {
    input_.Free();
    rowBuffer_.clear();
    // clear alone keeps the capacity, so this asks for the memory to be given back.
    rowBuffer_.shrink_to_fit();
    StartRowPicking();
    return SetStatus(kStatusOk);
}

}  // namespace suite
