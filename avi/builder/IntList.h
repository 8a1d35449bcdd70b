#pragma once
// A list of 32-bit integers with an optional value range, bisection search
// and sorting; the frame builder keeps the flips of every frame in one.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/Errors.h"

namespace suite {

// A bad index into a list: "List index out of bounds (n)".
SUITE_DECLARE_ERROR(EListError);

enum class TDuplicates : std::uint8_t { Ignore = 0, Accept = 1, Error = 2 };

// The values a list writes when it is streamed: each only when it differs
// from its default (Min and Max non-zero, the integers when there are any).
struct TIntegerListProperties {
    std::optional<std::int32_t> Min;
    std::optional<std::int32_t> Max;
    std::optional<std::vector<std::int32_t>> Integers;
};

class TIntegerList {
public:
    TIntegerList() = default;
    virtual ~TIntegerList() = default;
    TIntegerList(const TIntegerList&) = delete;
    TIntegerList& operator=(const TIntegerList&) = delete;

    int Count() const { return static_cast<int>(list_.size()); }
    std::int32_t Get(int index) const;
    std::int32_t operator[](int index) const { return Get(index); }

    // Put and Insert test the range when Min differs from Max and raise
    // EOutOfRange ("Value must be within Min..Max") for a value outside it.
    virtual void Put(int index, std::int32_t value);
    virtual int Add(std::int32_t value);
    virtual void AddIntegers(const TIntegerList& other);
    virtual void Insert(int index, std::int32_t value);
    virtual void Clear();
    virtual void Delete(int index);
    virtual void Exchange(int i, int j);
    virtual void Move(int from, int to);
    // Bisection search: True when found; index is where the value is or
    // would be inserted. With Duplicates Accept it finds the first of equals.
    virtual bool Find(std::int32_t value, int& index) const;
    // -1 when absent. Unsorted: the last index holding the value.
    virtual int IndexOf(std::int32_t value) const;
    virtual void Sort();
    // Replaces the contents by those of another list.
    virtual void Assign(const TIntegerList& source);

    TIntegerListProperties StoreProperties() const;
    void LoadProperties(const TIntegerListProperties& properties);

    TDuplicates Duplicates = TDuplicates::Ignore;
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    bool Sorted = false;

private:
    void CheckRange(std::int32_t value) const;
    void CheckIndex(int index, int limit) const;
    void QuickSort(int l, int r);

    std::vector<std::int32_t> list_;
};

}  // namespace suite
