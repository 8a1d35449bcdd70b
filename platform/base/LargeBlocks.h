#pragma once
// Large blocks mapped from the system on their own, on 2 MB boundaries,
// with the kernel asked for huge pages: the big arrays of a map (its points
// and cells), pictures and a decoder's work arrays. Such memory is written
// right after it is allocated, and first touching megabytes a 4 KB page at a
// time costs more than reading a whole map file; with huge pages it takes
// one fault per 2 MB. The map's allocator takes smaller blocks from the
// usual heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace suite {

// Size and alignment of the mapped blocks, and the smallest block mapped.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;
inline constexpr std::size_t kLargeBlockMin = std::size_t{512} << 10;

// A block of at least Bytes (at least kLargeBlockMin), kLargePage-aligned
// and zero-filled; throws std::bad_alloc. Freed with FreeLargeBlock and the
// same size.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

template <typename T>
class LargeBlockAllocator {
public:
    using value_type = T;
    LargeBlockAllocator() noexcept = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBlockMin) return static_cast<T*>(AllocateLargeBlock(bytes));
        return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBlockMin) FreeLargeBlock(p, bytes);
        else ::operator delete(p, std::align_val_t{alignof(T)});
    }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept { return true; }
};

// A LargeBlockAllocator for plain records that are written whole right
// after they are made: resize(n) leaves the new elements as the memory holds
// them (zero in a fresh block, anything in reused memory), so that a large
// array is written once rather than first with default values and then
// with its own. Elements made from a value (push_back, resize(n, value))
// are copies as usual.
template <typename T>
class UnfilledBlockAllocator : public LargeBlockAllocator<T> {
public:
    UnfilledBlockAllocator() noexcept = default;
    template <typename U>
    UnfilledBlockAllocator(const UnfilledBlockAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U*) noexcept {
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

}  // namespace suite
