#pragma once
// Decoder for PNG files over libpng, reading through the decoder's own
// input. Samples come as 8 bits in B,G,R order, low depths one pixel per
// byte, alpha composed onto the file's background colour (black without
// one). Interlaced files are assembled here pass by pass, keeping only the
// image rows the output shows, so the picture sharpens as the passes arrive.
#include <memory>
#include <vector>

#include "shellext/imaging/ImageDecoder.h"

namespace suite {

struct PngSession;

class PngDecoder final : public ImageDecoder {
public:
    using ImageDecoder::ImageDecoder;
    ~PngDecoder() override;

    bool ReadHeader() override;
    bool BeginDecode() override;
    bool DecodeRows(int n, int* rectCount, ImageRect* rects) override;
    bool EndDecode() override;

    // Widest and tallest image taken.
    static constexpr std::uint32_t kMaxSide = 65535;

    bool Interlaced() const { return interlaced_; }

private:
    std::size_t RowBytes() const;
    bool RowsLeft() const;
    bool IsShown(int g) const;
    int OutputRowOf(int g) const;
    void AdvanceImageRow();
    void EnterPass();
    const std::uint8_t* ReadShownRow(int* g, bool* failed);
    void ReleaseSession();

    PngSession* session_ = nullptr;
    bool interlaced_ = false;
    int channels_ = 1;
    std::vector<std::uint8_t> row_;
    // Interlaced: the shown image rows being assembled, one per output row,
    // each cleared when its first pass arrives.
    std::unique_ptr<std::uint8_t[]> kept_;
    std::vector<std::uint8_t> keptStarted_;
    int pass_ = 0;
    int imageRow_ = 0;
    int rowsRead_ = 0;
    int delivered_ = 0;
};

}  // namespace suite
