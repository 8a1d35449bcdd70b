/*
 * Writes a fixed 128-byte header, then each row as byte runs, then a 769-byte palette block.
 * WriteHeader also sizes encoded_, so it must run before WriteRows, which encodes every row into
 * that one buffer. The padding that EncodeRow adds for odd widths has to agree with the bytes per
 * line given in the header.
 */
#include "shellext/imaging/PcxWriter.h"

#include <array>

namespace suite {

namespace {
void PutU16(std::uint8_t* p, int v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
}  // namespace

std::size_t PcxWriter::EncodeRow(const std::uint8_t* row, std::size_t count, bool padOdd, std::uint8_t* out) {
    std::size_t o = 0;
    std::size_t i = 0;
    while (i < count) {
        const std::uint8_t v = row[i];
        // Six bits hold the length, so a run ends at 63 and a longer one is split. Three bytes of
        // 7 become 0xC3 0x07.
        std::size_t run = 1;
        while (i + run < count && run < 63 && row[i + run] == v) ++run;
        if (run > 1) {
            out[o++] = static_cast<std::uint8_t>(0xC0 | run);
            out[o++] = v;
        } else if (v >= 0xC0) {
            // A lone byte of 0xC0 or more would be read as a run length, so it is written as a run
            // of one: 200 becomes 0xC1 0xC8.
            out[o++] = 0xC1;
            out[o++] = v;
        } else {
            out[o++] = v;
        }
        i += run;
    }
    if (padOdd) out[o++] = 0;
    return o;
}

bool PcxWriter::WriteHeader() {
    if (bitsPerPixel_ != 8 && bitsPerPixel_ != 24) return SetStatus(kStatusNotThisFormat);
    if (width_ > 0xFFFF || height_ > 0xFFFF) return SetStatus(kStatusNotThisFormat);
    std::array<std::uint8_t, 128> h{};
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = static_cast<std::uint8_t>(bitsPerPixel_);
    PutU16(&h[4], 0);
    PutU16(&h[6], 0);
    PutU16(&h[8], width_ - 1);
    PutU16(&h[10], height_ - 1);
    PutU16(&h[12], width_);
    PutU16(&h[14], height_);
    h[64] = 1;
    h[65] = 1;
    // Rounds the row up to an even byte count: a width of 5 gives 6 at 8 bits and 16 at 24 bits,
    // while a width of 4 at 24 bits stays at 12.
    PutU16(&h[66], ((bitsPerPixel_ * width_) / 8 + 1) & ~1);
    PutU16(&h[68], 1);
    // The worst case is three bytes per pixel, each taking two bytes encoded, plus the padding
    // byte.
    encoded_.assign(static_cast<std::size_t>(width_) * 6 + 6, 0);
    return Write(h.data(), h.size());
}

bool PcxWriter::WriteRows(int n) {
    const std::size_t count = static_cast<std::size_t>(bitsPerPixel_ / 8) * static_cast<std::size_t>(width_);
    for (int i = 0; i < n && RowsLeft() > 0; ++i) {
        const std::size_t len = EncodeRow(Line(rowsWritten_), count, (width_ & 1) != 0, encoded_.data());
        if (!Write(encoded_.data(), len)) return false;
        ++rowsWritten_;
    }
    return SetStatus(kStatusOk);
}

bool PcxWriter::WriteTrailer() {
    std::array<std::uint8_t, 769> t{};
    // PcxDecoder looks for this marker 769 bytes before the end, so nothing may be written after
    // this block.
    t[0] = 0x0C;
    for (int i = 0; i < colourCount_ && i < 256; ++i) {
        const RgbQuad& q = colourTable_[static_cast<std::size_t>(i)];
        t[static_cast<std::size_t>(1 + i * 3)] = q.rgbRed;
        t[static_cast<std::size_t>(2 + i * 3)] = q.rgbGreen;
        t[static_cast<std::size_t>(3 + i * 3)] = q.rgbBlue;
    }
    if (!Write(t.data(), t.size())) return false;
    return SetStatus(kStatusOk);
}

}  // namespace suite
