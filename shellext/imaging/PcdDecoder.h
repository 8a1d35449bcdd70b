#pragma once
// Decoder for PhotoCD image packs. Reads one of the three uncompressed
// resolutions (192 x 128 at sector 4, 384 x 256 at sector 23, 768 x 512 at
// sector 96), the smallest that covers the output, converts its luma and
// chroma to B,G,R and hands rows to the base; portrait packs are handed over
// as columns so that the picture stands upright. The image is reported as
// 768 x 512, or 512 x 768 for a portrait pack, 24 bits.
#include <memory>
#include <vector>

#include "shellext/imaging/ImageDecoder.h"
#include "shellext/imaging/YccConverter.h"

namespace suite {

class PcdDecoder final : public ImageDecoder {
public:
    using ImageDecoder::ImageDecoder;
    ~PcdDecoder() override;

    bool ReadHeader() override;
    bool BeginDecode() override;
    bool DecodeRows(int n, int* rectCount, ImageRect* rects) override;
    bool EndDecode() override;

    static constexpr int kSectorSize = 2048;
    static constexpr int kHeaderSize = 3 * kSectorSize;
    // Resolution level (1..3) chosen by BeginDecode.
    int Level() const { return level_; }
    bool Portrait() const { return rotation_ != 0; }

private:
    bool NextGroup();
    bool ReadStoredRow();
    bool SkipStoredRow();

    int rotation_ = 0;
    int level_ = 0;
    int storedLength_ = 0;  // L: bytes of one stored luma row
    int storedRows_ = 0;
    int itemsTotal_ = 0;
    std::vector<std::uint8_t> input_;
    int inputPosition_ = 0;
    int inputCount_ = 0;
    const std::uint8_t* group_ = nullptr;
    int storedDone_ = 0;
    std::vector<std::uint8_t> converted_;
    std::vector<std::uint8_t> reversed_;
    int itemsDone_ = 0;
    int accumulator_ = 0;
    std::unique_ptr<YccConverter> converter_;
};

}  // namespace suite
