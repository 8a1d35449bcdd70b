#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/raster/DibSection.h"

namespace suite {
namespace {

// Whole lines as R, G, B agree with the colour of each pixel, at every depth,
// top-down and bottom-up, with colour-table entries past the used ones.
TEST(DibSectionTest, LinesAsRgbMatchEveryPixelsColour) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        for (int height : {3, -3}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, height " + std::to_string(height));
            BitmapInfoHeader h;
            h.biWidth = 13;
            h.biHeight = height;
            h.biBitCount = static_cast<std::uint16_t>(bits);
            h.biCompression = BI_RGB;
            std::vector<RgbQuad> table(256);
            for (int i = 0; i < 256; ++i)
                table[static_cast<std::size_t>(i)] = RgbQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                                             static_cast<std::uint8_t>(i * 7), 0};
            auto dib = DibSection::Create(nullptr, h, DibColorUsage::RgbColors, nullptr, table.data());
            ASSERT_TRUE(dib);
            for (std::size_t i = 0; i < dib->SizeBytes(); ++i) dib->Bits()[i] = static_cast<std::uint8_t>(i * 37 + 11);
            const std::vector<std::uint8_t> rgb = dib->ToRgb();
            ASSERT_EQ(rgb.size(), 13u * 3 * 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 13; ++x) {
                    const std::uint32_t c = dib->PixelColour(x, y);
                    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 13 + x) * 3];
                    EXPECT_EQ(p[0] | (p[1] << 8) | (p[2] << 16), static_cast<int>(c)) << x << "," << y;
                }
        }
    }
}

// A section made in the memory of another of the same byte size keeps its
// pixels but starts with zero padding, whatever width the rows had before.
TEST(DibSectionTest, RecycledMemoryKeepsPixelsAndClearsPadding) {
    BitmapInfoHeader h;
    h.biWidth = 4;
    h.biHeight = -3;
    h.biBitCount = 24;  // stride 12, no padding
    h.biCompression = BI_RGB;
    auto first = DibSection::Create(nullptr, h, DibColorUsage::RgbColors, nullptr, nullptr);
    ASSERT_TRUE(first);
    std::fill(first->Bits(), first->Bits() + first->SizeBytes(), 0xAB);
    const std::uint8_t* memory = first->Bits();
    PixelBlock block = DibSection::Recycle(std::move(first));
    h.biWidth = 9;
    h.biBitCount = 8;  // stride 12: 9 pixels and 3 bytes of padding
    auto second = DibSection::Create(nullptr, h, DibColorUsage::RgbColors, nullptr, nullptr, &block);
    ASSERT_TRUE(second);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(second->Bits(), memory);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 12; ++i) EXPECT_EQ(second->ScanLine(r)[i], i < 9 ? 0xAB : 0) << r << "," << i;
    // A block of another size is not taken.
    PixelBlock other(5);
    auto third = DibSection::Create(nullptr, h, DibColorUsage::RgbColors, nullptr, nullptr, &other);
    ASSERT_TRUE(third);
    EXPECT_FALSE(other.empty());
    EXPECT_EQ(third->ScanLine(2)[0], 0);
}

}  // namespace
}  // namespace suite
