#include "platform/base/LargeBlocks.h"

#include <sys/mman.h>

#include <cstdint>

namespace suite {

namespace {

std::size_t Rounded(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    const std::size_t size = Rounded(bytes);
    if (size < bytes || size + kLargePage < size) throw std::bad_alloc();
    // Map one page more than needed and give back what lies before the first
    // 2 MB boundary and after the block.
    void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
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

}  // namespace suite
