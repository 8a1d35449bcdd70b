/*
 * Turns run-length encoded scan lines into rows of the depth that ReadHeader settles on: 1, 8 or
 * 24 bits. ReadHeader checks the plane layout, loads or makes the palette and leaves the file
 * position at the first scan line, where BeginDecode's buffered input starts. DecodeRows hands the
 * base a callback that runs once per scan line: ScanLine expands the line, and ScanLineToRow
 * converts it only if the row is kept. The lines have no index, so they must be decoded strictly
 * in order, skipped ones included.
 */
#include "shellext/imaging/PcxDecoder.h"

#include <algorithm>
#include <cstring>

#include "shellext/imaging/PixelHelpers.h"

namespace suite {

namespace {
constexpr std::size_t kInputSize = 60000;
int U16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
}  // namespace

bool PcxDecoder::ReadHeader() {
    std::uint8_t h[128];
    if (!Read(h, 128) || h[0] != 10) return SetStatus(kStatusNotThisFormat);
    version_ = h[1];
    bitsPerPlane_ = h[3];
    planes_ = h[65];
    bytesPerLine_ = U16(h + 66);
    const int bits = planes_ * bitsPerPlane_;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24) return SetStatus(kStatusNotThisFormat);
    type_ = kImagePcx;
    // The header stores inclusive edges, so 0 to 639 gives a width of 640.
    width_ = U16(h + 8) - U16(h + 4) + 1;
    height_ = U16(h + 10) - U16(h + 6) + 1;
    bits_ = bits;
    grey_ = U16(h + 68) == 2;
    // Each plane's line must hold the pixels of a row.
    const int pixelBits = bitsPerPlane_ == 15 ? 16 : bitsPerPlane_;
    // ScanLineToRow reads width_ pixels from each plane without a further check, so a shorter line
    // would make it read beyond its plane. A 1-bit row of 640 pixels needs at least 80 bytes per
    // line.
    if (width_ > 0 && static_cast<std::int64_t>(bytesPerLine_) * 8 < static_cast<std::int64_t>(width_) * pixelBits)
        return SetStatus(kStatusNotThisFormat);
    if (bits > 8) {
        colourCount_ = 0;
        rowDepth_ = 24;
    } else {
        colourCount_ = 1 << bits;
        rowDepth_ = bits == 1 ? 1 : 8;
    }
    rowWidth_ = width_;
    filePalette_.fill(0);
    if (bits == 1) {
        // Index 0 stays black from the fill above and index 1 becomes white.
        filePalette_[3] = filePalette_[4] = filePalette_[5] = 255;
    } else if (bits == 4) {
        std::memcpy(filePalette_.data(), h + 16, 48);
    } else if (bits == 8 && version_ >= 5) {
        std::uint8_t marker = 0;
        // The palette block is the last 769 bytes of the file: a marker byte of 12, then 256
        // triples.
        if (!Seek(-769, 2) || !Read(&marker, 1) || marker != 12 || !Read(filePalette_.data(), 768))
            return SetStatus(kStatusNotThisFormat);
    } else if (bits == 8 && version_ == 3) {
        // A version without a palette in the file: shown as a grey ramp.
        for (int i = 0; i < 256; ++i)
            filePalette_[3 * static_cast<std::size_t>(i)] = filePalette_[3 * static_cast<std::size_t>(i) + 1] =
                filePalette_[3 * static_cast<std::size_t>(i) + 2] = static_cast<std::uint8_t>(i);
    }
    // Reading the palette moves the position to the end of the file, so it is set back to just
    // after the 128-byte header.
    if (!Seek(128, 0)) return SetStatus(kStatusNotThisFormat);
    return SetStatus(kStatusOk);
}

bool PcxDecoder::BeginDecode() {
    const std::size_t lineBytes = static_cast<std::size_t>(planes_) * static_cast<std::size_t>(bytesPerLine_);
    scanLine_.assign(lineBytes + 4, 0);
    rowBuffer_.assign(static_cast<std::size_t>(width_) * 3 + 4, 0);
    input_.Allocate(kInputSize);
    StartRowPicking();
    rowWidth_ = width_;
    rowCount_ = height_;
    return SetStatus(kStatusOk);
}

bool PcxDecoder::ScanLine(bool skip) {
    // The total spans all planes, so a run may cross from one plane's line into the next.
    const std::size_t total = static_cast<std::size_t>(planes_) * static_cast<std::size_t>(bytesPerLine_);
    std::size_t done = 0;
    while (done < total) {
        int b = input_.NextByte(*this);
        if (b < 0) return false;
        if (b < 192) {  // one literal byte
            if (!skip) scanLine_[done] = static_cast<std::uint8_t>(b);
            ++done;
            continue;
        }
        // The low six bits are the run length, so 0xC5 0x07 gives five bytes of 7. A length of 0
        // still uses up its value byte but adds nothing.
        std::size_t count = static_cast<std::size_t>(b & 0x3F);
        b = input_.NextByte(*this);
        if (b < 0) return false;
        // A run that is too long is cut at the end of the scan line and the rest dropped: with 78
        // of 80 bytes done, a run of 5 writes 2. This also keeps memset within scanLine_.
        count = std::min(count, total - done);
        if (!skip) std::memset(scanLine_.data() + done, b, count);
        done += count;
    }
    return true;
}

// The row of the scan line: the scan line itself where it is the row, else
// converted into row (width pixels of the row depth).
const std::uint8_t* PcxDecoder::ScanLineToRow(std::uint8_t* row) {
    const std::uint8_t* line = scanLine_.data();
    if (planes_ == 1) {
        switch (bitsPerPlane_) {
        case 4: UnpackBits4(line, row, width_); return row;
        case 15: Rgb555ToRgb24(line, row, width_); return row;
        case 16: Rgb565ToRgb24(line, row, width_); return row;
        default: return line;  // 1, 8 and 24 bits as they stand
        }
    }
    const std::size_t bpl = static_cast<std::size_t>(bytesPerLine_);
    if (planes_ == 3 && bitsPerPlane_ == 8) {
        for (int x = 0; x < width_; ++x) {
            // The planes are stored red, green, blue, while rows are B, G, R, so the third plane
            // supplies the first byte.
            row[3 * x] = line[2 * bpl + x];
            row[3 * x + 1] = line[bpl + x];
            row[3 * x + 2] = line[x];
        }
        return row;
    }
    if (planes_ > 4) return nullptr;
    // The planes are merged with OR, so the row must start at zero.
    std::memset(row, 0, static_cast<std::size_t>(width_));
    for (int p = 0; p < planes_; ++p) {
        const std::uint8_t* plane = line + static_cast<std::size_t>(p) * bpl;
        // Plane p supplies bit p of the index: a pixel set in planes 0 and 2 gets index 5. The
        // leftmost pixel is the top bit of its byte.
        for (int x = 0; x < width_; ++x)
            if ((plane[x >> 3] >> (7 - (x & 7))) & 1) row[x] = static_cast<std::uint8_t>(row[x] | (1 << p));
    }
    return row;
}

bool PcxDecoder::DecodeRows(int n, int* rectCount, ImageRect* rects) {
    return DeliverPickedRows(n, rectCount, rects, true, [this](bool keep) -> const std::uint8_t* {
        if (!ScanLine(!keep)) return nullptr;
        // For a skipped line the pointer only reports success; scanLine_ was not updated and its
        // contents must not be used.
        if (!keep) return scanLine_.data();
        // Converted rows go straight into the bitmap where it shows them as
        // they are.
        std::uint8_t* target = DirectRow(rowsPicked_);
        return ScanLineToRow(target != nullptr ? target : rowBuffer_.data());
    });
}

bool PcxDecoder::EndDecode() {
    input_.Free();
    scanLine_.clear();
    scanLine_.shrink_to_fit();
    rowBuffer_.clear();
    rowBuffer_.shrink_to_fit();
    StartRowPicking();
    return SetStatus(kStatusOk);
}

}  // namespace suite
