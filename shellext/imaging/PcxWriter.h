#pragma once
// Writes an 8- or 24-bit DIB section as a version 5 run-length encoded
// PCX file of one plane, top row first, with the 256-colour palette at the
// end (zeros for deeper images).
#include <vector>

#include "shellext/imaging/ImageWriter.h"

namespace suite {

class PcxWriter final : public ImageWriter {
public:
    using ImageWriter::ImageWriter;
    bool WriteRows(int n) override;

    // Run-length encodes one row of count bytes into out (at least
    // count x 2 + 1 bytes); a literal 0 follows when padOdd is set. Returns
    // the encoded length.
    static std::size_t EncodeRow(const std::uint8_t* row, std::size_t count, bool padOdd, std::uint8_t* out);

protected:
    bool WriteHeader() override;
    bool WriteTrailer() override;

private:
    std::vector<std::uint8_t> encoded_;
};

}  // namespace suite
