#pragma once
// The large input buffer the decoders read their pixel data through. It is
// refilled with whole reads from the decoder's source; a refill that
// delivers nothing means the data has ended.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace suite {

class ImageDecoder;

class DecoderInput {
public:
    void Allocate(std::size_t size);
    void Free();
    // Empty, but not at the end of the data.
    void Restart();
    std::size_t Size() const { return buffer_.size(); }

    // The next byte, or -1 when the data has ended.
    int NextByte(ImageDecoder& source) {
        if (pos_ >= count_ && !Refill(source)) return -1;
        return buffer_[pos_++];
    }
    // n contiguous bytes (n <= Size()), or null when fewer than minimum
    // bytes are left; bytes missing after minimum read as zero.
    const std::uint8_t* Take(ImageDecoder& source, std::size_t n, std::size_t minimum);
    // Skips n bytes; false when the data ends first.
    bool Skip(ImageDecoder& source, std::size_t n);

private:
    bool Refill(ImageDecoder& source);

    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 1;
    std::size_t count_ = 1;
};

}  // namespace suite
