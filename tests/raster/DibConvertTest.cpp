#include <gtest/gtest.h>

#include "platform/base/Errors.h"
#include "platform/raster/DibConvert.h"

namespace suite {
namespace {

BitmapInfoHeader Header(int w, int h, int bits, std::uint32_t compression = BI_RGB) {
    BitmapInfoHeader hd;
    hd.biWidth = w;
    hd.biHeight = h;
    hd.biBitCount = static_cast<std::uint16_t>(bits);
    hd.biCompression = compression;
    return hd;
}

std::vector<std::uint8_t> Px(const BgrImage& img, int x, int y) {
    const std::uint8_t* p = img.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

BgrImage Gradient(int w, int h) {
    BgrImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 37 + y);
            p[1] = static_cast<std::uint8_t>(y * 53 + 7);
            p[2] = static_cast<std::uint8_t>(x * y * 11);
        }
    return img;
}

TEST(DibConvert, TrueColourDepthsRoundTrip) {
    const BgrImage img = Gradient(7, 3);
    for (int bits : {24, 32}) {
        const DibPixels d = BgrToDib(img, bits);
        EXPECT_EQ(d.bits.size(), static_cast<std::size_t>(DibStride(7, static_cast<std::uint32_t>(bits)) * 3));
        BgrImage back;
        ASSERT_TRUE(DibToBgr(d.header, d.palette, d.bits.data(), d.bits.size(), back));
        EXPECT_EQ(back.bgr, img.bgr) << bits;
    }
    // 16 bits keeps five bits a channel and widens them again.
    const DibPixels d16 = BgrToDib(img, 16);
    BgrImage back;
    ASSERT_TRUE(DibToBgr(d16.header, d16.palette, d16.bits.data(), d16.bits.size(), back));
    for (std::size_t i = 0; i < img.bgr.size(); ++i) ASSERT_EQ(back.bgr[i], Expand5(img.bgr[i] >> 3u));
    EXPECT_THROW(BgrToDib(img, 2), ERangeError);
}

TEST(DibConvert, PaletteDepthsAndTopDownRows) {
    const std::vector<RgbQuad> pal = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
    // 1 bit, 10 wide: rows of 4 bytes, bottom first; a high bit is the left pixel.
    const std::uint8_t one[8] = {0x80, 0x40, 0, 0, 0x01, 0x00, 0, 0};
    BgrImage img;
    ASSERT_TRUE(DibToBgr(Header(10, 2, 1), pal, one, sizeof one, img));
    EXPECT_EQ(Px(img, 0, 1), (std::vector<std::uint8_t>{255, 0, 0}));
    EXPECT_EQ(Px(img, 9, 1), (std::vector<std::uint8_t>{255, 0, 0}));
    EXPECT_EQ(Px(img, 7, 0), (std::vector<std::uint8_t>{255, 0, 0}));
    EXPECT_EQ(Px(img, 1, 1), (std::vector<std::uint8_t>{0, 0, 0}));
    // 4 bits with an index beyond the palette: black.
    const std::uint8_t four[4] = {0x3F, 0x00, 0, 0};
    ASSERT_TRUE(DibToBgr(Header(2, 1, 4), pal, four, sizeof four, img));
    EXPECT_EQ(Px(img, 0, 0), (std::vector<std::uint8_t>{0, 0, 255}));
    EXPECT_EQ(Px(img, 1, 0), (std::vector<std::uint8_t>{0, 0, 0}));
    // A negative height: the first row in memory is the top one.
    const std::uint8_t eight[8] = {1, 2, 0, 0, 3, 0, 0, 0};
    ASSERT_TRUE(DibToBgr(Header(2, -2, 8), pal, eight, sizeof eight, img));
    EXPECT_EQ(Px(img, 0, 0), (std::vector<std::uint8_t>{255, 0, 0}));
    EXPECT_EQ(Px(img, 0, 1), (std::vector<std::uint8_t>{0, 0, 255}));
    // Too few bytes for the rows, or a depth it does not know.
    EXPECT_FALSE(DibToBgr(Header(2, 2, 8), pal, eight, 7, img));
    EXPECT_FALSE(DibToBgr(Header(2, 2, 7), pal, eight, 8, img));
    EXPECT_FALSE(DibToBgr(Header(0, 2, 8), pal, eight, 8, img));
    // A few bytes claiming 50 million rows are refused before the picture's
    // memory (600 MB) is taken: the picture given is left as it was.
    for (const int bits : {8, 24}) {
        BgrImage untouched;
        EXPECT_FALSE(DibToBgr(Header(4, 50000000, bits), pal, eight, sizeof eight, untouched)) << bits;
        EXPECT_TRUE(untouched.bgr.empty()) << bits;
    }
}

TEST(DibConvert, RunLengthStreams) {
    const std::vector<RgbQuad> pal = {{0, 0, 0, 0}, {1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}, {4, 4, 4, 0}};
    // 5 x 3 RLE8: bottom row a run of 3 then end of line; middle row an
    // absolute run of 3 (padded to 16 bits) then a run of 2, end of line; a
    // delta of (2, 0) along the top row, one pixel, end of bitmap.
    const std::uint8_t rle8[] = {3, 2, 0, 0, 0, 3, 1, 3, 4, 0, 2, 1, 0, 0, 0, 2, 2, 0, 1, 4, 0, 1};
    BgrImage img;
    ASSERT_TRUE(DibToBgr(Header(5, 3, 8, BI_RLE8), pal, rle8, sizeof rle8, img));
    const int expected[3][5] = {{0, 0, 4, 0, 0}, {1, 3, 4, 1, 1}, {2, 2, 2, 0, 0}};  // top row first
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(img.Pixel(x, y)[0], expected[y][x]) << x << "," << y;
    // RLE4: a run alternates two indices; an absolute run of 3 nibbles.
    const std::uint8_t rle4[] = {4, 0x12, 0, 3, 0x34, 0x00, 0, 1};
    ASSERT_TRUE(DibToBgr(Header(7, 1, 4, BI_RLE4), pal, rle4, sizeof rle4, img));
    const int row[7] = {1, 2, 1, 2, 3, 4, 0};
    for (int x = 0; x < 7; ++x) EXPECT_EQ(img.Pixel(x, 0)[0], row[x]) << x;
    // Streams cut short or pointing outside the picture stop there, safely.
    const std::uint8_t wild[] = {0, 2, 200, 200, 9, 1, 0, 9, 1};
    ASSERT_TRUE(DibToBgr(Header(5, 3, 8, BI_RLE8), pal, wild, sizeof wild, img));
    EXPECT_FALSE(DibToBgr(Header(5, -3, 8, BI_RLE8), pal, rle8, sizeof rle8, img));
}

TEST(DibConvert, BitFields) {
    // 5-6-5 at 16 bits: pure green 63 widens to 255, red 16 to 132.
    const std::uint8_t p565[4] = {0xE0, 0x07, 0x00, 0x80};
    BgrImage img;
    ASSERT_TRUE(DibToBgr(Header(2, 1, 16, BI_BITFIELDS), {}, p565, sizeof p565, img, {0xF800, 0x07E0, 0x001F}));
    EXPECT_EQ(Px(img, 0, 0), (std::vector<std::uint8_t>{0, 255, 0}));
    EXPECT_EQ(Px(img, 1, 0), (std::vector<std::uint8_t>{0, 0, 132}));
    // 10-10-10 at 32 bits: the top eight bits of each channel.
    const std::uint32_t v = (1023u << 20) | (512u << 10) | 3u;
    const std::uint8_t p101010[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    ASSERT_TRUE(DibToBgr(Header(1, 1, 32, BI_BITFIELDS), {}, p101010, 4, img, {0x3FF00000, 0x000FFC00, 0x000003FF}));
    EXPECT_EQ(Px(img, 0, 0), (std::vector<std::uint8_t>{0, 128, 255}));
}

}  // namespace
}  // namespace suite
