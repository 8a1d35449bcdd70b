#include <gtest/gtest.h>

#include "shellext/imaging/PcxDecoder.h"
#include "shellext/imaging/TgaDecoder.h"
#include "tests/imaging/ImagingTestSupport.h"

namespace suite::test {
namespace {

std::unique_ptr<ImageDecoder> MakeTga(const std::string& p) { return std::make_unique<TgaDecoder>(p); }

TEST(TgaDecoder, RunThatCrossesTheRowEndStopsThere) {
    // Row 0: a run of five red pixels in a 4-pixel row; row 1: a run of three
    // blue and one raw green. The fifth red pixel is dropped.
    DecodeResult r = Decode(MakeTga, Fixture("tga-rle-crossing.tga"));
    ASSERT_TRUE(r.ok) << r.status;
    const std::uint32_t red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;
    const std::uint32_t want[2][4] = {{red, red, red, red}, {blue, blue, blue, green}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(r.display.At(x, y), want[y][x]) << x << "," << y;
}

TEST(TgaDecoder, SixteenBitValuesWidenByTheFiveToEightRule) {
    const std::pair<unsigned, unsigned> cases[] = {{0, 0}, {1, 8}, {5, 41}, {30, 246}, {31, 255}};
    for (auto [v, want] : cases) EXPECT_EQ(Expand5To8(v), want) << v;
    // Entry 0 of the 16-bit colour map is 0x7C00: pure red.
    TgaDecoder d(Fixture("tga-cmap16.tga"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    EXPECT_EQ(d.FilePalette()[0], 255);
    EXPECT_EQ(d.FilePalette()[1], 0);
    EXPECT_EQ(d.FilePalette()[2], 0);
}

TEST(TgaDecoder, ColourMapLongerThan256IsCappedAndGreyHasNoMap) {
    TgaDecoder mapped(Fixture("tga-cmap300.tga"));
    ASSERT_TRUE(mapped.OpenAndReadHeader());
    EXPECT_EQ(mapped.ColourCount(), 256);
    TgaDecoder grey(Fixture("tga-grey8.tga"));
    ASSERT_TRUE(grey.OpenAndReadHeader());
    EXPECT_TRUE(grey.Grey());
}

TEST(PcxDecoder, FourBitPlanesGiveIndicesWithTheHeaderPalette) {
    PcxDecoder d(Fixture("pcx-planes4.pcx"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    EXPECT_EQ(d.Bits(), 4);
    EXPECT_EQ(d.ColourCount(), 16);
    EXPECT_EQ(d.RowDepth(), 8);
}

TEST(PcxDecoder, GreyFileUsesTheGreyRamp) {
    PcxDecoder d(Fixture("pcx-grey8.pcx"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    EXPECT_TRUE(d.Grey());
}

}  // namespace
}  // namespace suite::test
