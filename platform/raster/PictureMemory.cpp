/*
 * Owns one zeroed block from one of two sources, chosen by size, and remembers in mapped_ which
 * one must take it back. Moving hands the block over and leaves the source empty, so it is freed
 * once.
 */
#include "platform/raster/PictureMemory.h"

#include <utility>

#include "platform/base/LargeBlocks.h"

namespace suite {

PixelBlock::PixelBlock(std::size_t bytes) {
    // A request for 0 bytes leaves the null pointer and size 0 of an empty block.
    if (bytes == 0) return;
    if (bytes < kHugePageBytes) {
        data_ = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        if (data_ == nullptr) throw std::bad_alloc();
        size_ = bytes;
        return;
    }
    // A mapping of its own on a huge-page boundary (see LargeBlocks.h).
    data_ = static_cast<std::uint8_t*>(AllocateLargeBlock(bytes));
    size_ = bytes;
    mapped_ = true;
}

PixelBlock::~PixelBlock() { Release(); }

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    if (this != &other) {
        // The old block goes first, since the next lines overwrite the only pointer to it.
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

void PixelBlock::Release() noexcept {
    if (data_ != nullptr) {
        // Each source needs its own release call, and a mapping also needs the size it was made
        // with.
        if (mapped_)
            FreeLargeBlock(data_, size_);
        else
            std::free(data_);
    }
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
}

}  // namespace suite
