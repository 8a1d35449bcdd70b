/*
 * Checks the edges of the base arithmetic helpers: rounding of halves, truncation, signed division
 * and narrowing of values that do not fit.
 */
#include <gtest/gtest.h>

#include "platform/base/Arith.h"

using namespace suite;

TEST(Arith, RoundHalvesToEvenTruncTowardZero) {
    struct Case { double v; std::int64_t round, trunc; };
    const Case cases[] = {
        {0.5, 0, 0}, {1.5, 2, 1}, {2.5, 2, 2}, {-0.5, 0, 0}, {-1.5, -2, -1},
        {-2.5, -2, -2}, {2.4999, 2, 2}, {-2.6, -3, -2}, {1e15 + 0.5, 1000000000000000, 1000000000000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.v), c.round) << c.v;
        EXPECT_EQ(Trunc(c.v), c.trunc) << c.v;
    }
    // 1e300 is past 64 bits, while 3e9 fits there and fails on Round32's limit of 2147483647.
    EXPECT_THROW(Round(1e300), ERangeError);
    EXPECT_THROW(Round32(3e9), ERangeError);
}

TEST(Arith, DivModTruncateAndNarrowingIsChecked) {
    EXPECT_EQ(Div(-7, 2), -3);
    EXPECT_EQ(Mod(-7, 2), -1);
    EXPECT_EQ(NarrowToInt16(-32768), -32768);
    EXPECT_THROW(NarrowToInt16(32768), ERangeError);
    EXPECT_THROW(Narrow<std::int32_t>(std::int64_t{1} << 31), ERangeError);
    // Saturate clamps to the nearest limit where Narrow throws.
    EXPECT_EQ((Saturate<std::int16_t>(100000)), 32767);
}
