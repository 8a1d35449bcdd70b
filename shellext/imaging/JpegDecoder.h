#pragma once
// Decoder for JFIF and other baseline or progressive JPEG files over
// libjpeg, reading through the decoder's own input. The library scales the
// picture down by 1/2, 1/4 or 1/8 when the output is small. Files of several
// scans are shown in two output passes: a first approximation after the
// second scan (progress up to 5000), then the final picture.
#include <vector>

#include "shellext/imaging/ImageDecoder.h"

namespace suite {

struct JpegDecompressSession;

class JpegDecoder final : public ImageDecoder {
public:
    using ImageDecoder::ImageDecoder;
    ~JpegDecoder() override;

    bool ReadHeader() override;
    bool BeginDecode() override;
    bool DecodeRows(int n, int* rectCount, ImageRect* rects) override;
    bool EndDecode() override;

    // Bytes searched for the start-of-image marker.
    static constexpr int kSearchSize = 1024;
    static constexpr int kMaxRowsPerRead = 8;

    int Scale() const { return scale_; }
    bool BufferedImage() const { return buffered_; }
    int OutputPass() const { return outputPass_; }
    // Scale for an image of width x height shown at outWidth x outHeight.
    static int ChooseScale(int width, int height, int outWidth, int outHeight);

private:
    void ReleaseSession();
    void NoteRowsWithData();

    JpegDecompressSession* session_ = nullptr;
    bool multiScan_ = false;
    int scale_ = 1;
    bool buffered_ = false;
    int components_ = 1;
    int rowsPerRead_ = 1;
    std::vector<std::uint8_t> scanlines_;
    std::vector<std::uint8_t*> rowPointers_;
    // The rows the current group was read into: the scanline buffer's, or
    // the bitmap's own rows where the library's rows go there unchanged.
    std::vector<std::uint8_t*> groupRows_;
    int groupCount_ = 0;
    int groupIndex_ = 0;
    const std::uint8_t* lastRow_ = nullptr;
    int rowsRead_ = 0;
    int greyFrom_ = -1;                  // first library row that is grey for want of data, or -1
    std::vector<std::uint8_t> greyRow_;  // that grey, made when first needed
    int delivered_ = 0;
    int accumulator_ = 0;
    int outputPass_ = 0;
};

}  // namespace suite
