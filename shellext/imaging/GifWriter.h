#pragma once
// Writes an 8-bit DIB section as a GIF87a file: screen descriptor, global
// colour table of the smallest power of two that holds the colours, one
// image coded with variable-width LZW (up to 12 bits, hashed string table).
#include <array>
#include <cstdint>

#include "shellext/imaging/ImageWriter.h"

namespace suite {

class GifWriter final : public ImageWriter {
public:
    using ImageWriter::ImageWriter;
    bool WriteRows(int n) override;

    static constexpr int kHashSize = 5003;

protected:
    bool WriteHeader() override;
    bool WriteTrailer() override;

private:
    void StartEncoder();
    bool EncodePixel(std::uint8_t k);
    bool EmitCode(int code);
    bool FlushPacket();
    void ClearTables();

    int codeSize_ = 2;  // C: the initial code size written to the file
    int clearCode_ = 0;
    int endCode_ = 0;
    int nextFree_ = 0;
    int nBits_ = 0;
    int maxCode_ = 0;
    int prefix_ = 0;
    bool havePixel_ = false;
    std::uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
    std::array<std::uint16_t, kHashSize> codes_{};
    std::array<std::uint32_t, kHashSize> keys_{};
    std::array<std::uint8_t, 256> packet_{};
    int packetLength_ = 0;
};

}  // namespace suite
