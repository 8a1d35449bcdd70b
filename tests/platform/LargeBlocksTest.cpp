#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/base/LargeBlocks.h"

using namespace suite;

// Two arrays made together share one block, each on a 64-byte boundary;
// the block goes when both have given their parts back, and a new one can
// be prepared then (not while a part is in use).
TEST(LargeBlockPair, TwoArraysShareOneBlockUntilBothAreGone) {
    LargeBlockPair pair;
    {
        using Shorts = PairedBlockAllocator<std::int16_t>;
        using Longs = PairedBlockAllocator<std::int32_t>;
        std::vector<std::int16_t, Shorts> first{Shorts(&pair, 0)};
        std::vector<std::int32_t, Longs> second{Longs(&pair, 1)};
        pair.Prepare(300001 * sizeof(std::int16_t), 300001 * sizeof(std::int32_t));
        first.reserve(300001);
        second.reserve(300001);
        const auto a = reinterpret_cast<std::uintptr_t>(first.data());
        const auto b = reinterpret_cast<std::uintptr_t>(second.data());
        EXPECT_EQ(a % kLargePage, 0u);
        EXPECT_EQ(b, a + (300001 * 2 + 63) / 64 * 64);
        first.resize(300001);
        second.resize(300001);
        EXPECT_EQ(first.back(), 0);  // fresh memory
        EXPECT_EQ(second.back(), 0);
        second.back() = -1;

        // In use: nothing is prepared, a part is not handed out twice.
        pair.Prepare(kLargePage, kLargePage);
        EXPECT_EQ(pair.Take(0, 300001 * sizeof(std::int16_t)), nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second.data()), b);

        // Growing past its part moves an array to memory of its own.
        first.resize(700000);
        EXPECT_NE(reinterpret_cast<std::uintptr_t>(first.data()), a);
        EXPECT_EQ(first[300000], 0);
    }
    // Both gone: a block of other sizes, whose parts are taken only for
    // sizes that fit them and are more than half of them.
    pair.Prepare(4 << 20, 1 << 20);
    EXPECT_EQ(pair.Take(0, (4 << 20) + 1), nullptr);
    EXPECT_EQ(pair.Take(1, 1 << 19), nullptr);
    void* part = pair.Take(1, 1 << 20);
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(pair.Give(&part));
    EXPECT_TRUE(pair.Give(part));
    EXPECT_EQ(pair.Take(1, 1 << 20), nullptr);  // unmapped with its last part

    // Too small to be worth a mapping of its own.
    pair.Prepare(1000, 1000);
    EXPECT_EQ(pair.Take(0, 1000), nullptr);
}
