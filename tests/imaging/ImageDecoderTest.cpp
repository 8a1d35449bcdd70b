// The decoder base: sources, output choices, the sinks, palettes and the
// two-pass reduction, through a small decoder of rows held in memory and
// through the BMP decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/base/LFile.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/Stream.h"
#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/BmpDecoder.h"
#include "shellext/imaging/GifDecoder.h"
#include "shellext/imaging/PixelHelpers.h"
#include "tests/imaging/ImagingTestSupport.h"

namespace suite::test {
namespace {

// Delivers rows (or columns) it was given: 8-bit indices or grey, or 24-bit.
class MemoryDecoder final : public ImageDecoder {
public:
    // bits is only what the header will report; rowDepth decides the storage, three bytes a pixel
    // for 24 and one byte for other values.
    MemoryDecoder(int width, int height, int bits, int rowDepth, bool grey, int colours, bool columns = false)
        : ImageDecoder(std::string()), w_(width), h_(height), b_(bits), depth_(rowDepth), grey_(grey), colours_(colours), columns_(columns) {
        const int bytes = rowDepth == 24 ? 3 : 1;
        pixels_.resize(static_cast<std::size_t>(width) * height * bytes);
        // A fixed pattern that depends on the index alone, so two decoders of equal size and depth
        // hold the same picture; the row and column comparison relies on that. Index 7 gives (259
        // + 1) & 255 = 4.
        for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = static_cast<std::uint8_t>((i * 37 + i / 7) & 255);
    }
    // Stored row by row without padding. Public so that a test can put in its own pixels; the size
    // must stay width x height x bytes per pixel, as DecodeRows indexes it unchecked.
    std::vector<std::uint8_t> pixels_;

    bool ReadHeader() override {
        type_ = kImageBmp;
        width_ = w_;
        height_ = h_;
        bits_ = b_;
        rowDepth_ = depth_;
        // The member of this class hides the base member of the same name, so the base one has to
        // be named in full; a plain assignment would leave the base unset.
        ImageDecoder::grey_ = grey_;
        colourCount_ = colours_;
        // Fills all 256 entries of three bytes whatever colours_ says; the values wrap at 256, so
        // entry 1 is 21, 28, 35 and byte 37 is 3.
        for (int i = 0; i < 768; ++i) filePalette_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
        return SetStatus(kStatusOk);
    }
    bool BeginDecode() override {
        columnMode_ = columns_;
        rowWidth_ = w_;
        rowCount_ = h_;
        done_ = 0;
        return SetStatus(kStatusOk);
    }
    // Delivers up to n lines, rows or columns, and keeps its place in done_ between calls. The
    // count and rectangle arguments are left untouched. A call after the last line fails with
    // kStatusBadCall.
    bool DecodeRows(int n, int*, ImageRect*) override {
        const int total = columns_ ? w_ : h_;
        if (done_ >= total) return SetStatus(kStatusBadCall);
        const int bytes = depth_ == 24 ? 3 : 1;
        for (int i = 0; i < n && done_ < total; ++i, ++done_) {
            if (columns_) {
                // When the output is narrower, only columns at multiples of the whole-number ratio
                // are passed on: 12 columns into 4 deliver 0, 3, 6 and 9, which land on 0, 1, 2
                // and 3. A skipped column still counts towards n and progress.
                if (done_ % std::max(1, w_ / OutputWidth()) != 0 && OutputWidth() < w_) continue;
                std::vector<std::uint8_t> col(static_cast<std::size_t>(h_) * bytes);
                // Gathers one column from the row-wise store: the same x in each row, one full row
                // apart.
                for (int y = 0; y < h_; ++y)
                    std::memcpy(&col[static_cast<std::size_t>(y) * bytes], &pixels_[(static_cast<std::size_t>(y) * w_ + done_) * bytes], bytes);
                if (!PutColumn(col.data(), done_ * OutputWidth() / w_)) return false;
            } else {
                // Maps the file row to its output row, rounding down: with 9 rows into 3, rows 0
                // to 2 go to output row 0. At natural size the two numbers are equal.
                if (!PutRow(&pixels_[static_cast<std::size_t>(done_) * w_ * bytes], done_ * OutputHeight() / h_)) return false;
            }
        }
        // The division rounds down, so the complete value is reached only when the last line is
        // done, which is what ends the loops that watch Progress.
        progress_ = done_ * kProgressComplete / total;
        if (done_ >= total) EndOfImage();
        return SetStatus(kStatusOk);
    }
    bool EndDecode() override { return SetStatus(kStatusOk); }

private:
    int w_, h_, b_, depth_;
    bool grey_;
    int colours_;
    bool columns_;
    int done_ = 0;
};

// Makes the calls in the order the decoder needs and stops at the first failure, so Status then
// tells why. It starts with ReadHeader, not OpenAndReadHeader, because MemoryDecoder has no source
// to open. A size of 0 x 0 means the natural size.
bool PrepareOutput(ImageDecoder& d, int depth, int dither, bool cube, bool source = false, int w = 0, int h = 0) {
    return d.ReadHeader() && d.SetOutputKinds(source, true) && d.SetOutputSize(w, h) && d.SetOutputFormat(depth, dither, cube) &&
           d.SetupOutput();
}

// The guard bounds the number of steps, so a decoder whose progress stands still cannot hang the
// test.
bool RunToEnd(ImageDecoder& d, int step = 1000) {
    for (int guard = 0; guard < 100000 && d.Progress() < kProgressComplete; ++guard)
        if (!d.DecodeStep(step, nullptr, nullptr)) return false;
    return true;
}

TEST(ImageDecoder, OutputChoicesAreChecked) {
    SetScreenBitsPerPixel(24);
    MemoryDecoder d(10, 4, 24, 24, false, 0);
    EXPECT_FALSE(d.SetOutputSize(5, 2));
    EXPECT_EQ(d.Status(), kStatusBadCall);  // before the header
    ASSERT_TRUE(d.ReadHeader());
    struct Case {
        bool source, display;
        int w, h, depth, dither;
        bool cube;
        int status;
    };
    // All cases run on the same decoder. The last one is accepted after six refusals, which shows
    // that a refused choice does not block later ones.
    const Case cases[] = {
        {false, false, 0, 0, 24, 0, false, kStatusBadParameter},  // no bitmap at all
        {false, true, 11, 4, 24, 0, false, kStatusBadParameter},  // wider than the image
        {false, true, 0, 0, 12, 0, false, kStatusBadParameter},   // no such depth
        {false, true, 0, 0, 16, 2, false, kStatusBadParameter},   // diffusion needs 8 bits
        {false, true, 0, 0, 16, 0, true, kStatusBadParameter},    // the cube needs 8 bits
        {false, true, 0, 0, 8, 5, false, kStatusBadParameter},    // no mode 5
        {false, true, 0, 0, 16, 1, false, kStatusOk},
    };
    for (const Case& c : cases) {
        bool ok = d.SetOutputKinds(c.source, c.display) && d.SetOutputSize(c.w, c.h) && d.SetOutputFormat(c.depth, c.dither, c.cube);
        EXPECT_EQ(ok, c.status == kStatusOk);
        EXPECT_EQ(d.Status(), c.status) << c.depth << " " << c.dither;
    }
    // Palette images keep mode 0 unless the cube is asked for, which means 1.
    MemoryDecoder p(4, 4, 8, 8, false, 256);
    ASSERT_TRUE(p.ReadHeader());
    ASSERT_TRUE(p.SetOutputFormat(8, 2, false));
    // The request succeeded even so: for a palette image mode 2 is dropped, not refused.
    EXPECT_EQ(p.DitherModeInForce(), kDitherNone);
    ASSERT_TRUE(p.SetOutputFormat(8, 0, true));
    EXPECT_EQ(p.DitherModeInForce(), kDitherOrdered);
}

TEST(ImageDecoder, SetupFailures) {
    {
        SetScreenBitsPerPixel(24);
        MemoryDecoder d(4, 4, 8, 8, false, 0);  // a palette image without colours
        EXPECT_FALSE(PrepareOutput(d, 8, 0, false));
        EXPECT_EQ(d.Status(), kStatusSetupFailed);
    }
    {
        // A depth of 0 makes setup fail as if there were no screen DC. The setting outlives the
        // decoder, so it is put back below; the width cases that follow need a working screen.
        SetScreenBitsPerPixel(0);
        MemoryDecoder d(4, 4, 24, 24, false, 0);
        EXPECT_FALSE(PrepareOutput(d, 24, 0, false));
        EXPECT_EQ(d.Status(), kStatusNoScreenDC);
        SetScreenBitsPerPixel(24);
    }
    // Checks both sides of the limit: 15000 pixels are still accepted, 15001 are not. One row
    // keeps the bitmaps small.
    for (int w : {15000, 15001}) {
        MemoryDecoder d(w, 1, 24, 24, false, 0);
        EXPECT_EQ(PrepareOutput(d, 24, 0, false), w == 15000) << w;
        if (w == 15001) {
            EXPECT_EQ(d.Status(), kStatusTooWide);
        }
    }
}

TEST(ImageDecoder, GreyEightBitsShowThrough236Entries) {
    SetScreenBitsPerPixel(8);
    MemoryDecoder d(2, 1, 8, 8, true, 256);
    d.pixels_ = {255, 128};
    // Turns both bitmaps on, so the same rows feed the reduced display and the full source.
    ASSERT_TRUE(PrepareOutput(d, 8, 0, false, true));
    ASSERT_TRUE(RunToEnd(d));
    EXPECT_EQ(d.GetOutputPalette().count, 236);
    EXPECT_EQ(d.GetPalette()->Count(), 236);
    RgbImage img = ToImage(*d.DisplayBitmap());
    EXPECT_EQ(img.At(0, 0), 0xFEFEFEu);  // entry 235, grey 254
    EXPECT_EQ(img.At(1, 0), 0x7E7E7Eu);  // entry 117, grey 126
    // The source keeps all 256 levels.
    RgbImage source = ToImage(*d.SourceDib());
    EXPECT_EQ(source.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(source.At(1, 0), 0x808080u);
}

TEST(ImageDecoder, OneBitRowsMakeOneBitBitmapsWhateverDepthIsAsked) {
    SetScreenBitsPerPixel(24);
    GifDecoder d(Fixture("gif-mono.gif"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    // Asks for 24 bits on purpose, with both bitmaps on: the 1-bit rows must win over the request
    // in each of them.
    ASSERT_TRUE(d.SetOutputKinds(true, true) && d.SetOutputSize(0, 0) && d.SetOutputFormat(24, 0, false) && d.SetupOutput());
    EXPECT_EQ(d.DisplayBitmap()->BitCount(), 1);
    EXPECT_EQ(d.SourceDib()->BitCount(), 1);
}

TEST(ImageDecoder, StepAfterTheEndFailsAndChangesNothing) {
    SetScreenBitsPerPixel(24);
    MemoryDecoder d(5, 3, 24, 24, false, 0);
    ASSERT_TRUE(PrepareOutput(d, 24, 0, false));
    ASSERT_TRUE(RunToEnd(d));
    // Keeps its own copy of the bytes, so the comparison after the refused step is against the old
    // picture.
    std::vector<std::uint8_t> before = ToImage(*d.DisplayBitmap()).rgb;
    EXPECT_FALSE(d.DecodeStep(1, nullptr, nullptr));
    EXPECT_EQ(d.Status(), kStatusBadCall);
    EXPECT_EQ(d.Progress(), kProgressComplete);
    EXPECT_EQ(ToImage(*d.DisplayBitmap()).rgb, before);
}

TEST(ImageDecoder, MedianCutRunsTwoPassesAndReplacesThePalette) {
    SetScreenBitsPerPixel(8);
    BmpDecoder d(Fixture("bmp-rgb24.bmp"));
    ASSERT_TRUE(d.OpenAndReadHeader());
    ASSERT_TRUE(d.SetOutputKinds(false, true) && d.SetOutputSize(0, 0) && d.SetOutputFormat(8, kDitherMedianCutFs, false) &&
                d.SetupOutput());
    ASSERT_NE(d.SourceDib(), nullptr);  // forced on: it keeps the 24-bit rows
    // Until the colours have been chosen, the fixed cube of 6 x 8 x 5 = 240 colours stands in the
    // output palette.
    EXPECT_EQ(d.GetOutputPalette().count, 240);
    int lastProgress = 0;
    // The first pass covers the first half of the progress scale. With 23 rows, steps of 5 need
    // several calls, so the test sees progress grow without passing 5000.
    while (d.Pass() == 1) {
        ASSERT_TRUE(d.DecodeStep(5, nullptr, nullptr));
        EXPECT_LE(d.Progress(), 5000);
        EXPECT_GE(d.Progress(), lastProgress);
        lastProgress = d.Progress();
    }
    EXPECT_EQ(d.Progress(), 5000);
    int count = 0;
    ImageRect rects[kMaxUpdateRects];
    // First step of the second pass. The chosen palette is in force after it, so the checks on the
    // palette, its count and the bitmap's colour table must come after this call.
    ASSERT_TRUE(d.DecodeStep(10, &count, rects));
    EXPECT_GT(d.Progress(), 5000);
    const int colours = d.GetOutputPalette().count;
    EXPECT_LE(colours, 236);
    EXPECT_EQ(d.GetPalette()->Count(), colours);
    EXPECT_EQ(d.DisplayBitmap()->ColorTable()[0].rgbRed, d.GetOutputPalette().rgb[0]);
    // Asks for more than the 13 rows left, so this step finishes the image. It reports one
    // rectangle for the whole 37 x 23 picture, not just the rows of this step.
    ASSERT_TRUE(d.DecodeStep(100, &count, rects));
    EXPECT_EQ(d.Progress(), kProgressComplete);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rects[0], (ImageRect{0, 0, 37, 23}));
    // The chosen colours fit the picture better than the fixed cube does.
    const RgbImage want = DecodeWithImageMagick(Fixture("bmp-rgb24.bmp"));
    // Peak signal-to-noise ratio in decibels over all samples, higher being closer: a mean squared
    // error of 65.025 gives 10 x log10(1000) = 30. The margin of 1.0 below asks for an error about
    // a fifth smaller than the cube's.
    auto psnr = [&](const RgbImage& got) {
        double se = 0;
        for (std::size_t i = 0; i < got.rgb.size(); ++i) se += std::pow(got.rgb[i] - want.rgb[i], 2);
        return 10 * std::log10(255.0 * 255.0 / (se / static_cast<double>(got.rgb.size())));
    };
    DecodeOptions cubeOnly;
    cubeOnly.screen = 8;
    DecodeResult cube = Decode([](const std::string& p) { return std::make_unique<BmpDecoder>(p); }, Fixture("bmp-rgb24.bmp"), cubeOnly);
    ASSERT_TRUE(cube.ok);
    EXPECT_GT(psnr(ToImage(*d.DisplayBitmap())), psnr(cube.display) + 1.0);
}

TEST(ImageDecoder, SixteenBitScreens) {
    const RgbImage want = DecodeWithImageMagick(Fixture("bmp-rgb24.bmp"));
    for (int dither : {0, 1}) {
        DecodeOptions o;
        o.screen = 16;
        o.dither = dither;
        DecodeResult r = Decode([](const std::string& p) { return std::make_unique<BmpDecoder>(p); }, Fixture("bmp-rgb24.bmp"), o);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.displayDepth, 16);
        for (std::size_t i = 0; i < want.rgb.size(); ++i) {
            if (dither == 0) {
                // The mask holds for green too, so each channel keeps five bits: 100 becomes 96
                // and 255 becomes 248.
                ASSERT_EQ(r.display.rgb[i], want.rgb[i] & 0xF8) << i;  // truncation
            } else {
                // Ordered dithering may also pick the next level up, and levels are 8 apart: 100
                // may show as 96 or 104.
                ASSERT_LE(std::abs(r.display.rgb[i] - want.rgb[i]), 8) << i;
            }
        }
    }
}

TEST(ImageDecoder, EightBitScreenMapsTrueColourToTheCube) {
    const RgbImage want = DecodeWithImageMagick(Fixture("bmp-rgb24.bmp"));
    DecodeOptions o;
    o.screen = 8;
    for (int dither : {0, 1, 2}) {
        o.dither = dither;
        DecodeResult r = Decode([](const std::string& p) { return std::make_unique<BmpDecoder>(p); }, Fixture("bmp-rgb24.bmp"), o);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.displayDepth, 8);
        EXPECT_EQ(r.decoder->GetOutputPalette().count, 240);
        // Each channel lands on a cube level next to the original value.
        for (std::size_t i = 0; i < want.rgb.size(); ++i) {
            const int levels[3] = {6, 8, 5};
            // Upper bound for the distance between levels: 52 for red, 37 for green, 64 for blue.
            // Without dithering the nearest level is within half of that (27, 19 and 33 with
            // rounding); a dithered sample may take the level on the other side, up to a full step
            // away.
            const int step = 255 / (levels[i % 3] - 1) + 1;
            ASSERT_LE(std::abs(r.display.rgb[i] - want.rgb[i]), dither == 0 ? step / 2 + 1 : step) << i << " mode " << dither;
        }
    }
}

TEST(ImageDecoder, CubeSwitchDithersPaletteImagesButTheSourceKeepsTheFileColours) {
    const RgbImage want = DecodeWithImageMagick(Fixture("bmp-pal8.bmp"));
    DecodeOptions o;
    o.screen = 8;
    // The switch alone brings in ordered dithering, as palette images otherwise keep their own
    // colours on an 8-bit screen.
    o.cube = true;
    o.wantSource = true;
    DecodeResult r = Decode([](const std::string& p) { return std::make_unique<BmpDecoder>(p); }, Fixture("bmp-pal8.bmp"), o);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.decoder->GetOutputPalette().count, 240);
    EXPECT_EQ(FirstDifference(r.source, want), "");
    // The display must differ from the file; an exact match would mean the cube had not been used.
    EXPECT_NE(FirstDifference(r.display, want), "");
}

TEST(ImageDecoder, ColumnsGiveTheSamePictureAsRows) {
    SetScreenBitsPerPixel(24);
    for (int depth : {8, 24}) {
        // Both decoders hold the same pattern and differ only in the last argument. Steps of 2
        // split the work into several calls, 12 columns on one side and 9 rows on the other.
        MemoryDecoder rows(12, 9, depth, depth, false, 256, false), cols(12, 9, depth, depth, false, 256, true);
        ASSERT_TRUE(PrepareOutput(rows, depth, 0, false, true) && RunToEnd(rows, 2));
        ASSERT_TRUE(PrepareOutput(cols, depth, 0, false, true) && RunToEnd(cols, 2));
        EXPECT_EQ(FirstDifference(ToImage(*cols.DisplayBitmap()), ToImage(*rows.DisplayBitmap())), "") << depth;
        EXPECT_EQ(FirstDifference(ToImage(*cols.SourceDib()), ToImage(*rows.SourceDib())), "") << depth;
        // A decoder that announced columns in BeginDecode refuses rows.
        EXPECT_FALSE(cols.PutRow(cols.pixels_.data(), 0));
        EXPECT_EQ(cols.Status(), kStatusBadCall);
    }
}

TEST(PixelHelpers, HandComputed) {
    // Five pixels into two: the accumulator emits after pixels 2 and 4.
    const std::uint8_t grey[5] = {10, 20, 30, 40, 51};
    std::uint8_t out[6] = {};
    // With the last argument true, each output pixel is the mean of its group, rounded down: (10 +
    // 20 + 30) / 3 = 20 and (40 + 51) / 2 = 45. With false, the pixel at which the accumulator
    // emits is taken as it is, 30 and 51, since palette indices cannot be averaged.
    ResampleRow(grey, out, 5, 2, 8, true);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[1], 45);
    ResampleRow(grey, out, 5, 2, 8, false);
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[1], 51);
    const std::uint8_t bits[1] = {0b00101000};  // pixels 2 and 4 set
    // out[0] still holds 30 from the call before, so the expected byte also shows that the unused
    // low bits are cleared.
    ResampleRow(bits, out, 5, 2, 1, false);
    EXPECT_EQ(out[0], 0b11000000);
    const std::uint8_t bgr[15] = {0, 0, 0, 3, 6, 9, 6, 3, 0, 100, 100, 100, 201, 0, 50};
    // 24-bit pixels are averaged per channel even with false: the first group gives (0 + 3 + 6) /
    // 3 = 3 in its first channel, the second (100 + 201) / 2 = 150.
    ResampleRow(bgr, out, 5, 2, 24, false);
    EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{3, 3, 3, 150, 50, 75}));

    // Little-endian words with all colour bits set, 0x7FFF and 0xFFFF. Widening shifts without
    // filling the low bits, so 31 becomes 248 and the six-bit green 63 becomes 252, not 255.
    const std::uint8_t w555[2] = {0xFF, 0x7F}, w565[2] = {0xFF, 0xFF};
    std::uint8_t rgb[3];
    Rgb555ToRgb24(w555, rgb, 1);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{248, 248, 248}));
    Rgb565ToRgb24(w565, rgb, 1);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{248, 252, 248}));
    const std::uint8_t px[3] = {255, 128, 8};  // B, G, R
    std::uint16_t v;
    Rgb24ToRgb555(px, &v, 1);
    // Each channel loses its low three bits: red 8 becomes 1, green 128 becomes 16, blue 255
    // becomes 31.
    EXPECT_EQ(v, (1 << 10) | (16 << 5) | 31);

    // Packing keeps the first pixel of the last short group in the top bit.
    std::uint8_t ones[11] = {1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1}, packed[2];
    PackBits1(ones, packed, 11);
    EXPECT_EQ(packed[0], 0b10110001);
    EXPECT_EQ(packed[1], 0b10100000);
    // The buffer has room for all 11 pixels, with the two packed bytes at its front. Writing pixel
    // 1 first would destroy the second packed byte before it is read, so unpacking must not simply
    // run front to back.
    std::uint8_t buf[11] = {packed[0], packed[1]};
    UnpackBits1(buf, buf, 11);  // in place
    EXPECT_TRUE(std::equal(buf, buf + 11, ones));
    std::uint8_t nib[5] = {0x12, 0xAF, 0x70};
    // The high half of a byte comes first. The count is odd, so only the 7 of the last byte is
    // used.
    UnpackBits4(nib, nib, 5);
    EXPECT_EQ(std::vector<int>(nib, nib + 5), (std::vector<int>{1, 2, 10, 15, 7}));
}

// A file window inside a bigger file, a data resource and the plain path
// give the same picture; reads and seeks stay inside the window.
TEST(ImageDecoder, SourcesFileWindowAndResource) {
    const std::vector<std::uint8_t> bmp = ReadWholeFile(Fixture("bmp-rgb24.bmp"));
    const std::string container = TempDir() + "/window.bin";
    {
        // The picture lies at offset 1000 between two fillers, so a read outside the window brings
        // in x or y bytes. The inner block closes the stream, which writes everything out before
        // the file is opened again.
        std::ofstream f(container, std::ios::binary);
        f << std::string(1000, 'x');
        f.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        f << std::string(500, 'y');
    }
    auto path = Decode([](const std::string& p) { return std::make_unique<BmpDecoder>(p); }, Fixture("bmp-rgb24.bmp"));
    ASSERT_TRUE(path.ok);

    // One handle serves both window decoders below; the test owns it and closes it after their
    // last use.
    HFILE file = LOpen(container.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(file, HFILE_ERROR);
    const auto length = static_cast<std::int32_t>(bmp.size());
    auto window = Decode([&](const std::string&) { return std::make_unique<BmpDecoder>(file, 1000, length); }, "");
    ASSERT_TRUE(window.ok) << window.status;
    EXPECT_EQ(FirstDifference(window.display, path.display), "");

    ResourceModule module;
    module.AddRcData(std::string("PICTURE"), bmp);
    // The decoder gets a pointer to the module, so the module is declared first and lives longer.
    auto resource = Decode([&](const std::string&) { return std::make_unique<BmpDecoder>(&module, ResourceName{std::string("PICTURE")}); }, "");
    ASSERT_TRUE(resource.ok);
    EXPECT_EQ(FirstDifference(resource.display, path.display), "");

    // Reads near the end deliver only the window's bytes.
    BmpDecoder d(file, 1000, length);
    ASSERT_TRUE(d.OpenSource());
    std::int32_t pos = -1, got = -1;
    // Origin 2 counts from the end of the window, and positions are relative to the window's
    // start, not the container's.
    ASSERT_TRUE(d.Seek(-10, 2, &pos));
    EXPECT_EQ(pos, length - 10);
    std::uint8_t buf[64];
    // Only 10 of the 64 bytes remain: the call fails with a short read but still delivers those 10
    // and their count.
    EXPECT_FALSE(d.Read(buf, 64, &got));
    EXPECT_EQ(got, 10);
    EXPECT_EQ(d.Status(), kStatusShortRead);
    EXPECT_EQ(buf[0], bmp[bmp.size() - 10]);
    EXPECT_TRUE(d.Seek(0, 2, &pos));
    EXPECT_EQ(pos, length);
    struct SeekCase {
        std::int32_t offset;
        int origin;
        bool ok;
    };
    // The limits depend on the origin. The end can be reached as 0 from the end, but not as length
    // from the start, where length - 1 is the last accepted offset. From the end, -length is
    // refused as well, although it would be position 0.
    const SeekCase seeks[] = {{-length, 2, false}, {1, 2, false}, {length, 0, false}, {length - 1, 0, true}, {-1, 0, false}};
    for (const SeekCase& s : seeks) {
        EXPECT_EQ(d.Seek(s.offset, s.origin), s.ok) << s.offset << " from " << s.origin;
        if (!s.ok) {
            EXPECT_EQ(d.Status(), kStatusSeekError);
        }
    }
    LClose(file);

    BmpDecoder missing(TempDir() + "/no-such-file.bmp");
    EXPECT_FALSE(missing.OpenAndReadHeader());
    EXPECT_EQ(missing.Status(), kStatusCannotOpen);
    // The module holds only the named entry, so number 7 is not found and gives the same status as
    // a missing file.
    BmpDecoder noResource(&module, ResourceName{7});
    EXPECT_FALSE(noResource.OpenAndReadHeader());
    EXPECT_EQ(noResource.Status(), kStatusCannotOpen);
}

}  // namespace
}  // namespace suite::test
