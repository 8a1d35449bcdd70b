/*
 * Checks the conversion of Targa images to Windows bitmaps, both from fixture files and from small
 * files assembled byte by byte. LoadTGAFile is compared pixel by pixel with pictures decoded by
 * ImageMagick or ffmpeg. The built files go through TGAToBMPStream, so that row order, padding,
 * run-length packets and palettes can be checked as exact bytes. Unsupported, empty and truncated
 * input has to be refused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "avi/builder/Dibutil.h"
#include "avi/builder/TargaFormat.h"
#include "tests/builder/BuilderTestSupport.h"

namespace suite {
namespace {

using test::Fixture;

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. After a failed conversion the caller gets the image as DibToBgr left it.
BgrImage Pixels(const TDIBRecord& dib) {
    BgrImage out;
    EXPECT_TRUE(DibToBgr(dib.Header(), dib.Palette(), dib.Bits(), static_cast<std::size_t>(dib.BitsSize()), out));
    return out;
}

::testing::AssertionResult SamePicture(const BgrImage& expected, const BgrImage& actual) {
    // The sizes must agree before the loops, which index both images with the bounds of the
    // expected one. The first differing pixel ends the comparison, so a failure prints one line.
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << " instead of "
                                             << expected.width << "x" << expected.height;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (expected.Pixel(x, y)[c] != actual.Pixel(x, y)[c])
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " channel " << c << ": "
                                                         << int(actual.Pixel(x, y)[c]) << " instead of "
                                                         << int(expected.Pixel(x, y)[c]);
    return ::testing::AssertionSuccess();
}

// Builds the 18-byte header with no image ID and no colour map. Only the low bytes of width and
// height are set, so sizes must stay below 256. Bit 0x20 of the descriptor means the first row
// stored is the top one; without it the first row is the bottom one.
std::vector<std::uint8_t> TgaHeader(int type, int width, int height, int depth, int descriptor = 0) {
    std::vector<std::uint8_t> h(18, 0);
    h[2] = static_cast<std::uint8_t>(type);
    h[12] = static_cast<std::uint8_t>(width);
    h[14] = static_cast<std::uint8_t>(height);
    h[16] = static_cast<std::uint8_t>(depth);
    h[17] = static_cast<std::uint8_t>(descriptor);
    return h;
}

bool Convert(const std::vector<std::uint8_t>& tga, TMemoryStream& bmp) {
    TMemoryStream source(tga);
    return TGAToBMPStream(source, bmp);
}

// Every Targa the common tools write (types 1, 2, 3, 9, 10, 11 at 8, 16, 24
// and 32 bits, both origins) gives the pixels ImageMagick decodes (turned by
// the origin the file states, which ImageMagick only records). For 16-bit
// files ffmpeg is the oracle: it widens 5-bit channels by repeating their top
// bits as DIB drawing does, where ImageMagick rounds differently.
TEST(TargaReader, PixelsEqualOutsideDecoders) {
    const struct {
        const char* file;
        int bits;
        bool ffmpegOracle;
    } cases[] = {
        {"im-tc24.tga", 24, false},       {"im-tc24-rle.tga", 24, false},   {"im-tc32.tga", 32, false},
        {"im-tc32-rle.tga", 32, false},   {"im-map8.tga", 8, false},        {"im-map8-rle.tga", 8, false},
        {"im-grey8.tga", 8, false},       {"im-grey8-rle.tga", 8, false},   {"ff-24-rle0.tga", 24, false},
        {"ff-32-rle0.tga", 32, false},    {"ff-map8-rle0.tga", 8, false},   {"ff-map8-rle1.tga", 8, false},
        {"ff-grey8-rle0.tga", 8, false},  {"topleft24.tga", 24, false},     {"ff-16-rle0.tga", 16, true},
        {"rle16.tga", 16, true},
    };
    for (const auto& c : cases) {
        TDIBRecord dib;
        // ASSERT, because the checks below read the header and the bits of a loaded image.
        ASSERT_TRUE(LoadTGAFile(Fixture(c.file), dib)) << c.file;
        // The source depth must be kept: an 8-bit file stays an 8-bit bitmap with a palette and is
        // not widened to 24 bits.
        EXPECT_EQ(dib.Header().biBitCount, c.bits) << c.file;
        const BgrImage expected =
            c.ffmpegOracle ? test::DecodeWithFfmpeg(Fixture(c.file)) : test::DecodeWithImageMagick(Fixture(c.file));
        EXPECT_TRUE(SamePicture(expected, Pixels(dib))) << c.file;
    }
}

TEST(TargaReader, ShortColourMapIsPlacedFromItsFirstIndex) {
    TDIBRecord dib;
    ASSERT_TRUE(LoadTGAFile(Fixture("shortmap.tga"), dib));
    // The file maps only a few colours, yet the palette has all 256 entries. Pixel values can then
    // be used as palette indexes unchanged, and entries outside the file's map are black.
    ASSERT_EQ(dib.Header().biClrUsed, 256u);
    // RgbQuad lists blue first, so this entry is red and the next one green.
    EXPECT_EQ(dib.PaletteEntry(5), (RgbQuad{0, 0, 255, 0}));
    EXPECT_EQ(dib.PaletteEntry(6), (RgbQuad{0, 255, 0, 0}));
    // 5-bit (3, 7, 15) scaled to 8 bits with rounding: 25, 58, 123.
    EXPECT_EQ(dib.PaletteEntry(7), (RgbQuad{123, 58, 25, 0}));
    for (std::uint32_t i : {0u, 1u, 4u, 8u, 255u}) EXPECT_EQ(dib.PaletteEntry(i), (RgbQuad{0, 0, 0, 0})) << i;
    // The pixel bytes are still the file's own indexes 5, 6 and 7, not shifted down to begin at 0.
    const std::uint8_t rows[8] = {5, 6, 7, 0, 7, 6, 5, 1};
    EXPECT_EQ(0, std::memcmp(dib.Bits(), rows, 4));
    EXPECT_EQ(0, std::memcmp(dib.Bits() + 4, rows + 4, 4));
}

TEST(TargaReader, RowsArePaddedAndOrderedBottomUp) {
    // 3 x 2 at 24 bits: rows of 9 bytes become DIB rows of 12.
    auto tga = TgaHeader(2, 3, 2, 24);
    for (int i = 0; i < 18; ++i) tga.push_back(static_cast<std::uint8_t>(i + 1));
    TMemoryStream bmp;
    ASSERT_TRUE(Convert(tga, bmp));
    const auto& b = bmp.Bytes();
    // 54 bytes of bitmap headers come before two rows of 12, so the second row starts at 54 + 12 =
    // 66.
    ASSERT_EQ(b.size(), 54u + 24u);
    const std::uint8_t bottomLeft[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    const std::uint8_t next[12] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(b.data() + 54, bottomLeft, 12));
    EXPECT_EQ(0, std::memcmp(b.data() + 66, next, 12));
    // Top-left origin: the same bytes give the rows in the opposite order.
    tga[17] = 0x20;
    ASSERT_TRUE(Convert(tga, bmp));
    EXPECT_EQ(0, std::memcmp(bmp.Bytes().data() + 54, next, 12));
    EXPECT_EQ(0, std::memcmp(bmp.Bytes().data() + 66, bottomLeft, 12));
}

TEST(TargaReader, RunLengthPackets) {
    // One repeat packet 0x82 (3 pixels), then a literal packet 0x02 (3 pixels).
    auto tga = TgaHeader(10, 3, 2, 24);
    const std::uint8_t data[] = {0x82, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    tga.insert(tga.end(), std::begin(data), std::end(data));
    TMemoryStream bmp;
    ASSERT_TRUE(Convert(tga, bmp));
    const std::uint8_t row0[9] = {1, 2, 3, 1, 2, 3, 1, 2, 3};
    const std::uint8_t row1[9] = {4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(0, std::memcmp(bmp.Bytes().data() + 54, row0, 9));
    EXPECT_EQ(0, std::memcmp(bmp.Bytes().data() + 66, row1, 9));
}

TEST(TargaReader, RefusesUnsupportedAndTruncatedFiles) {
    TDIBRecord dib;
    EXPECT_FALSE(LoadTGAFile(Fixture("short24.tga"), dib));
    EXPECT_FALSE(LoadTGAFile(Fixture("shortrle.tga"), dib));
    // A failed load must not leave a partly filled image in the caller's record.
    EXPECT_TRUE(dib.Empty());
    const struct {
        int type, depth;
    } refused[] = {{32, 8}, {2, 15}, {2, 4}, {11, 1}, {1, 24}, {3, 24}, {2, 8}, {10, 1}};
    // The 64 bytes after the header are more than a 2 x 2 image needs at these depths, so the
    // refusal comes from the pair of type and depth and not from missing data. Type 11 at 1 bit is
    // refused, although uncompressed type 3 at 1 bit is read.
    for (const auto& r : refused) {
        auto tga = TgaHeader(r.type, 2, 2, r.depth);
        tga.resize(tga.size() + 64, 0);
        TMemoryStream bmp;
        EXPECT_FALSE(Convert(tga, bmp)) << r.type << "/" << r.depth;
    }
    // A colour-mapped file without a colour map, and an empty image.
    auto noMap = TgaHeader(1, 2, 2, 8);
    // The header from TgaHeader has its colour map fields at 0, which type 1 cannot do without.
    noMap.resize(64, 0);
    TMemoryStream bmp;
    EXPECT_FALSE(Convert(noMap, bmp));
    auto empty = TgaHeader(2, 0, 2, 24);
    EXPECT_FALSE(Convert(empty, bmp));
}

TEST(TargaReader, GreyAndOneBitImagesGetARamp) {
    // Nine pixels at one bit need two bytes per row, so the ninth pixel is the top bit of the
    // second byte, 0x80.
    auto tga = TgaHeader(3, 9, 1, 1);
    tga.push_back(0xA5);
    tga.push_back(0x80);
    TDIBRecord dib;
    TMemoryStream source(tga), bmp;
    ASSERT_TRUE(TGAToBMPStream(source, bmp));
    ASSERT_TRUE(ReadBMPStream(bmp, dib));
    EXPECT_EQ(dib.Header().biClrUsed, 2u);
    EXPECT_EQ(dib.PaletteEntry(1), (RgbQuad{255, 255, 255, 0}));
    EXPECT_EQ(dib.Bits()[0], 0xA5);
    EXPECT_EQ(dib.Bits()[1], 0x80);
    const BgrImage px = Pixels(dib);
    // 0xA5 is 10100101 in binary: the first pixel uses palette entry 1, white, and the second
    // entry 0, black.
    EXPECT_EQ(px.Pixel(0, 0)[0], 255);
    EXPECT_EQ(px.Pixel(1, 0)[0], 0);
}

}  // namespace
}  // namespace suite
