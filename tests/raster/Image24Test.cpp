// A 24-bit image written as a BMP reads back through ImageMagick pixel for
// pixel; sizes and padding follow the BMP rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/Errors.h"
#include "platform/base/Stream.h"
#include "platform/raster/Image24.h"
#include "tests/animator/ToolRun.h"

namespace suite {
namespace {

// The stride is 3 * width rounded up to a multiple of 4: width 2 needs 6 bytes and takes 8, width
// 4 needs 12 and takes no padding. Width 0 is accepted and holds no bytes.
TEST(Image24, RowsArePaddedToFourBytes) {
    struct Case { int width, stride; } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {0, 0}};
    for (const Case& c : cases) {
        Image24 image(c.width, 2);
        EXPECT_EQ(image.Stride(), c.stride) << c.width;
        EXPECT_EQ(image.ByteCount(), static_cast<std::size_t>(2 * c.stride));
        // Width 0 has no last pixel byte; the index would be -1.
        if (c.width > 0) {
            EXPECT_EQ(image.Row(0)[3 * c.width - 1], 255);
        }
        // Without padding this index would lie past the row's stride.
        if (c.stride > 3 * c.width) {
            EXPECT_EQ(image.Row(0)[3 * c.width], 0);  // padding stays zero
        }
    }
    EXPECT_THROW(Image24(1 << 21, 1), ERangeError);
}

TEST(Image24, BmpReadsBackThroughImageMagick) {
    Image24 image(5, 3);
    // The products reach at most 200, so each fits a byte, and the channels differ in pattern so
    // that a swap would show.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) image.SetPixel(x, y, RGB(x * 50, y * 100, 7));
    const auto dir = suite::test::ProcessScratch() / "raster";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "image24.bmp").string();
    image.SaveBmp(file);
    // A 14-byte file header and a 40-byte info header, then three rows of 15 bytes padded to 16:
    // 102 bytes.
    EXPECT_EQ(std::filesystem::file_size(file), 54u + 3u * 16u);

    int code = 0;
    const std::string size = testtools::RunCommand("$(command -v identify-im6.q16 || command -v identify) -format '%w %h %z' '" + file + "'", code);
    ASSERT_EQ(code, 0) << "ImageMagick identify is needed";
    EXPECT_EQ(size, "5 3 8");
    const std::string raw = testtools::RunCommand("$(command -v convert-im6.q16 || command -v convert) '" + file + "' -depth 8 rgb:-", code);
    ASSERT_EQ(code, 0);
    // Raw RGB output has no row padding: 5 * 3 * 3 = 45.
    ASSERT_EQ(raw.size(), 45u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Raw output runs from the top row down with red first. The casts matter where char is
            // signed: 200 would read as -56.
            const std::size_t i = static_cast<std::size_t>(3 * (y * 5 + x));
            EXPECT_EQ(static_cast<unsigned char>(raw[i]), x * 50);
            EXPECT_EQ(static_cast<unsigned char>(raw[i + 1]), y * 100);
            EXPECT_EQ(static_cast<unsigned char>(raw[i + 2]), 7);
        }
}

}  // namespace
}  // namespace suite
