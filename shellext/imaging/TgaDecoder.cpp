/*
 * Turns a Targa file into rows of 8-bit indexes or greys, or of B,G,R bytes. ReadHeader checks the
 * fixed 18 bytes, loads or passes over the colour map and leaves the source at the first pixel
 * byte, where SourceCanHoldPicture and the row reading expect it. BeginDecode then sizes the
 * buffers, and DecodeRows hands the base class a callback that reads or skips one file row at a
 * time. Rows are consumed strictly in file order, so a skipped row must still move the input by
 * exactly one row.
 */
#include "shellext/imaging/TgaDecoder.h"

#include <algorithm>
#include <cstring>

namespace suite {

namespace {
constexpr std::size_t kBufferSize = 32768;

// Splits a little-endian 5-5-5 pixel into B,G,R and ignores the top bit. Bytes 00 7C give v =
// 0x7C00, so the result is 0, 0, 255: pure red.
void Expand16(const std::uint8_t* p, std::uint8_t* out) {
    unsigned v = p[0] | (p[1] << 8);
    out[0] = Expand5To8(v & 31u);
    out[1] = Expand5To8((v >> 5) & 31u);
    out[2] = Expand5To8((v >> 10) & 31u);
}
}  // namespace

bool TgaDecoder::ReadHeader() {
    std::uint8_t h[18];
    if (!Read(h, 18)) return SetStatus(kStatusNotThisFormat);
    const int imageType = h[2];
    mapType_ = h[1];
    mapEntrySize_ = h[7];
    if (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 && imageType != 10 && imageType != 11)
        return SetStatus(kStatusNotThisFormat);
    if (mapType_ > 1 || (mapType_ != 0 && mapEntrySize_ != 16 && mapEntrySize_ != 24) || (h[17] & 0xC0) != 0)
        return SetStatus(kStatusNotThisFormat);
    if (h[0] != 0 && !Seek(h[0], 1)) return SetStatus(kStatusNotThisFormat);
    const int bits = h[16];
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return SetStatus(kStatusNotThisFormat);
    // Without a colour map the map length means nothing.
    const int mapLength = mapType_ != 0 ? (h[5] | (h[6] << 8)) : 0;
    type_ = kImageTga;
    width_ = h[12] | (h[13] << 8);
    height_ = h[14] | (h[15] << 8);
    bits_ = bits;
    grey_ = bits == 8 && mapLength == 0;
    colourCount_ = std::min(mapLength, 256);
    compressed_ = imageType > 8;
    topDown_ = (h[17] & 0x20) != 0;
    rowWidth_ = width_;
    rowDepth_ = bits == 8 ? 8 : 24;
    // Entries the map does not supply stay black.
    filePalette_.fill(0);
    if (mapLength > 0) {
        const int entryBytes = mapEntrySize_ / 8;
        if (bits == 8) {
            std::uint8_t entry[3];
            for (int i = 0; i < mapLength; ++i) {
                // Entries past 256 are read and dropped, since the pixels start only after the
                // whole map.
                if (!Read(entry, entryBytes)) return SetStatus(kStatusNotThisFormat);
                if (i >= 256) continue;
                std::uint8_t* rgb = &filePalette_[3 * static_cast<std::size_t>(i)];
                if (entryBytes == 3) {
                    rgb[0] = entry[2];
                    rgb[1] = entry[1];
                    rgb[2] = entry[0];
                } else {
                    std::uint8_t bgr[3];
                    Expand16(entry, bgr);
                    rgb[0] = bgr[2];
                    rgb[1] = bgr[1];
                    rgb[2] = bgr[0];
                }
            }
        } else if (!Seek(mapLength * entryBytes, 1)) {
            // A map that true-colour pixels do not use is passed over.
            return SetStatus(kStatusNotThisFormat);
        }
    }
    return SetStatus(kStatusOk);
}

// Compares the bytes left in the source with the fewest the picture could take, before memory is
// spent on it. For 1000 x 1000 pixels at 24 bits that is 3000000 bytes uncompressed, or 7813
// packets of 4 bytes, 31252, when run-length coded. An unknown length or position counts as
// enough, and so does a picture of at most kSmallPictureBytes.
bool TgaDecoder::SourceCanHoldPicture() {
    std::int32_t here = 0;
    const std::int64_t length = SourceLength();
    if (length < 0 || !Seek(0, 1, &here)) return true;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_);
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(bits_) / 8;
    // Uncompressed: every pixel; run-length: a packet holds at most 128
    // pixels in 1 + pixelBytes bytes.
    const std::uint64_t need = compressed_ ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    return pixels * pixelBytes <= kSmallPictureBytes || static_cast<std::uint64_t>(here) + need <= static_cast<std::uint64_t>(length);
}

bool TgaDecoder::BeginDecode() {
    fileRowBytes_ = (static_cast<std::size_t>(width_) * bits_ + 7) / 8;
    std::size_t size = kBufferSize;
    // Uncompressed input gets a buffer of whole rows: 300-byte rows give 109 x 300 = 32700 bytes,
    // and a row longer than kBufferSize gets a buffer of its own length.
    if (!compressed_) size = fileRowBytes_ > kBufferSize ? fileRowBytes_ : kBufferSize / fileRowBytes_ * fileRowBytes_;
    input_.Allocate(size);
    rowBuffer_.assign(static_cast<std::size_t>(width_) * 4 + 4, 0);
    StartRowPicking();
    rowWidth_ = width_;
    rowCount_ = height_;
    return SetStatus(kStatusOk);
}

bool TgaDecoder::RunLengthRow(std::uint8_t* out) {
    const int pixelBytes = bits_ / 8;
    int x = 0;
    std::uint8_t pixel[4];
    // A null out only drops the pixel; the packet bytes are still consumed, which is what makes
    // skipping work. At 32 bits the fourth byte is left out.
    auto store = [&](const std::uint8_t* p) {
        if (out == nullptr) return;
        switch (bits_) {
        case 8: out[x] = p[0]; break;
        case 16: Expand16(p, out + 3 * x); break;
        default: std::memcpy(out + 3 * x, p, 3); break;
        }
    };
    while (x < width_) {
        const int header = input_.NextByte(*this);
        if (header < 0) return false;
        // The low seven bits hold the count less one and the top bit marks a run: 0x85 repeats one
        // pixel 6 times, 0x05 is followed by 6 separate pixels.
        const int count = (header & 0x7F) + 1;
        if (header & 0x80) {
            for (int i = 0; i < pixelBytes; ++i) {
                int b = input_.NextByte(*this);
                if (b < 0) return false;
                pixel[i] = static_cast<std::uint8_t>(b);
            }
            // The test on x keeps a count larger than the rest of the row from writing past the
            // row buffer.
            for (int i = 0; i < count && x < width_; ++i, ++x) store(pixel);
        } else {
            for (int i = 0; i < count && x < width_; ++i, ++x) {
                for (int k = 0; k < pixelBytes; ++k) {
                    int b = input_.NextByte(*this);
                    if (b < 0) return false;
                    pixel[k] = static_cast<std::uint8_t>(b);
                }
                store(pixel);
            }
        }
    }
    return true;
}

const std::uint8_t* TgaDecoder::ReadRow() {
    std::uint8_t* out = rowBuffer_.data();
    if (compressed_) return RunLengthRow(out) ? out : nullptr;
    const std::uint8_t* row = input_.Take(*this, fileRowBytes_, fileRowBytes_);
    if (row == nullptr) return nullptr;
    switch (bits_) {
    // These depths already have the output layout, so the row is returned where Take found it,
    // without a copy into rowBuffer_.
    case 8:
    case 24: return row;
    case 16:
        for (int x = 0; x < width_; ++x) Expand16(row + 2 * x, out + 3 * x);
        return out;
    default:
        for (int x = 0; x < width_; ++x) std::memcpy(out + 3 * x, row + 4 * x, 3);
        return out;
    }
}

bool TgaDecoder::SkipRow() {
    // The coded length of a row is known only by walking its packets.
    if (compressed_) return RunLengthRow(nullptr);
    return input_.Take(*this, fileRowBytes_, fileRowBytes_) != nullptr;
}

bool TgaDecoder::DecodeRows(int n, int* rectCount, ImageRect* rects) {
    return DeliverPickedRows(n, rectCount, rects, topDown_, [this](bool keep) -> const std::uint8_t* {
        // For a skipped row the pointer only signals success; rowBuffer_ does not hold that row's
        // pixels.
        if (keep) return ReadRow();
        return SkipRow() ? rowBuffer_.data() : nullptr;
    });
}

bool TgaDecoder::EndDecode() {
    input_.Free();
    rowBuffer_.clear();
    rowBuffer_.shrink_to_fit();
    StartRowPicking();
    return SetStatus(kStatusOk);
}

}  // namespace suite
