#pragma once
// Decoder for GIF87a and GIF89a files: the first image of the file, with its
// own LZW decompressor, interlaced images in their final row order. Rows are
// 8-bit indices, or packed 1-bit rows for two-colour images.
#include <array>
#include <cstdint>
#include <vector>

#include "shellext/imaging/DecoderInput.h"
#include "shellext/imaging/ImageDecoder.h"

namespace suite {

class GifDecoder final : public ImageDecoder {
public:
    using ImageDecoder::ImageDecoder;
    ~GifDecoder() override { GifDecoder::EndDecode(); }

    bool ReadHeader() override;
    bool BeginDecode() override;
    bool DecodeRows(int n, int* rectCount, ImageRect* rects) override;
    bool EndDecode() override;

    bool Interlaced() const { return interlaced_; }

private:
    bool ReadByte(int& value);
    bool ReadColourTable(int count);
    void ResetLzw();
    int NextCode();  // -1 when the data has ended
    int NextDataByte();
    int NextPixel();
    void AdvanceInterlace();

    bool interlaced_ = false;
    int background_ = 0;
    std::vector<std::uint8_t> rowBuffer_;
    bool rowCleared_ = false;
    int rowsDone_ = 0;
    int sourceRows_ = 0;
    int interlaceRow_ = 0;
    int interlacePass_ = 0;

    // LZW state.
    int minimumCodeSize_ = 2;
    int clearCode_ = 4;
    int endCode_ = 5;
    int codeSize_ = 3;
    int nextFree_ = 6;
    int growthLimit_ = 8;
    bool awaitingFirstCode_ = true;  // no code read since the table was reset
    int oldCode_ = 0;
    int firstChar_ = 0;
    std::array<std::uint16_t, 4096> prefix_{};
    std::array<std::uint8_t, 4096> suffix_{};
    std::array<std::uint8_t, 4097> stack_{};
    int stackSize_ = 0;
    std::uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
    int blockLeft_ = 0;
    bool endOfData_ = false;
    DecoderInput input_;
};

}  // namespace suite
