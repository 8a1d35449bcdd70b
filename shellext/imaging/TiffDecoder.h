#pragma once
// Decoder for TIFF files over libtiff, opened on the decoder's own input.
// Takes the first image of a file stored in strips: bilevel, 4- and 8-bit
// grey or palette, 24-bit RGB (JPEG-coded YCbCr delivered as RGB), 32-bit
// RGBA or CMYK, samples interleaved or in separate planes, with every
// compression the library provides. Tiled files and samples of more than 8
// bits are refused.
#include <vector>

#include "shellext/imaging/ImageDecoder.h"
#include "shellext/imaging/TiffWrapper.h"

namespace suite {

class TiffDecoder final : public ImageDecoder {
public:
    using ImageDecoder::ImageDecoder;
    ~TiffDecoder() override;

    bool ReadHeader() override;
    bool BeginDecode() override;
    bool DecodeRows(int n, int* rectCount, ImageRect* rects) override;
    bool EndDecode() override;

    static constexpr std::uint32_t kMaxSide = 65535;

    int Photometric() const { return photometric_; }
    bool TopDown() const { return topDown_; }

private:
    const std::uint8_t* ReadFileRow();

    TiffHandle tif_;
    int bitsPerSample_ = 1;
    int samplesPerPixel_ = 1;
    int photometric_ = 0;
    int compression_ = 1;
    bool topDown_ = true;
    bool separatePlanes_ = false;
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> plane_;
    std::vector<TiffHandle> planeHandles_;  // separate planes: samples 1 and up
    int rowsRead_ = 0;
};

}  // namespace suite
