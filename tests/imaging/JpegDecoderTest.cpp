// The JPEG decoder against libjpeg-turbo's djpeg with the same choices (fast
// integer transform, plain upsampling), at every scale.
#include <gtest/gtest.h>

#include "shellext/imaging/JpegDecoder.h"
#include "tests/imaging/Imaging2TestSupport.h"

namespace suite {
namespace {

using namespace test2;

// The output name depends on k alone, so a later call with the same k overwrites the file; it is
// read back at once. The size djpeg made goes out through width and height, for the tests to ask
// the decoder for.
std::vector<std::uint8_t> Djpeg(const std::string& file, int k, int* width, int* height) {
    const std::string out = TempPath("djpeg-" + std::to_string(k) + ".pnm");
    EXPECT_EQ(Shell("djpeg -dct fast -nosmooth -scale 1/" + std::to_string(k) + " -outfile '" + out + "' '" + file + "'"), 0);
    const Pnm p = ReadPnm(out);
    EXPECT_TRUE(p.ok) << out;
    *width = p.width;
    *height = p.height;
    return PnmToRgb(p);
}

TEST(JpegDecoderTest, EqualsDjpegAtEveryScale) {
    for (const char* name : {"jpeg-baseline.jpg", "jpeg-progressive.jpg", "jpeg-grey.jpg"}) {
        for (int k : {1, 2, 4, 8}) {
            SCOPED_TRACE(std::string(name) + " 1/" + std::to_string(k));
            int w = 0, h = 0;
            // Asking the decoder for djpeg's size must lead it to the same scale by itself, which
            // the check of Scale() confirms.
            const auto expected = Djpeg(Fixture(name), k, &w, &h);
            JpegDecoder d(Fixture(name));
            const Decoded got = DecodeAll(d, w, h, 13);
            ASSERT_TRUE(got.ok) << got.status;
            EXPECT_EQ(d.Scale(), k);
            EXPECT_EQ(got.width, w);
            EXPECT_EQ(got.height, h);
            // Compared inside EXPECT_TRUE so that a failure prints the largest difference and not
            // the whole pixel arrays.
            EXPECT_TRUE(got.rgb == expected) << "largest difference " << MaxDifference(got.rgb, expected);
        }
    }
}

// Rows the library writes straight into the display bitmap, top-down and
// bottom-up, in steps that split its groups of rows.
TEST(JpegDecoderTest, DisplayBitmapEqualsDjpeg) {
    // Also a picture of an odd height in 2 x 2 subsampling: the last group
    // of rows is shorter than the library's.
    const std::string odd = TempPath("jpeg-odd.jpg");
    // With 2 x 2 subsampling, 29 rows are 14 pairs that share a chroma row, and one row alone.
    ASSERT_EQ(Shell("convert-im6.q16 -size 37x29 gradient:red-blue -swirl 90 ppm:- | cjpeg -sample 2x2 > '" + odd + "'"), 0);
    for (const std::string& name : {Fixture("jpeg-baseline.jpg"), Fixture("jpeg-progressive.jpg"), Fixture("jpeg-grey.jpg"), odd}) {
        for (int k : {1, 2}) {
            if (name == odd && k != 1) continue;  // a half of 37 x 29 is no scale of the library's
            int w = 0, h = 0;
            // Not const: for the grey file the loop below puts djpeg's values through the same
            // rounding, cutting off fractions twice, as in 128 -> 117 -> 126.
            auto expected = Djpeg(name, k, &w, &h);
            // A grey display shows its 256 levels through 236 palette greys.
            if (name == Fixture("jpeg-grey.jpg"))
                for (auto& v : expected)
                    v = static_cast<std::uint8_t>(static_cast<int>(v * 0.9215686274509804) * 1.0851063829787233);
            for (bool bottomUp : {false, true}) {
                SCOPED_TRACE(name + " 1/" + std::to_string(k) + (bottomUp ? " bottom-up" : ""));
                JpegDecoder d(name);
                const Decoded got = DecodeAll(d, w, h, 5, 0, true, bottomUp);
                ASSERT_TRUE(got.ok) << got.status;
                EXPECT_TRUE(got.rgb == expected) << "largest difference " << MaxDifference(got.rgb, expected);
            }
        }
    }
}

TEST(JpegDecoderTest, GreyFileGivesEightBitGreyRows) {
    JpegDecoder d(Fixture("jpeg-grey.jpg"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    EXPECT_TRUE(d.Grey());
    EXPECT_EQ(d.Bits(), 8);
    EXPECT_EQ(d.RowDepth(), 8);
}

TEST(JpegDecoderTest, ProgressiveFileTakesTwoPasses) {
    JpegDecoder d(Fixture("jpeg-progressive.jpg"));
    const Decoded got = DecodeAll(d, 0, 0, 16);
    ASSERT_TRUE(got.ok);
    EXPECT_TRUE(d.BufferedImage());
    // The first pass ends at 5000, the final one climbs to 10000.
    std::size_t firstPassEnd = 0;
    while (firstPassEnd < got.progress.size() && got.progress[firstPassEnd] <= 5000) ++firstPassEnd;
    // firstPassEnd is now the index of the first report above 5000. It must be at least 2, which
    // shows several steps in the first pass and keeps the index below from wrapping.
    ASSERT_GT(firstPassEnd, 1u);
    EXPECT_EQ(got.progress[firstPassEnd - 1], 5000);
    EXPECT_EQ(got.progress.back(), 10000);
    // Progress may stand still but not fall, also where the second pass takes over.
    for (std::size_t i = 1; i < got.progress.size(); ++i) EXPECT_GE(got.progress[i], got.progress[i - 1]);
}

// A median cut palette needs the colours of the rows before it can map any, so a rough first pass
// could not be shown. No row is decoded here: BufferedImage() is checked right after SetupOutput.
// The screen depth outlasts the decoder, so the test ends by setting it to 24.
TEST(JpegDecoderTest, ProgressiveWithSecondPassDitherDecodesInOnePass) {
    SetScreenBitsPerPixel(8);
    JpegDecoder d(Fixture("jpeg-progressive.jpg"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    ASSERT_TRUE(d.SetOutputKinds(false, true));
    ASSERT_TRUE(d.SetOutputSize(0, 0));
    ASSERT_TRUE(d.SetOutputFormat(8, kDitherMedianCutFs, false));
    ASSERT_TRUE(d.SetupOutput()) << d.Status();
    EXPECT_FALSE(d.BufferedImage());
    SetScreenBitsPerPixel(24);
}

// Both fixtures must decode to the same pixels, whatever stands ahead of the picture in the
// second.
TEST(JpegDecoderTest, PrefixedFileIsFoundAndDecoded) {
    JpegDecoder plain(Fixture("jpeg-baseline.jpg"));
    JpegDecoder prefixed(Fixture("jpeg-prefixed.jpg"));
    const Decoded a = DecodeAll(plain);
    const Decoded b = DecodeAll(prefixed);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    EXPECT_TRUE(a.rgb == b.rgb);
}

// A cut JPEG counts as complete, while the PNG and PCD tests expect kStatusDataEnded for cut
// files.
TEST(JpegDecoderTest, TruncatedFileCompletesWithoutError) {
    JpegDecoder d(Fixture("jpeg-truncated.jpg"));
    const Decoded got = DecodeAll(d);
    EXPECT_TRUE(got.ok) << got.status;
    EXPECT_EQ(got.status, kStatusOk);
}

TEST(JpegDecoderTest, ScaleFollowsTheShrinkFactor) {
    struct Case { int w, h, ow, oh, scale; };
    // The expected scale is the largest of 1, 2, 4 and 8 that leaves neither side smaller than
    // asked. 640 x 480 for 200 x 150 gives 2, since a quarter, 160 x 120, is too small; for 80 x
    // 479 the height alone holds it at 1.
    for (const Case c : {Case{1600, 1200, 100, 75, 8}, Case{1600, 1200, 800, 600, 2}, Case{640, 480, 200, 150, 2},
                         Case{640, 480, 160, 120, 4}, Case{640, 480, 639, 479, 1}, Case{640, 480, 80, 479, 1}}) {
        EXPECT_EQ(JpegDecoder::ChooseScale(c.w, c.h, c.ow, c.oh), c.scale) << c.w << "x" << c.h << " -> " << c.ow << "x" << c.oh;
    }
}

TEST(JpegDecoderTest, CmykFileIsReadButFailsSetUp) {
    // Four components are a JPEG picture of 24 bits, which the library
    // cannot deliver as R,G,B rows.
    JpegDecoder d(Fixture("jpeg-cmyk.jpg"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    EXPECT_EQ(d.Type(), kImageJpeg);
    EXPECT_EQ(d.Bits(), 24);
    EXPECT_FALSE(d.Grey());
    // A fresh decoder goes through the whole protocol, as the first has already read its header.
    JpegDecoder again(Fixture("jpeg-cmyk.jpg"));
    const Decoded got = DecodeAll(again);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.status, kStatusSetupFailed);
}

// Other picture formats are turned down while the header is read, with a status that differs from
// the one for a JPEG that fails in set-up.
TEST(JpegDecoderTest, RefusesFilesWithoutStartOfImage) {
    for (const char* name : {"png24.png", "tiff-rgb.tif"}) {
        JpegDecoder d(Fixture(name));
        EXPECT_FALSE(d.OpenAndReadHeader());
        EXPECT_EQ(d.Status(), kStatusNotThisFormat);
    }
}

}  // namespace
}  // namespace suite
