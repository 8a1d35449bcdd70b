#pragma once
// Decoder for Targa files: colour-mapped, true-colour and grey images (types
// 1, 2, 3) and their run-length encoded forms (9, 10, 11) at 8, 16, 24 and
// 32 bits per pixel, stored bottom-up or top-down. Rows it does not need for
// a smaller output are skipped, not decoded.
#include <vector>

#include "shellext/imaging/DecoderInput.h"
#include "shellext/imaging/ImageDecoder.h"

namespace suite {

class TgaDecoder final : public ImageDecoder {
public:
    using ImageDecoder::ImageDecoder;
    ~TgaDecoder() override { TgaDecoder::EndDecode(); }

    bool ReadHeader() override;
    bool BeginDecode() override;
    bool DecodeRows(int n, int* rectCount, ImageRect* rects) override;
    bool EndDecode() override;
    bool SourceCanHoldPicture() override;

private:
    const std::uint8_t* ReadRow();
    bool SkipRow();
    // Runs through one RLE row; out may be null to skip it.
    bool RunLengthRow(std::uint8_t* out);

    int mapType_ = 0;
    int mapEntrySize_ = 0;
    bool compressed_ = false;
    bool topDown_ = false;
    std::size_t fileRowBytes_ = 0;
    DecoderInput input_;
    std::vector<std::uint8_t> rowBuffer_;
};

// A 5-bit channel widened to 8 bits: v x 255 / 31.
inline std::uint8_t Expand5To8(unsigned v) { return static_cast<std::uint8_t>(v * 255 / 31); }

}  // namespace suite
