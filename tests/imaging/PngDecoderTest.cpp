// The PNG decoder against netpbm's pngtopam, which composes alpha onto the
// file's bKGD colour (or the colour given) with -mix.
#include <gtest/gtest.h>

#include "shellext/imaging/PngDecoder.h"
#include "tests/imaging/Imaging2TestSupport.h"

namespace suite {
namespace {

using namespace test2;

// The file's bKGD colour is passed on explicitly: this pngtopam misreads it.
std::vector<std::uint8_t> PngToPam(const std::string& file, const std::string& background, int* width, int* height) {
    const std::string out = TempPath("pngtopam.pnm");
    EXPECT_EQ(Shell("pngtopam -mix -background=" + background + " '" + file + "' > '" + out + "'"), 0);
    const Pnm p = ReadPnm(out);
    EXPECT_TRUE(p.ok) << file;
    *width = p.width;
    *height = p.height;
    return PnmToRgb(p);
}

TEST(PngDecoderTest, EqualsPngtopamMixed) {
    // Files without bKGD are composed onto black; the others carry the
    // colour the fixture script gave them.
    struct Case { const char* name; const char* background; int bits; bool grey; };
    for (const Case c : {Case{"png24.png", "black", 24, false}, Case{"png32.png", "black", 24, false},
                         Case{"png32-bkgd.png", "rgb:33/66/cc", 24, false}, Case{"png48.png", "black", 24, false},
                         Case{"png-interlaced.png", "black", 24, false}, Case{"png-grey.png", "black", 8, true},
                         Case{"png-grey-alpha.png", "rgb:80/80/80", 8, true}, Case{"png-grey1.png", "black", 1, true},
                         Case{"png-grey2.png", "black", 2, true}, Case{"png8.png", "black", 8, false}}) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        const auto expected = PngToPam(Fixture(c.name), c.background, &w, &h);
        PngDecoder d(Fixture(c.name));
        const Decoded got = DecodeAll(d, 0, 0, 10);
        ASSERT_TRUE(got.ok) << got.status;
        EXPECT_EQ(d.Bits(), c.bits);
        EXPECT_EQ(d.Grey(), c.grey);
        EXPECT_EQ(got.width, w);
        EXPECT_EQ(got.height, h);
        EXPECT_LE(MaxDifference(got.rgb, expected), 1);
    }
}

TEST(PngDecoderTest, InterlacedFileSharpensPassByPass) {
    PngDecoder d(Fixture("png-interlaced.png"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    ASSERT_TRUE(d.Interlaced());
    ASSERT_NO_FATAL_FAILURE(SetUpSourceDib24(d));
    // The first call delivers rows of the first pass: 0, 8, 16 ...
    int count = 0;
    ImageRect rects[kMaxUpdateRects];
    ASSERT_TRUE(d.DecodeStep(3, &count, rects));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(rects[0], (ImageRect{0, 0, 70, 1}));
    EXPECT_EQ(rects[1], (ImageRect{0, 8, 70, 9}));
    EXPECT_EQ(rects[2], (ImageRect{0, 16, 70, 17}));
    // Rows between them are still black.
    EXPECT_EQ(d.SourceDib()->PixelColour(10, 4), 0u);
    int steps = 0;
    while (d.Progress() < 10000) {
        ASSERT_LT(d.Progress(), 10000);
        ASSERT_TRUE(d.DecodeStep(10, nullptr, nullptr));
        ++steps;
    }
    EXPECT_GT(steps, 46 / 10);  // later passes deliver rows again
}

TEST(PngDecoderTest, ShrunkInterlacedFileShowsTheRowsOfThePlainOne) {
    // Each output row shows the last image row that maps to it, however the
    // passes bring the rows in.
    struct Case { const char* plain; const char* interlaced; int width, height; };
    for (const Case c : {Case{"png-rows3.png", "png-rows3-interlaced.png", 1, 1},
                         Case{"png-rows3.png", "png-rows3-interlaced.png", 2, 2},
                         Case{"png-rows19.png", "png-rows19-interlaced.png", 1, 1},
                         Case{"png-rows19.png", "png-rows19-interlaced.png", 2, 2},
                         Case{"png-rows19.png", "png-rows19-interlaced.png", 3, 7},
                         Case{"png24.png", "png-interlaced.png", 35, 23}}) {
        SCOPED_TRACE(std::string(c.interlaced) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        PngDecoder interlaced(Fixture(c.interlaced));
        PngDecoder plain(Fixture(c.plain));
        const Decoded a = DecodeAll(interlaced, c.width, c.height, 4);
        const Decoded b = DecodeAll(plain, c.width, c.height, 4);
        ASSERT_TRUE(a.ok) << a.status;
        ASSERT_TRUE(b.ok) << b.status;
        EXPECT_EQ(a.width, c.width);
        EXPECT_EQ(a.height, c.height);
        EXPECT_TRUE(a.rgb == b.rgb) << "largest difference " << MaxDifference(a.rgb, b.rgb);
    }
    // Red, green and blue rows in one output row: the last, blue.
    PngDecoder d(Fixture("png-rows3-interlaced.png"));
    EXPECT_EQ(DecodeAll(d, 1, 1).rgb, (std::vector<std::uint8_t>{0, 0, 255}));
}

TEST(PngDecoderTest, FittedInterlacedClaimKeepsOnlyTheShownRows) {
    // 15000 x 65535 colour pixels would take 2.9 GB; fitted into 100 x 100
    // the decode holds 100 rows and ends where the data does.
    PngDecoder d(Fixture("png-claim-interlaced.png"));
    const Decoded got = DecodeAll(d, 100, 100);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.status, kStatusDataEnded);
}

TEST(PngDecoderTest, OnePixelInterlacedFileCompletes) {
    const std::string file = TempPath("one.png");
    ASSERT_EQ(Shell("convert-im6.q16 -size 1x1 xc:'#ff8000' -interlace PNG PNG24:'" + file + "'"), 0);
    PngDecoder d(file);
    const Decoded got = DecodeAll(d, 0, 0, 10);
    ASSERT_TRUE(got.ok) << got.status;
    EXPECT_EQ(got.rgb, (std::vector<std::uint8_t>{0xFF, 0x80, 0x00}));
}

TEST(PngDecoderTest, RefusesImagesWiderThan65535) {
    PngDecoder d(Fixture("png-wide.png"));
    EXPECT_FALSE(d.OpenAndReadHeader());
    EXPECT_EQ(d.Status(), kStatusNotThisFormat);
}

TEST(PngDecoderTest, RefusesOtherFilesAndDamagedData) {
    PngDecoder notPng(Fixture("jpeg-baseline.jpg"));
    EXPECT_FALSE(notPng.OpenAndReadHeader());
    EXPECT_EQ(notPng.Status(), kStatusNotThisFormat);

    // The same file cut in its data: the rows after the cut are missing.
    const std::string cut = TempPath("cut.png");
    ASSERT_EQ(Shell("head -c 3000 '" + Fixture("png24.png") + "' > '" + cut + "'"), 0);
    PngDecoder d(cut);
    const Decoded got = DecodeAll(d);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.status, kStatusDataEnded);
}

}  // namespace
}  // namespace suite
