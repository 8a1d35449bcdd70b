#pragma once
// Writes a DIB section as an uncompressed BMP file: file and info header,
// the colour table for 8 bits or less, then the rows bottom row first.
#include "shellext/imaging/ImageWriter.h"

namespace suite {

class BmpWriter final : public ImageWriter {
public:
    using ImageWriter::ImageWriter;
    bool WriteRows(int n) override;

protected:
    bool WriteHeader() override;
    bool WriteTrailer() override;
};

}  // namespace suite
