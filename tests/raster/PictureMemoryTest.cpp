#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/raster/PictureMemory.h"

namespace suite {
namespace {

// Small blocks and huge-page blocks both start zero and can be written to
// their last byte; a large block starts on a huge-page boundary.
TEST(PixelBlockTest, StartsZeroAndIsWritableToTheEnd) {
    for (std::size_t bytes : {std::size_t{1}, std::size_t{4096}, PixelBlock::kHugePageBytes - 1, PixelBlock::kHugePageBytes,
                              PixelBlock::kHugePageBytes * 3 + 12345}) {
        SCOPED_TRACE(bytes);
        PixelBlock b(bytes);
        ASSERT_EQ(b.size(), bytes);
        ASSERT_NE(b.data(), nullptr);
        EXPECT_EQ(b.data()[0], 0);
        EXPECT_EQ(b.data()[bytes / 2], 0);
        EXPECT_EQ(b.data()[bytes - 1], 0);
        b.data()[0] = 1;
        b.data()[bytes - 1] = 2;
        EXPECT_EQ(b.data()[bytes - 1], 2);
        if (bytes >= PixelBlock::kHugePageBytes) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % PixelBlock::kHugePageBytes, 0u);
        }
    }
}

TEST(PixelBlockTest, MovesHandOverTheMemory) {
    PixelBlock a(PixelBlock::kHugePageBytes + 1);
    std::uint8_t* p = a.data();
    p[7] = 9;
    PixelBlock b(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.data(), p);
    PixelBlock c(10);
    c = std::move(b);
    EXPECT_EQ(c.data(), p);
    EXPECT_EQ(c.data()[7], 9);
    EXPECT_EQ(PixelBlock(0).data(), nullptr);
}

}  // namespace
}  // namespace suite
