#pragma once
// The memory one picture may take, and pixel blocks that cost nothing until
// they are written.
//
// A picture's memory -- its display and source bitmaps and the work buffers
// of the library that decodes it -- has one budget. A request past it fails
// as a failed allocation does, before anything large is touched, so a tiny
// file that claims a huge picture costs little.
//
// Pixel blocks are fresh zero pages from the system, which take memory only
// where they are written, so making one is no pass over the whole block. A
// large block is mapped on a huge-page boundary and offered to the kernel for
// huge pages: writing it then costs one fault per 2 MiB instead of one per
// 4 KiB, and giving it back is as quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/base/LargeBlocks.h"

namespace suite {

inline constexpr std::size_t kPictureBudgetBytes = std::size_t{1} << 30;  // 1 GiB

// An allocator of zeroed memory that does not write it again: resize() of a
// vector that uses it leaves the new elements as calloc made them (zero).
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <typename U>
    void construct(U*) noexcept {}  // already zero
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};

using ZeroedBytes = std::vector<std::uint8_t, ZeroedAllocator<std::uint8_t>>;

// One block of pixel memory, zero when made. Blocks of kHugePageBytes and
// more are mappings of their own, aligned to kHugePageBytes and advised for
// huge pages; smaller ones come from calloc.
class PixelBlock {
public:
    static constexpr std::size_t kHugePageBytes = kLargePage;

    PixelBlock() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    explicit PixelBlock(std::size_t bytes);
    ~PixelBlock();
    PixelBlock(PixelBlock&& other) noexcept;
    PixelBlock& operator=(PixelBlock&& other) noexcept;
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    void Release() noexcept;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;  // a mapping of its own, else a calloc block
};

}  // namespace suite
