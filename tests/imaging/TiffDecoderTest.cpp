// The TIFF decoder against libtiff's tiff2rgba, for every fixture it accepts.
#include <gtest/gtest.h>

#include <tiffio.h>

#include "platform/base/Stream.h"
#include "shellext/imaging/TiffDecoder.h"
#include "tests/imaging/Imaging2TestSupport.h"

namespace suite {
namespace {

using namespace test2;

// tiff2rgba's picture as R,G,B (alpha dropped), top row first.
std::vector<std::uint8_t> Tiff2Rgba(const std::string& file, int* width, int* height) {
    const std::string out = TempPath("rgba.tif");
    EXPECT_EQ(Shell("tiff2rgba -c none '" + file + "' '" + out + "'"), 0);
    std::vector<std::uint8_t> rgb;
    // The handler is global to the process, so libtiff's error messages stay off for later tests
    // too.
    TIFFSetErrorHandler(nullptr);
    TIFF* tif = TIFFOpen(out.c_str(), "r");
    EXPECT_NE(tif, nullptr);
    // An empty vector goes back with *width and *height untouched; the caller sets both to 0
    // beforehand.
    if (tif == nullptr) return rgb;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tif)));
    for (std::uint32_t y = 0; y < h; ++y) {
        TIFFReadScanline(tif, line.data(), y, 0);
        // Each pixel is four bytes, of which the first three are kept: pixel 2 gives bytes 8 to 10
        // and skips byte 11.
        for (std::uint32_t x = 0; x < w; ++x) rgb.insert(rgb.end(), line.begin() + x * 4, line.begin() + x * 4 + 3);
    }
    TIFFClose(tif);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return rgb;
}

// The decoder's picture is tiff2rgba's.
void ExpectEqualsTiff2rgba(const std::string& name, int bits) {
    SCOPED_TRACE(name);
    int w = 0, h = 0;
    const auto expected = Tiff2Rgba(Fixture(name), &w, &h);
    TiffDecoder d(Fixture(name));
    // The 11 is the number of rows a step decodes. It does not divide the 240 rows of the
    // orientation fixture, so the last step there asks for more rows than are left.
    const Decoded got = DecodeAll(d, 0, 0, 11);
    ASSERT_TRUE(got.ok) << got.status;
    // Bits() is the depth of the file, not of the compared picture: a fax file gives 1 and a CMYK
    // file 32, while got.rgb holds three bytes a pixel for both.
    EXPECT_EQ(d.Bits(), bits);
    EXPECT_EQ(got.width, w);
    EXPECT_EQ(got.height, h);
    EXPECT_TRUE(got.rgb == expected) << "largest difference " << MaxDifference(got.rgb, expected);
}

TEST(TiffDecoderTest, EqualsTiff2rgba) {
    struct Case { const char* name; int bits; };
    for (const Case c : {Case{"tiff-rgb.tif", 24}, Case{"tiff-lzw.tif", 24}, Case{"tiff-packbits.tif", 24},
                         Case{"tiff-zip.tif", 24}, Case{"tiff-jpeg.tif", 24}, Case{"tiff-lzw-predictor.tif", 24},
                         Case{"tiff-separate.tif", 24}, Case{"tiff-bw.tif", 1}, Case{"tiff-g3.tif", 1},
                         Case{"tiff-g4.tif", 1}, Case{"tiff-grey.tif", 8}, Case{"tiff-whiteiszero.tif", 8},
                         Case{"tiff-orientation4.tif", 24}, Case{"tiff-cmyk.tif", 32}, Case{"tiff-palette4.tif", 4},
                         Case{"tiff-palette8.tif", 8}, Case{"tiff-thunderscan.tif", 4},
                         // A colour map on a grey picture is not used.
                         Case{"tiff-grey-colormap.tif", 8}})
        ExpectEqualsTiff2rgba(c.name, c.bits);
}

// Sixteen files from four codings, two row counts and two plane layouts, with names such as
// tiff-100x4-lzw-2-separate.tif; the trace in the helper tells which one failed.
TEST(TiffDecoderTest, EveryStripLayoutEqualsTiff2rgba) {
    // Coded strips of several rows in separate planes are read plane by plane.
    for (const char* compression : {"none", "lzw", "zip", "packbits"})
        for (const char* rows : {"1", "2"})
            for (const char* planes : {"contig", "separate"})
                ExpectEqualsTiff2rgba(std::string("tiff-100x4-") + compression + "-" + rows + "-" + planes + ".tif", 24);
}

// The expected picture comes from a PGM file here, so this check does not lean on tiff2rgba's
// reading of the coding.
TEST(TiffDecoderTest, ThunderScanMatchesItsSource) {
    TiffDecoder d(Fixture("tiff-thunderscan.tif"));
    const Decoded got = DecodeAll(d);
    ASSERT_TRUE(got.ok) << got.status;
    const Pnm source = ReadPnm(Fixture("tiff-thunderscan.pgm"));
    ASSERT_TRUE(source.ok);
    // 4-bit grey through the 16-level ramp.
    EXPECT_EQ(got.rgb, PnmToRgb(source));
}

TEST(TiffDecoderTest, FaxFileWithoutPhotometricShowsWhiteAsZero) {
    TiffDecoder tagged(Fixture("tiff-g4.tif"));
    TiffDecoder untagged(Fixture("tiff-g4-nophotometric.tif"));
    const Decoded a = DecodeAll(tagged);
    const Decoded b = DecodeAll(untagged);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok) << b.status;
    EXPECT_EQ(untagged.Photometric(), PHOTOMETRIC_MINISWHITE);
    // The tagged file is black-is-zero, so the two show inverted pictures.
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    // Inversion byte by byte: where one picture has 0 the other must have 255. The size check
    // before it keeps the index inside both vectors.
    for (std::size_t i = 0; i < a.rgb.size(); ++i) ASSERT_EQ(a.rgb[i], 255 - b.rgb[i]) << i;
}

TEST(TiffDecoderTest, OrientationFourIsDeliveredBottomUp) {
    TiffDecoder d(Fixture("tiff-orientation4.tif"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    EXPECT_FALSE(d.TopDown());
    ASSERT_NO_FATAL_FAILURE(SetUpSourceDib24(d));
    int count = 0;
    ImageRect rects[kMaxUpdateRects];
    ASSERT_TRUE(d.DecodeStep(10, &count, rects));
    ASSERT_EQ(count, 1);
    // Rows come from the bottom edge upwards, so the first ten of 240 rows run from 240 - 10 = 230
    // to 240, the lower bound included and the upper not.
    EXPECT_EQ(rects[0], (ImageRect{0, 230, 320, 240}));
    EXPECT_EQ(d.UpdateRect(), (ImageRect{0, 230, 320, 240}));
}

TEST(TiffDecoderTest, ReadsFromAResourceAndAFileWindow) {
    TiffDecoder fromPath(Fixture("tiff-lzw.tif"));
    const Decoded expected = DecodeAll(fromPath);
    ASSERT_TRUE(expected.ok);

    const std::vector<std::uint8_t> bytes = ReadWholeFile(Fixture("tiff-lzw.tif"));
    ResourceModule module;
    module.AddRcData(std::string("SCAN"), bytes);
    TiffDecoder fromResource(&module, std::string("SCAN"));
    const Decoded viaResource = DecodeAll(fromResource);
    ASSERT_TRUE(viaResource.ok) << viaResource.status;
    EXPECT_TRUE(viaResource.rgb == expected.rgb);

    // The same file 1000 bytes into another one, read through a window.
    const std::string file = TempPath("window.tif");
    // Random bytes in front and zeros behind: offsets inside a TIFF count from its own start, so a
    // decoder that forgot to add 1000 would read noise.
    ASSERT_EQ(Shell("(head -c 1000 /dev/urandom; cat '" + Fixture("tiff-lzw.tif") + "'; head -c 99 /dev/zero) > '" + file + "'"), 0);
    const HFILE h = LOpen(file.c_str(), OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    {
        // The inner block destroys the decoder before the test closes the handle it was given.
        TiffDecoder fromWindow(h, 1000, static_cast<std::int32_t>(bytes.size()));
        const Decoded viaWindow = DecodeAll(fromWindow);
        ASSERT_TRUE(viaWindow.ok) << viaWindow.status;
        EXPECT_TRUE(viaWindow.rgb == expected.rgb);
    }
    LClose(h);
}

// All of these are turned down while the header is read, with no output set up, and with the same
// status as a file that is not a TIFF at all, such as png24.png.
TEST(TiffDecoderTest, RefusesTiledDeepTooWideAndUncodedYCbCrFiles) {
    for (const char* name : {"tiff-tiled.tif", "tiff-16bit.tif", "tiff-wide.tif", "bad-tiff-huge-samples.tif",
                             "bad-tiff-grey16-alpha.tif", "bad-tiff-ycbcr.tif", "png24.png"}) {
        TiffDecoder d(Fixture(name));
        EXPECT_FALSE(d.OpenAndReadHeader()) << name;
        EXPECT_EQ(d.Status(), kStatusNotThisFormat) << name;
    }
}

}  // namespace
}  // namespace suite
