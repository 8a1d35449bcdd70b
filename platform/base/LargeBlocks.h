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

// One block holding two arrays that are made together, a map's points and
// cells: in mappings of their own, arrays of a few megabytes each leave two
// partly used huge pages, and the kernel clears every page it hands out.
// Each part starts on a 64-byte boundary.
class LargeBlockPair {
public:
    LargeBlockPair() = default;
    LargeBlockPair(const LargeBlockPair&) = delete;
    LargeBlockPair& operator=(const LargeBlockPair&) = delete;
    ~LargeBlockPair() { Release(); }

    // Maps a block for parts of First and Second bytes, taking the place of
    // the block before; none when the two together are below kLargeBlockMin.
    // Nothing happens while a part of the block before is in use. Throws
    // std::bad_alloc.
    void Prepare(std::size_t first, std::size_t second);
    // Part K (0 or 1) when it is prepared, not in use and holds Bytes, and
    // Bytes is more than half of it; null otherwise.
    void* Take(int part, std::size_t bytes) noexcept;
    // True when P is a part of the block: the part is no longer in use, and
    // the block is unmapped when neither part is.
    bool Give(const void* p) noexcept;

private:
    void Release() noexcept;

    unsigned char* block_ = nullptr;
    std::size_t size_ = 0;
    std::size_t offsets_[2] = {};
    std::size_t bytes_[2] = {};
    bool used_[2] = {};
};

// An UnfilledBlockAllocator that takes its memory from part Part of a
// LargeBlockPair where it can.
template <typename T>
class PairedBlockAllocator : public UnfilledBlockAllocator<T> {
public:
    PairedBlockAllocator() noexcept = default;
    PairedBlockAllocator(LargeBlockPair* pair, int part) noexcept : pair_(pair), part_(part) {}
    template <typename U>
    PairedBlockAllocator(const PairedBlockAllocator<U>& other) noexcept : pair_(other.Pair()), part_(other.Part()) {}

    T* allocate(std::size_t n) {
        if (pair_ != nullptr && n <= static_cast<std::size_t>(-1) / sizeof(T)) {
            if (void* p = pair_->Take(part_, n * sizeof(T))) return static_cast<T*>(p);
        }
        return UnfilledBlockAllocator<T>::allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (pair_ != nullptr && pair_->Give(p)) return;
        UnfilledBlockAllocator<T>::deallocate(p, n);
    }

    LargeBlockPair* Pair() const noexcept { return pair_; }
    int Part() const noexcept { return part_; }
    template <typename U>
    bool operator==(const PairedBlockAllocator<U>& other) const noexcept {
        return pair_ == other.Pair() && part_ == other.Part();
    }

private:
    LargeBlockPair* pair_ = nullptr;
    int part_ = 0;
};

}  // namespace suite
