/*
 * Keeps a window of source bytes, from pos_ up to count_, and asks the decoder for more when a
 * call finds too little. Allocate has to come first, since an empty buffer delivers nothing.
 */
#include "shellext/imaging/DecoderInput.h"

#include <algorithm>
#include <cstring>

#include "shellext/imaging/ImageDecoder.h"

namespace suite {

void DecoderInput::Allocate(std::size_t size) {
    buffer_.assign(size, 0);
    Restart();
}

void DecoderInput::Free() {
    buffer_.clear();
    buffer_.shrink_to_fit();
    Restart();
}

void DecoderInput::Restart() {
    pos_ = 1;
    count_ = 1;
    if (buffer_.empty()) pos_ = count_ = 0;
}

bool DecoderInput::Refill(ImageDecoder& source) {
    if (buffer_.empty()) return false;
    std::int32_t got = 0;
    source.Read(buffer_.data(), static_cast<std::int32_t>(buffer_.size()), &got);
    pos_ = 0;
    count_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    return count_ > 0;
}

// The result points into buffer_ and holds only until a later call refills, resizes or frees it.
const std::uint8_t* DecoderInput::Take(ImageDecoder& source, std::size_t n, std::size_t minimum) {
    if (n > buffer_.size() || n == 0) return nullptr;
    if (count_ - std::min(pos_, count_) < n) {
        // Move what is left to the front and fill up behind it.
        std::size_t left = pos_ < count_ ? count_ - pos_ : 0;
        if (count_ == 1 && pos_ == 1) left = 0;
        if (left > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, left);
        std::int32_t got = 0;
        source.Read(buffer_.data() + left, static_cast<std::int32_t>(buffer_.size() - left), &got);
        pos_ = 0;
        count_ = left + (got > 0 ? static_cast<std::size_t>(got) : 0);
        // With n = 100 and minimum = 60, a remainder of 80 bytes is returned with 20 zeros behind
        // it, while one of 50 is dropped and gives null.
        if (count_ < minimum || count_ == 0) {
            pos_ = count_ = 0;
            return nullptr;
        }
        if (count_ < n) {
            std::memset(buffer_.data() + count_, 0, n - count_);
            const std::uint8_t* p = buffer_.data();
            pos_ = count_ = 0;
            return p;
        }
    }
    const std::uint8_t* p = buffer_.data() + pos_;
    pos_ += n;
    return p;
}

// Bytes passed before the data ends stay consumed even when the result is false.
bool DecoderInput::Skip(ImageDecoder& source, std::size_t n) {
    while (n > 0) {
        if (pos_ >= count_ && !Refill(source)) return false;
        std::size_t step = std::min(n, count_ - pos_);
        pos_ += step;
        n -= step;
    }
    return true;
}

}  // namespace suite
