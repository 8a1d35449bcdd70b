/*
 * Runs GifDecoder over fixture GIFs and checks its header values, the order in which interlaced
 * rows arrive, and the picture a cut-off file gives. Tests that step by hand follow one call
 * order: header, output kinds, output size, output format, setup, then DecodeStep. The others hand
 * MakeGif to Decode, which does the whole run. The screen depth is set outside the decoder, so the
 * stepping tests set it first.
 */
#include <gtest/gtest.h>

#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/GifDecoder.h"
#include "tests/imaging/ImagingTestSupport.h"

namespace suite::test {
namespace {

std::unique_ptr<ImageDecoder> MakeGif(const std::string& p) { return std::make_unique<GifDecoder>(p); }

// Decodes step by step and records the output rows each step reported.
std::vector<std::vector<int>> RowsPerStep(const std::string& file, int rowsPerStep) {
    SetScreenBitsPerPixel(24);
    GifDecoder d(Fixture(file));
    std::vector<std::vector<int>> steps;
    // The chain stops at the first call that fails; the caller then gets an empty list, which its
    // ASSERT_GE on the step count catches.
    if (!d.OpenAndReadHeader() || !d.SetOutputKinds(false, true) || !d.SetOutputSize(0, 0) ||
        !d.SetOutputFormat(8, 0, false) || !d.SetupOutput())
        return steps;
    while (d.Progress() < kProgressComplete) {
        int count = 0;
        ImageRect rects[kMaxUpdateRects];
        if (!d.DecodeStep(rowsPerStep, &count, rects)) break;
        std::vector<int> rows;
        for (int i = 0; i < count; ++i) rows.push_back(rects[i].top);
        steps.push_back(rows);
    }
    return steps;
}

TEST(GifDecoder, InterlacedRowsArriveInPassOrder) {
    struct Case {
        const char* file;
        int step;
        std::vector<std::vector<int>> first;
    };
    // GIF interlacing sends every 8th row from 0, every 8th from 4, every 4th from 2, then every
    // 2nd from 1. With 3 rows the second pass is empty, hence 0, 2, 1. With 100 rows the first
    // pass has 13 rows (0 to 96), so the second step of ten takes 80, 88 and 96, then seven rows
    // of the pass that starts at 4.
    const Case cases[] = {
        {"gif-interlaced3.gif", 1, {{0}, {2}, {1}}},
        {"gif-interlaced100.gif", 10, {{0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {80, 88, 96, 4, 12, 20, 28, 36, 44, 52}}},
    };
    for (const Case& c : cases) {
        auto steps = RowsPerStep(c.file, c.step);
        ASSERT_GE(steps.size(), c.first.size()) << c.file;
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(steps[i], c.first[i]) << c.file << " step " << i;
    }
}

TEST(GifDecoder, InterlacedImageStaysBlackUntilItsPassArrives) {
    SetScreenBitsPerPixel(24);
    GifDecoder d(Fixture("gif-interlaced100.gif"));
    ASSERT_TRUE(d.OpenAndReadHeader() && d.SetOutputKinds(false, true) && d.SetOutputSize(0, 0) &&
                d.SetOutputFormat(8, 0, false) && d.SetupOutput());
    EXPECT_EQ(d.UpdateRect(), (ImageRect{0, 0, 100, 100}));
    ASSERT_TRUE(d.DecodeStep(10, nullptr, nullptr));
    RgbImage img = ToImage(*d.DisplayBitmap());
    EXPECT_EQ(img.At(0, 0), 0xFFFFFFu);  // row 0 decoded: white background
    EXPECT_EQ(img.At(0, 1), 0u);         // row 1 comes in the last pass
}

TEST(GifDecoder, TruncatedFileCompletesWithIndexZero) {
    DecodeResult full = Decode(MakeGif, Fixture("gif-pal8.gif"));
    DecodeResult cut = Decode(MakeGif, Fixture("gif-truncated.gif"));
    ASSERT_TRUE(full.ok);
    ASSERT_TRUE(cut.ok) << cut.status;
    const std::uint8_t* p = full.decoder->FilePalette().data();
    const std::uint32_t colourZero = p[0] | (p[1] << 8) | (p[2] << 16);
    const RgbImage& a = full.display;
    const RgbImage& b = cut.display;
    int firstDiff = -1;
    for (int i = 0; i < a.width * a.height && firstDiff < 0; ++i)
        if (a.At(i % a.width, i / a.width) != b.At(i % a.width, i / a.width)) firstDiff = i;
    // Also fails when the two pictures are equal, as firstDiff is then still -1.
    ASSERT_GT(firstDiff, a.width * a.height / 4);
    for (int i = firstDiff + 1; i < a.width * a.height; ++i) ASSERT_EQ(b.At(i % a.width, i / a.width), colourZero) << i;
}

TEST(GifDecoder, HeaderFacts) {
    // bits is the depth the header reports, rowDepth that of the delivered rows: the 2-bit image
    // still gives 8-bit rows.
    struct Case {
        const char* file;
        int width, height, bits, rowDepth;
        bool interlaced;
    };
    const Case cases[] = {
        {"gif-mono.gif", 37, 23, 1, 1, false},        // two colours: packed 1-bit rows
        {"gif-local256.gif", 640, 5, 8, 8, false},    // the local table's flags give the bits
        {"gif-interlaced3.gif", 5, 3, 2, 8, true},
    };
    for (const Case& c : cases) {
        GifDecoder d(Fixture(c.file));
        ASSERT_TRUE(d.OpenAndReadHeader()) << c.file;
        EXPECT_EQ(d.Width(), c.width) << c.file;
        EXPECT_EQ(d.Height(), c.height) << c.file;
        EXPECT_EQ(d.Bits(), c.bits) << c.file;
        EXPECT_EQ(d.RowDepth(), c.rowDepth) << c.file;
        EXPECT_EQ(d.Interlaced(), c.interlaced) << c.file;
    }
    DecodeResult mono = Decode(MakeGif, Fixture("gif-mono.gif"));
    ASSERT_TRUE(mono.ok);
    EXPECT_EQ(mono.decoder->DisplayBitmap()->BitCount(), 1);
}

}  // namespace
}  // namespace suite::test
