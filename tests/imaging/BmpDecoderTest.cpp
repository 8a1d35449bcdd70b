/*
 * Decodes BMP fixtures and compares the pixels with those of ImageMagick or bmptopnm, and checks
 * the status given for refused files. The parameterised tests take a file name, find it with
 * Fixture and run it through Decode, which gets MakeBmp to build the decoder. The later tests
 * cover what an oracle does not show: rows after an early end of bitmap, the order of delivery and
 * the choice of rows when shrinking. The delivery test drives a BmpDecoder by hand, so it must
 * open the file and set up the output before it steps.
 */
#include <gtest/gtest.h>

#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/BmpDecoder.h"
#include "tests/imaging/ImagingTestSupport.h"

namespace suite::test {
namespace {

// Decode gets this maker and a path rather than a decoder, so two runs over one file need not
// share decoder state.
std::unique_ptr<ImageDecoder> MakeBmp(const std::string& p) { return std::make_unique<BmpDecoder>(p); }

struct OracleCase {
    const char* file;
    const char* oracle;  // "im" ImageMagick, "netpbm" bmptopnm
    bool fiveBit = false;  // compare the top five bits of each channel
};

class BmpAgreesWithOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(BmpAgreesWithOracle, DecodesLikeTheOracle) {
    const OracleCase& c = GetParam();
    const std::string path = Fixture(c.file);
    RgbImage expected = std::string(c.oracle) == "im" ? DecodeWithImageMagick(path)
                                                      : ParsePnm(RunTool("bmptopnm '" + path + "' 2>/dev/null"));
    // Without this stop, a tool that is missing or prints nothing would show up below as a pixel
    // difference and blame the decoder.
    ASSERT_FALSE(expected.Empty());
    DecodeResult r = Decode(MakeBmp, path);
    ASSERT_TRUE(r.ok) << "status " << r.status;
    // The mask goes on the oracle's pixels alone, so the decoder's must already have their low
    // three bits clear. A full channel of 31 becomes 31 x 8 = 248, and an oracle value of 255 &
    // 0xF8 is 248 too.
    if (c.fiveBit)
        for (auto& v : expected.rgb) v &= 0xF8;
    EXPECT_EQ(FirstDifference(r.display, expected), "");
    // The same pixels through a bottom-up bitmap and in steps of 5 rows.
    DecodeOptions o;
    o.bottomUp = true;
    o.rowsPerStep = 5;
    DecodeResult stepped = Decode(MakeBmp, path, o);
    ASSERT_TRUE(stepped.ok);
    EXPECT_EQ(FirstDifference(stepped.display, expected), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BmpAgreesWithOracle,
                         ::testing::Values(OracleCase{"bmp-rgb24.bmp", "im"}, OracleCase{"bmp-netpbm24.bmp", "im"},
                                           OracleCase{"bmp-pal8.bmp", "im"}, OracleCase{"bmp-pal4.bmp", "netpbm"},
                                           OracleCase{"bmp-mono1.bmp", "im"}, OracleCase{"bmp-rgb32.bmp", "im"},
                                           OracleCase{"bmp-topdown24.bmp", "im"}, OracleCase{"bmp-os2v1-8.bmp", "im"},
                                           OracleCase{"bmp-os2v1-netpbm.bmp", "netpbm"},
                                           OracleCase{"bmp-os2v2-8.bmp", "im"}, OracleCase{"bmp-rle8.bmp", "im"},
                                           OracleCase{"bmp-rle4.bmp", "netpbm"}, OracleCase{"bmp-tall.bmp", "im"},
                                           OracleCase{"bmp-wide15000.bmp", "im"},
                                           // 5-bit channels are widened by x 8 (0x7FFF gives 248).
                                           OracleCase{"bmp-rgb555.bmp", "im", true}));

struct RefusedCase {
    const char* file;
    int status;
};

class BmpRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(BmpRefuses, WithTheStatus) {
    DecodeResult r = Decode(MakeBmp, Fixture(GetParam().file));
    EXPECT_FALSE(r.ok);
    // The exact status matters: a cut-off file reported as another format would fail here although
    // it was refused.
    EXPECT_EQ(r.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BmpRefuses,
                         ::testing::Values(RefusedCase{"bad-bmp-signature.bmp", kStatusNotThisFormat},
                                           RefusedCase{"bad-bmp-bitfields.bmp", kStatusNotThisFormat},
                                           RefusedCase{"bad-bmp-shortpal.bmp", kStatusShortRead},
                                           RefusedCase{"bad-bmp-truncated.bmp", kStatusDataEnded},
                                           RefusedCase{"bad-bmp-rle8-delta.bmp", kStatusDataEnded},
                                           RefusedCase{"bad-bmp-rle8-longrun.bmp", kStatusDataEnded},
                                           RefusedCase{"bad-bmp-rle8-padded.bmp", kStatusDataEnded},
                                           RefusedCase{"bad-bmp-wide.bmp", kStatusTooWide}));

TEST(BmpDecoder, RleEndOfBitmapLeavesTheRemainingRowsAtIndexZero) {
    // The complete file supplies the expected colours of the two rows that the early-ending file
    // still holds.
    DecodeResult full = Decode(MakeBmp, Fixture("bmp-rle8.bmp"));
    DecodeResult early = Decode(MakeBmp, Fixture("bmp-rle8-early-end.bmp"));
    ASSERT_TRUE(full.ok);
    ASSERT_TRUE(early.ok) << early.status;
    const int h = early.display.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < early.display.width; ++x) {
            // The file holds the two bottom rows; palette entry 0 is (0, 17, 255).
            std::uint32_t want = y >= h - 2 ? full.display.At(x, y) : 0xFF1100u;
            // At has red in the low byte, so 0xFF1100 reads as red 0, green 0x11 = 17 and blue
            // 255. The assertion ends the test at the first wrong pixel instead of reporting whole
            // rows.
            ASSERT_EQ(early.display.At(x, y), want) << x << "," << y;
        }
}

TEST(BmpDecoder, DeliversBottomUpFilesFromTheLastRowAndTopDownFromTheFirst) {
    for (const char* file : {"bmp-rgb24.bmp", "bmp-topdown24.bmp"}) {
        SetScreenBitsPerPixel(24);
        BmpDecoder d(Fixture(file));
        ASSERT_TRUE(d.OpenAndReadHeader());
        // The && chain keeps the calls in order and stops at the first one refused.
        ASSERT_TRUE(d.SetOutputKinds(false, true) && d.SetOutputSize(0, 0) && d.SetOutputFormat(24, 0, false) &&
                    d.SetupOutput());
        int count = 0;
        ImageRect rects[kMaxUpdateRects];
        ASSERT_TRUE(d.DecodeStep(3, &count, rects));
        ASSERT_EQ(count, 1);
        const bool topDown = std::string(file) == "bmp-topdown24.bmp";
        // The picture is 37 x 23 and right and bottom are exclusive. Three rows of a bottom-up
        // file are display rows 20 to 22, those of a top-down file rows 0 to 2.
        EXPECT_EQ(rects[0], (topDown ? ImageRect{0, 0, 37, 3} : ImageRect{0, 20, 37, 23})) << file;
        EXPECT_EQ(d.UpdateRect(), rects[0]);
        // Progress counts in ten-thousandths with integer division: 30000 / 23 gives 1304.
        EXPECT_EQ(d.Progress(), 3 * 10000 / 23);
    }
}

// Output row t must show picture row 10 t, the top one of its group. For t = 30 that is row 300,
// whose grey is 300 mod 256 = 44.
TEST(BmpDecoder, PicksEveryTenthRowWhenShrinking1000RowsTo100) {
    DecodeOptions o;
    o.outWidth = 3;
    o.outHeight = 100;
    DecodeResult r = Decode(MakeBmp, Fixture("bmp-tall.bmp"), o);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.display.height, 100);
    // Picture row y of the file is grey y mod 256; the last file row of each
    // group of ten (bottom-up) is the one shown.
    for (int t = 0; t < 100; ++t) EXPECT_EQ(r.display.At(0, t) & 0xFF, static_cast<unsigned>((10 * t) % 256)) << t;
}

}  // namespace
}  // namespace suite::test
