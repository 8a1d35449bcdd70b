/*
 * Maps 2 MB-aligned blocks straight from the kernel and lets two arrays share one. A
 * LargeBlockPair is prepared, its parts are taken and given back, and the block is unmapped when
 * the last part in use returns. It has no lock, so threads sharing a pair must take turns.
 */
#include "platform/base/LargeBlocks.h"

#include <sys/mman.h>

#include <cstdint>

namespace suite {

namespace {

std::size_t Rounded(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    const std::size_t size = Rounded(bytes);
    // A huge request wraps round in Rounded and comes out smaller than bytes; the second test does
    // the same for the extra page.
    if (size < bytes || size + kLargePage < size) throw std::bad_alloc();
    // Map one page more than needed and give back what lies before the first
    // 2 MB boundary and after the block.
    void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // For a 4 MB block mapped at 5 MB the range ends at 11 MB: aligned is 6 MB, and 5 to 6 and 10
    // to 11 are unmapped.
    const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = aligned + size;
    const std::uintptr_t end = start + size + kLargePage;
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, size, MADV_HUGEPAGE);  // a wish: without huge pages the block still works
    return block;
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
    if (block != nullptr) munmap(block, Rounded(bytes));
}

void LargeBlockPair::Prepare(std::size_t first, std::size_t second) {
    if (used_[0] || used_[1]) return;
    constexpr std::size_t kAlign = 64;
    const std::size_t secondOffset = (first + kAlign - 1) / kAlign * kAlign;
    if (secondOffset < first || secondOffset + second < secondOffset) throw std::bad_alloc();
    const std::size_t size = secondOffset + second;
    // The old block goes before the size test, so after a request too small to map, Take returns
    // null.
    Release();
    if (size < kLargeBlockMin) return;
    block_ = static_cast<unsigned char*>(AllocateLargeBlock(size));
    size_ = size;
    offsets_[0] = 0;
    offsets_[1] = secondOffset;
    bytes_[0] = first;
    bytes_[1] = second;
}

void* LargeBlockPair::Take(int part, std::size_t bytes) noexcept {
    if (block_ == nullptr || part < 0 || part > 1) return nullptr;
    const auto k = static_cast<std::size_t>(part);
    // A part of 1000 bytes serves requests of 501 to 1000; at 500 the null sends
    // PairedBlockAllocator to its ordinary allocation.
    if (used_[k] || bytes > bytes_[k] || bytes <= bytes_[k] / 2) return nullptr;
    used_[k] = true;
    return block_ + offsets_[k];
}

bool LargeBlockPair::Give(const void* p) noexcept {
    if (block_ == nullptr) return false;
    for (std::size_t k = 0; k < 2; ++k) {
        if (used_[k] && p == block_ + offsets_[k]) {
            used_[k] = false;
            if (!used_[0] && !used_[1]) Release();
            return true;
        }
    }
    // False tells PairedBlockAllocator that the memory came from its ordinary allocation and has
    // to be freed there.
    return false;
}

void LargeBlockPair::Release() noexcept {
    FreeLargeBlock(block_, size_);
    block_ = nullptr;
    size_ = 0;
    bytes_[0] = bytes_[1] = 0;
    used_[0] = used_[1] = false;
}

}  // namespace suite
