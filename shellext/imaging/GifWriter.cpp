/*
 * Codes the rows of an 8-bit bitmap into GIF data in one continuous LZW stream. WriteHeader writes
 * the tables and starts the encoder, WriteRows may then be called in portions because the pending
 * string in prefix_ carries over from row to row, and WriteTrailer emits what is pending and ends
 * the file. EncodePixel looks for longer strings, EmitCode packs their codes into bits, and
 * FlushPacket writes the bytes as length-prefixed sub-blocks.
 */
#include "shellext/imaging/GifWriter.h"

#include <vector>

namespace suite {

namespace {
constexpr int kMaxCodes = 4096;
}

bool GifWriter::WriteHeader() {
    if (bitsPerPixel_ != 8) return SetStatus(kStatusNotThisFormat);
    if (width_ > 0xFFFF || height_ > 0xFFFF) return SetStatus(kStatusNotThisFormat);
    int tableBits = 1;
    while ((1 << tableBits) < colourCount_) ++tableBits;
    // A table of 100 colours takes 7 bits, 128 entries with 28 of them black. Two colours need 1
    // bit in the table, but GIF codes start from a size of at least 2.
    codeSize_ = tableBits < 2 ? 2 : tableBits;
    std::vector<std::uint8_t> h;
    const char* signature = "GIF87a";
    h.insert(h.end(), signature, signature + 6);
    auto put16 = [&h](int v) {
        h.push_back(static_cast<std::uint8_t>(v & 0xFF));
        h.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    put16(width_);
    put16(height_);
    h.push_back(static_cast<std::uint8_t>(0x80 | ((tableBits - 1) << 4) | (tableBits - 1)));
    h.push_back(0);
    h.push_back(0);
    for (int i = 0; i < (1 << tableBits); ++i) {
        if (i < colourCount_) {
            const RgbQuad& q = colourTable_[static_cast<std::size_t>(i)];
            h.push_back(q.rgbRed);
            h.push_back(q.rgbGreen);
            h.push_back(q.rgbBlue);
        } else {
            h.insert(h.end(), 3, 0);
        }
    }
    h.push_back(',');
    put16(0);
    put16(0);
    put16(width_);
    put16(height_);
    h.push_back(0);
    h.push_back(static_cast<std::uint8_t>(codeSize_));
    if (!Write(h.data(), h.size())) return false;
    StartEncoder();
    return EmitCode(clearCode_);
}

// Code 0 marks a free slot, which works because stored codes start at clearCode_ + 2.
void GifWriter::ClearTables() {
    codes_.fill(0);
    keys_.fill(0);
}

void GifWriter::StartEncoder() {
    clearCode_ = 1 << codeSize_;
    endCode_ = clearCode_ + 1;
    nextFree_ = clearCode_ + 2;
    nBits_ = codeSize_ + 1;
    maxCode_ = (1 << nBits_) - 1;
    bitBuffer_ = 0;
    bitCount_ = 0;
    packetLength_ = 0;
    havePixel_ = false;
    ClearTables();
}

bool GifWriter::FlushPacket() {
    if (packetLength_ == 0) return true;
    std::uint8_t length = static_cast<std::uint8_t>(packetLength_);
    packetLength_ = 0;
    return Write(&length, 1) && Write(packet_.data(), length);
}

bool GifWriter::EmitCode(int code) {
    bitBuffer_ |= static_cast<std::uint32_t>(code) << bitCount_;
    bitCount_ += nBits_;
    while (bitCount_ >= 8) {
        packet_[static_cast<std::size_t>(packetLength_++)] = static_cast<std::uint8_t>(bitBuffer_ & 0xFF);
        bitBuffer_ >>= 8;
        bitCount_ -= 8;
        if (packetLength_ == 255 && !FlushPacket()) return false;
    }
    // The test runs before the caller adds its entry, which keeps the width in step with a decoder
    // that is one entry behind. From a code size of 2, the third code after the clear code is the
    // last of 3 bits. At 12 bits the limit is 4096, which nextFree_ never exceeds.
    if (nextFree_ > maxCode_) {
        ++nBits_;
        maxCode_ = nBits_ == 12 ? kMaxCodes : (1 << nBits_) - 1;
    }
    return true;
}

bool GifWriter::EncodePixel(std::uint8_t k) {
    if (!havePixel_) {
        prefix_ = k;
        havePixel_ = true;
        return true;
    }
    const std::uint32_t key = (static_cast<std::uint32_t>(prefix_) << 8) | k;
    int h = (k << 4) + prefix_;
    // The sum is at most 255 * 16 + 4095 = 8175, so one subtraction brings it into the table.
    if (h >= kHashSize) h -= kHashSize;
    auto slot = [](int i) { return static_cast<std::size_t>(i); };
    if (codes_[slot(h)] != 0) {
        if (keys_[slot(h)] == key) {
            prefix_ = codes_[slot(h)];
            return true;
        }
        // The step is fixed for a start slot and 5003 is prime, so the probe reaches every slot.
        // At most 4090 strings are stored, so it finds either the key or a free slot.
        const int d = h == 0 ? 1 : kHashSize - h;
        for (;;) {
            h -= d;
            if (h < 0) h += kHashSize;
            if (codes_[slot(h)] == 0) break;
            if (keys_[slot(h)] == key) {
                prefix_ = codes_[slot(h)];
                return true;
            }
        }
    }
    if (!EmitCode(prefix_)) return false;
    if (nextFree_ < kMaxCodes) {
        codes_[slot(h)] = static_cast<std::uint16_t>(nextFree_++);
        keys_[slot(h)] = key;
    } else {
        ClearTables();
        nextFree_ = clearCode_ + 2;
        // The clear code still goes out at the old width, since the reader changes its width only
        // after seeing it.
        if (!EmitCode(clearCode_)) return false;
        nBits_ = codeSize_ + 1;
        maxCode_ = (1 << nBits_) - 1;
    }
    prefix_ = k;
    return true;
}

bool GifWriter::WriteRows(int n) {
    for (int i = 0; i < n && RowsLeft() > 0; ++i) {
        const std::uint8_t* row = Line(rowsWritten_);
        for (int x = 0; x < width_; ++x)
            if (!EncodePixel(row[x])) return false;
        ++rowsWritten_;
    }
    return SetStatus(kStatusOk);
}

bool GifWriter::WriteTrailer() {
    if (havePixel_ && !EmitCode(prefix_)) return false;
    if (!EmitCode(endCode_)) return false;
    // The last bits are filled up with zeros to a whole byte.
    if (bitCount_ > 0) {
        packet_[static_cast<std::size_t>(packetLength_++)] = static_cast<std::uint8_t>(bitBuffer_ & 0xFF);
        bitBuffer_ = 0;
        bitCount_ = 0;
        if (packetLength_ == 255 && !FlushPacket()) return false;
    }
    if (!FlushPacket()) return false;
    // The zero is the empty sub-block that ends the image data.
    const std::uint8_t tail[2] = {0, ';'};
    if (!Write(tail, 2)) return false;
    return SetStatus(kStatusOk);
}

}  // namespace suite
