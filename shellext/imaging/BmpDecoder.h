#pragma once
// Decoder for Windows and OS/2 bitmap files: info headers of 12, 40 and 64
// bytes; 1, 4, 8, 15, 16, 24 and 32 bits per pixel; uncompressed, RLE8 and
// RLE4. Palette images give 8-bit index rows, the others 24-bit B,G,R rows.
#include <vector>

#include "shellext/imaging/DecoderInput.h"
#include "shellext/imaging/ImageDecoder.h"

namespace suite {

class BmpDecoder final : public ImageDecoder {
public:
    using ImageDecoder::ImageDecoder;
    ~BmpDecoder() override { BmpDecoder::EndDecode(); }

    bool ReadHeader() override;
    bool BeginDecode() override;
    bool DecodeRows(int n, int* rectCount, ImageRect* rects) override;
    bool EndDecode() override;
    bool SourceCanHoldPicture() override;

private:
    enum class Reader { InPlace, Unpack1, Unpack4, Rle4, Rle8, Rgb555, Rgb32 };
    // One file row; null when the data has ended or the row is broken.
    const std::uint8_t* ReadFileRow();
    const std::uint8_t* ReadRleRow(bool nibbles);

    std::uint32_t pixelOffset_ = 0;
    std::uint32_t headerSize_ = 0;
    int storedBits_ = 0;
    bool threeBytePalette_ = false;
    bool compressed_ = false;
    bool topDown_ = false;
    std::uint32_t stride_ = 0;
    Reader reader_ = Reader::InPlace;
    DecoderInput input_;
    std::vector<std::uint8_t> rowBuffer_;
    bool endOfBitmap_ = false;
};

}  // namespace suite
