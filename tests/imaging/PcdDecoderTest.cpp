// The PhotoCD decoder against a reference conversion written in Python from
// the format's layout and the YCC tables.
#include <gtest/gtest.h>

#include "shellext/imaging/PcdDecoder.h"
#include "shellext/imaging/YccConverter.h"
#include "tests/imaging/Imaging2TestSupport.h"

namespace suite {
namespace {

using namespace test2;

// Level 1 is 192 x 128, level 2 is 384 x 256 and level 3 is 768 x 512, with the sides swapped for
// a portrait. Files are named by level only, so each result is read back before another run
// overwrites it.
std::vector<std::uint8_t> Reference(const std::string& file, int level) {
    const std::string out = TempPath("pcd-ref-" + std::to_string(level) + ".ppm");
    EXPECT_EQ(Shell("python3 '" + std::string(SUITE_SOURCE_DIR) + "/tests/imaging/scripts/pcd_reference.py' '" + file +
                    "' " + std::to_string(level) + " '" + out + "'"),
              0);
    const Pnm p = ReadPnm(out);
    EXPECT_TRUE(p.ok);
    return PnmToRgb(p);
}

TEST(PcdDecoderTest, EqualsReferenceAtEachLevel) {
    struct Case { const char* name; int outWidth, outHeight, level; };
    for (const Case c : {Case{"pcd-landscape.pcd", 768, 512, 3}, Case{"pcd-landscape.pcd", 192, 128, 1},
                         Case{"pcd-portrait.pcd", 256, 384, 2}, Case{"pcd-portrait.pcd", 128, 192, 1}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.outWidth));
        PcdDecoder d(Fixture(c.name));
        const Decoded got = DecodeAll(d, c.outWidth, c.outHeight, 50);
        ASSERT_TRUE(got.ok) << got.status;
        EXPECT_EQ(d.Level(), c.level);
        EXPECT_EQ(got.width, c.outWidth);
        EXPECT_EQ(got.height, c.outHeight);
        // The reference is made from the expected level, not from the one the decoder chose.
        EXPECT_TRUE(got.rgb == Reference(Fixture(c.name), c.level));
    }
}

TEST(PcdDecoderTest, HeaderReportsOrientationAndSmallOutputsReadTheSmallestLevel) {
    PcdDecoder portrait(Fixture("pcd-portrait.pcd"));
    ASSERT_TRUE(portrait.OpenAndReadHeader());
    // The size reported is that of level 3, already turned upright, before any output size is set.
    EXPECT_EQ(portrait.Width(), 512);
    EXPECT_EQ(portrait.Height(), 768);
    EXPECT_EQ(portrait.Bits(), 24);
    EXPECT_TRUE(portrait.Portrait());

    // A 100 x 67 preview reads the 192 x 128 level; one pixel more than a
    // level in either direction takes the next.
    struct Case { int w, h, level; };
    // 193 x 100 is too wide for level 1 and 100 x 129 too high; either is enough to need 384 x
    // 256.
    for (const Case c : {Case{100, 67, 1}, Case{192, 128, 1}, Case{193, 100, 2}, Case{100, 129, 2}, Case{768, 512, 3}}) {
        PcdDecoder d(Fixture("pcd-landscape.pcd"));
        const Decoded got = DecodeAll(d, c.w, c.h, 600);
        ASSERT_TRUE(got.ok) << got.status;
        EXPECT_EQ(d.Level(), c.level) << c.w << "x" << c.h;
    }
}

// The stored rows of a portrait become columns of the output, so 16 of them fill a strip 16 wide
// and 192 high. Progress therefore counts against the width of 128: 16 x 10000 / 128 = 1250. The
// right and bottom of a rectangle are exclusive.
TEST(PcdDecoderTest, PortraitIsDeliveredColumnByColumnFromTheLeft) {
    PcdDecoder d(Fixture("pcd-portrait.pcd"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    ASSERT_TRUE(d.SetOutputKinds(true, false));
    ASSERT_TRUE(d.SetOutputSize(128, 192));
    ASSERT_TRUE(d.SetOutputFormat(24, 0, false));
    ASSERT_TRUE(d.SetupOutput());
    int count = 0;
    ImageRect rects[kMaxUpdateRects];
    ASSERT_TRUE(d.DecodeStep(16, &count, rects));
    EXPECT_EQ(rects[0], (ImageRect{0, 0, 16, 192}));
    EXPECT_EQ(d.UpdateRect(), (ImageRect{0, 0, 16, 192}));
    EXPECT_EQ(d.Progress(), 16 * 10000 / 128);
}

TEST(PcdDecoderTest, RefusesShortAndForeignFilesAndReportsEarlyEnd) {
    PcdDecoder header(Fixture("pcd-header-only.pcd"));
    EXPECT_FALSE(header.OpenAndReadHeader());
    EXPECT_EQ(header.Status(), kStatusNotThisFormat);
    PcdDecoder foreign(Fixture("png24.png"));
    EXPECT_FALSE(foreign.OpenAndReadHeader());
    EXPECT_EQ(foreign.Status(), kStatusNotThisFormat);
    // The cut file passes the header check and fails only while rows are read, after some progress
    // has been made.
    PcdDecoder truncated(Fixture("pcd-truncated.pcd"));
    const Decoded got = DecodeAll(truncated, 0, 0, 50);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.status, kStatusDataEnded);
    EXPECT_GT(truncated.Progress(), 0);
}

// Chroma 156 and 137 are neutral: they leave blue, green and red equal. Luma 188 then gives 254,
// and 189 already reaches 255.
TEST(YccConverterTest, TableValuesAndClamp) {
    const YccConverter ycc;
    struct Case { std::uint8_t y, c1, c2, b, g, r; };
    for (const Case c : {Case{0, 156, 137, 0, 0, 0}, Case{188, 156, 137, 254, 254, 254}, Case{189, 156, 137, 255, 255, 255},
                         // The extreme sums: 345 + 219 in blue, 0 - 346 in blue, 0 - 249 in red.
                         Case{255, 255, 137, 255, 255, 255}, Case{0, 0, 0, 0, 194, 0}}) {
        // One chroma pair serves two luma samples, so two pixels are the shortest row that shows
        // the sharing; six bytes come out in the order B,G,R.
        std::uint8_t luma[2] = {c.y, c.y};
        std::uint8_t bgr[6] = {};
        ycc.ConvertRow(bgr, luma, &c.c1, &c.c2, 2);
        EXPECT_EQ(bgr[0], c.b) << int(c.y) << " " << int(c.c1) << " " << int(c.c2);
        EXPECT_EQ(bgr[1], c.g) << int(c.y) << " " << int(c.c1) << " " << int(c.c2);
        EXPECT_EQ(bgr[2], c.r) << int(c.y) << " " << int(c.c1) << " " << int(c.c2);
        EXPECT_EQ(bgr[3], bgr[0]);  // both pixels share the chroma pair
    }
    // The clamp covers every sum the tables make.
    EXPECT_EQ(ycc.Clamp(-346), 0);
    // The bounds are the extreme sums of the cases above: 345 + 219 = 564 at the top and 0 - 346
    // at the bottom.
    EXPECT_EQ(ycc.Clamp(564), 255);
    EXPECT_EQ(ycc.Clamp(128), 128);
}

}  // namespace
}  // namespace suite
