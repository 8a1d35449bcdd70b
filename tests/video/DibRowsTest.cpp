// The rows the coders take from a frame: 24-bit rows are read where they are,
// top row first whichever way the frame is stored; other depths are
// converted, and both give what DibToBgr24 gives.
#include <gtest/gtest.h>

#include <vector>

#include "platform/video/DibFormat.h"

namespace suite {
namespace {

TEST(DibRows, TwentyFourBitRowsAreReadWhereTheyAreOthersConverted) {
    const struct {
        int bits;
        int height;  // negative: top row first
    } cases[] = {{24, 3}, {24, -3}, {32, 3}, {16, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, height " + std::to_string(c.height));
        DibFormat f;
        f.header.biWidth = 5;  // rows of 15 bytes and one of padding at 24 bits
        f.header.biHeight = c.height;
        f.header.biBitCount = static_cast<std::uint16_t>(c.bits);
        std::vector<std::uint8_t> bits(f.ImageBytes());
        for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i * 37 + 11);
        std::vector<std::uint8_t> expected, scratch;
        ASSERT_TRUE(DibToBgr24(f, bits.data(), bits.size(), expected));
        BgrRows rows;
        ASSERT_TRUE(DibBgrRows(f, bits.data(), bits.size(), scratch, rows));
        for (std::int32_t y = 0; y < f.Height(); ++y) {
            const std::vector<std::uint8_t> row(rows.Row(y), rows.Row(y) + 15);
            EXPECT_EQ(row, std::vector<std::uint8_t>(expected.begin() + 15 * y, expected.begin() + 15 * (y + 1))) << y;
            if (c.bits == 24) {
                EXPECT_GE(rows.Row(y), bits.data());
                EXPECT_LT(rows.Row(y), bits.data() + bits.size());
            }
        }
        // Too few bits for the frame.
        EXPECT_FALSE(DibBgrRows(f, bits.data(), bits.size() - 1, scratch, rows));
    }
}

}  // namespace
}  // namespace suite
