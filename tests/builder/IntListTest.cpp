/*
 * Checks an integer list through its public calls: range limits, linear and binary search,
 * sorting, moving entries, and copying by assignment or stored properties. The lists are filled
 * through Add and mostly read back as plain vectors, so a failed comparison covers order and count
 * at once. Limits and the Sorted mark are set after filling, which lets a test hold values or an
 * order that they would otherwise affect.
 */
#include <gtest/gtest.h>

#include "avi/builder/IntList.h"

namespace suite {
namespace {

std::vector<std::int32_t> Values(const TIntegerList& l) {
    std::vector<std::int32_t> v;
    for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
    return v;
}

void Fill(TIntegerList& l, std::initializer_list<std::int32_t> values) {
    for (auto v : values) l.Add(v);
}

// Both early values go in while Min equals Max, and they stay when the limits 1..99 are set later.
// A refused Add or Put must leave the list as it was, which the comparison with {-5, 1000000}
// shows.
TEST(IntegerList, RangeIsCheckedOnlyWhenMinDiffersFromMax) {
    TIntegerList l;
    l.Add(-5);
    l.Add(1000000);
    EXPECT_EQ(l.Count(), 2);
    l.Min = 1;
    l.Max = 99;
    try {
        l.Add(0);
        FAIL() << "no EOutOfRange";
    } catch (const EOutOfRange& e) {
        EXPECT_STREQ(e.what(), "Value must be within 1..99");
    }
    EXPECT_THROW(l.Put(0, 100), EOutOfRange);
    EXPECT_EQ(Values(l), (std::vector<std::int32_t>{-5, 1000000}));
    l.Put(0, 99);
    EXPECT_EQ(l[0], 99);
    EXPECT_THROW(l.Get(2), EListError);
    EXPECT_THROW(l.Delete(-1), EListError);
}

TEST(IntegerList, SearchAndIndexOf) {
    TIntegerList unsorted;
    Fill(unsorted, {5, 3, 5});
    // Without the Sorted mark the last equal entry is reported, here 2 and not 0.
    EXPECT_EQ(unsorted.IndexOf(5), 2);
    EXPECT_EQ(unsorted.IndexOf(4), -1);

    TIntegerList sorted;
    Fill(sorted, {1, 3, 5});
    int index = -1;
    EXPECT_FALSE(sorted.Find(4, index));
    // On a miss, index is where the value would be inserted to keep the order: 4 belongs before
    // the 5 at 2, and 9 goes to 3, the end.
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(sorted.Find(5, index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(sorted.Find(9, index));
    EXPECT_EQ(index, 3);

    TIntegerList equal;
    Fill(equal, {1, 2, 2, 2, 2, 3});
    equal.Sorted = true;
    equal.Duplicates = TDuplicates::Accept;
    EXPECT_TRUE(equal.Find(2, index));
    // With duplicates accepted, the search goes on to the first of the equal entries at 1 to 4.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(equal.IndexOf(2), 1);
    TIntegerList empty;
    EXPECT_FALSE(empty.Find(1, index));
    EXPECT_EQ(index, 0);
}

TEST(IntegerList, SortMoveExchange) {
    TIntegerList l;
    Fill(l, {3, 1, 2});
    l.Sort();
    EXPECT_EQ(Values(l), (std::vector<std::int32_t>{1, 2, 3}));
    TIntegerList marked;
    Fill(marked, {3, 1, 2});
    // A list marked Sorted is taken to be in order already, so Sort leaves even 3, 1, 2 alone.
    marked.Sorted = true;
    marked.Sort();
    EXPECT_EQ(Values(marked), (std::vector<std::int32_t>{3, 1, 2}));
    TIntegerList big;
    // 7919 shares no factor with 1000, so this gives each value from -500 to 499 once, in
    // scrambled order.
    for (int i = 0; i < 1000; ++i) big.Add((i * 7919) % 1000 - 500);
    big.Sort();
    for (int i = 1; i < big.Count(); ++i) ASSERT_LE(big[i - 1], big[i]);
    l.Move(0, 2);
    EXPECT_EQ(Values(l), (std::vector<std::int32_t>{2, 3, 1}));
    l.Exchange(0, 2);
    EXPECT_EQ(Values(l), (std::vector<std::int32_t>{1, 3, 2}));
    // Inserting at 3, the current count, appends.
    l.Insert(3, 7);
    l.Delete(0);
    EXPECT_EQ(Values(l), (std::vector<std::int32_t>{3, 2, 7}));
}

TEST(IntegerList, AssignAndStreaming) {
    TIntegerList a, b;
    Fill(a, {4, 5});
    Fill(b, {9});
    b.Assign(a);
    EXPECT_EQ(Values(b), (std::vector<std::int32_t>{4, 5}));
    // Adding a list to itself must stop at the count it had before the call, so two entries become
    // four.
    b.AddIntegers(b);
    EXPECT_EQ(Values(b), (std::vector<std::int32_t>{4, 5, 4, 5}));

    TIntegerList empty;
    const auto none = empty.StoreProperties();
    EXPECT_FALSE(none.Min || none.Max || none.Integers);

    a.Min = -10;
    a.Max = 10;
    const auto stored = a.StoreProperties();
    TIntegerList c;
    Fill(c, {1});
    // Loading replaces the 1 already in the list and brings the limits along.
    c.LoadProperties(stored);
    EXPECT_EQ(c.Min, -10);
    EXPECT_EQ(c.Max, 10);
    EXPECT_EQ(Values(c), (std::vector<std::int32_t>{4, 5}));
}

}  // namespace
}  // namespace suite
