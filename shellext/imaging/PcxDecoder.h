#pragma once
// Decoder for PCX files: monochrome; 16 colours in one 4-bit plane or up to
// four 1-bit planes; 256 colours with the palette at the end of the file;
// 15- and 16-bit single-plane; 24-bit in three 8-bit planes. All run-length
// encoded, rows stored top-down.
#include <vector>

#include "shellext/imaging/DecoderInput.h"
#include "shellext/imaging/ImageDecoder.h"

namespace suite {

class PcxDecoder final : public ImageDecoder {
public:
    using ImageDecoder::ImageDecoder;
    ~PcxDecoder() override { PcxDecoder::EndDecode(); }

    bool ReadHeader() override;
    bool BeginDecode() override;
    bool DecodeRows(int n, int* rectCount, ImageRect* rects) override;
    bool EndDecode() override;

private:
    // Decodes (or, with skip, passes over) one scan line of every plane.
    bool ScanLine(bool skip);
    const std::uint8_t* ScanLineToRow(std::uint8_t* row);

    int version_ = 0;
    int bitsPerPlane_ = 0;
    int planes_ = 0;
    int bytesPerLine_ = 0;
    DecoderInput input_;
    std::vector<std::uint8_t> scanLine_;
    std::vector<std::uint8_t> rowBuffer_;
};

}  // namespace suite
