/*
 * Keeps 32-bit integers in a vector, with Insert and Put testing value and index before they
 * change it. Add, AddIntegers, Assign and LoadProperties put their values in through the virtual
 * Insert, so its range check covers them too. Find bisects and needs ascending order, which it
 * does not test; IndexOf goes by the Sorted flag to choose between that and a full scan.
 */
#include "avi/builder/IntList.h"

#include <string>
#include <utility>

namespace suite {

void TIntegerList::CheckRange(std::int32_t value) const {
    // Equal limits switch the test off, as the defaults 0 and 0 do; with Min 0 and Max 3, the
    // value 4 is refused.
    if (Min != Max && (value < Min || value > Max)) {
        throw EOutOfRange("Value must be within " + std::to_string(Min) + ".." + std::to_string(Max));
    }
}

void TIntegerList::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

std::int32_t TIntegerList::Get(int index) const {
    CheckIndex(index, Count());
    return list_[static_cast<std::size_t>(index)];
}

void TIntegerList::Put(int index, std::int32_t value) {
    CheckRange(value);
    CheckIndex(index, Count());
    list_[static_cast<std::size_t>(index)] = value;
}

int TIntegerList::Add(std::int32_t value) {
    const int at = Count();
    Insert(at, value);
    return at;
}

void TIntegerList::AddIntegers(const TIntegerList& other) {
    const std::vector<std::int32_t> values = other.list_;  // the same list may be passed
    for (std::int32_t v : values) Add(v);
}

void TIntegerList::Insert(int index, std::int32_t value) {
    CheckRange(value);
    // One past the end is a valid place here, which is how Add appends.
    CheckIndex(index, Count() + 1);
    list_.insert(list_.begin() + index, value);
}

void TIntegerList::Clear() { list_.clear(); }

void TIntegerList::Delete(int index) {
    CheckIndex(index, Count());
    list_.erase(list_.begin() + index);
}

void TIntegerList::Exchange(int i, int j) {
    CheckIndex(i, Count());
    CheckIndex(j, Count());
    std::swap(list_[static_cast<std::size_t>(i)], list_[static_cast<std::size_t>(j)]);
}

void TIntegerList::Move(int from, int to) {
    if (from == to) return;
    CheckIndex(from, Count());
    CheckIndex(to, Count());
    const std::int32_t v = list_[static_cast<std::size_t>(from)];
    // The target index counts after the removal: Move(0, 2) on {10, 20, 30, 40} gives {20, 30, 40}
    // and then {20, 30, 10, 40}.
    list_.erase(list_.begin() + from);
    list_.insert(list_.begin() + to, v);
}

bool TIntegerList::Find(std::int32_t value, int& index) const {
    bool found = false;
    int lo = 0;
    int hi = Count() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (list_[static_cast<std::size_t>(mid)] < value) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (list_[static_cast<std::size_t>(mid)] == value) {
                found = true;
                // Setting lo to mid ends the loop at this match. With Accept the search goes on to
                // the left: looking for 5 in {5, 5, 5} gives index 1 here and 0 with Accept.
                if (Duplicates != TDuplicates::Accept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TIntegerList::IndexOf(std::int32_t value) const {
    if (!Sorted) {
        int result = -1;
        for (int i = 0; i < Count(); ++i)
            if (list_[static_cast<std::size_t>(i)] == value) result = i;
        return result;
    }
    int index = -1;
    return Find(value, index) ? index : -1;
}

void TIntegerList::Sort() {
    if (!Sorted && Count() > 1) QuickSort(0, Count() - 1);
}

void TIntegerList::QuickSort(int l, int r) {
    // Iterates on the larger part so the depth stays logarithmic.
    while (l < r) {
        int i = l, j = r;
        // The pivot is copied because the swaps may move the element it came from.
        const std::int32_t pivot = list_[static_cast<std::size_t>(l + (r - l) / 2)];
        do {
            while (list_[static_cast<std::size_t>(i)] < pivot) ++i;
            while (list_[static_cast<std::size_t>(j)] > pivot) --j;
            if (i <= j) {
                std::swap(list_[static_cast<std::size_t>(i)], list_[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - l < r - i) {
            if (l < j) QuickSort(l, j);
            l = i;
        } else {
            if (i < r) QuickSort(i, r);
            r = j;
        }
    }
}

void TIntegerList::Assign(const TIntegerList& source) {
    // Clear would empty the source as well.
    if (&source == this) return;
    Clear();
    AddIntegers(source);
}

TIntegerListProperties TIntegerList::StoreProperties() const {
    TIntegerListProperties p;
    if (Min != 0) p.Min = Min;
    if (Max != 0) p.Max = Max;
    if (Count() > 0) p.Integers = list_;
    return p;
}

void TIntegerList::LoadProperties(const TIntegerListProperties& p) {
    // The limits come first, so that the integers are tested against the new range; an absent
    // value leaves its field as it is.
    if (p.Min) Min = *p.Min;
    if (p.Max) Max = *p.Max;
    if (p.Integers) {
        Clear();
        for (std::int32_t v : *p.Integers) Add(v);
    }
}

}  // namespace suite
