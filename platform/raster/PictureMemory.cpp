#include "platform/raster/PictureMemory.h"

#include <sys/mman.h>

#include <utility>

namespace suite {

PixelBlock::PixelBlock(std::size_t bytes) {
    if (bytes == 0) return;
    if (bytes < kHugePageBytes) {
        data_ = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        if (data_ == nullptr) throw std::bad_alloc();
        size_ = bytes;
        return;
    }
    // Whole huge pages, on a huge-page boundary: map one page more than
    // needed and give back what lies before and after the aligned part.
    if (bytes > SIZE_MAX - 2 * kHugePageBytes) throw std::bad_alloc();
    const std::size_t mapped = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* p = ::mmap(nullptr, mapped + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::size_t head = aligned - start;
    if (head > 0) ::munmap(p, head);
    if (kHugePageBytes - head > 0) ::munmap(reinterpret_cast<void*>(aligned + mapped), kHugePageBytes - head);
    data_ = reinterpret_cast<std::uint8_t*>(aligned);
    size_ = bytes;
    mapped_ = mapped;
    // Only advice: without huge pages the block still works with small ones.
    ::madvise(data_, mapped_, MADV_HUGEPAGE);
}

PixelBlock::~PixelBlock() { Release(); }

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void PixelBlock::Release() noexcept {
    if (data_ != nullptr) {
        if (mapped_ > 0)
            ::munmap(data_, mapped_);
        else
            std::free(data_);
    }
    data_ = nullptr;
    size_ = mapped_ = 0;
}

}  // namespace suite
