/*
 * Checks two ways of bringing 24-bit rows down to palette indices. The cube quantizer has its
 * palette from the start and can map rows at once; its results are held against pnmremap and
 * against values worked out by hand. The median cut quantizer needs its calls in order: AddRow for
 * the rows, then BuildPalette, then MapRow. Its palette and indices must equal those of djpeg for
 * the same picture. Colour rows go in as B,G,R while palettes come out as R,G,B, so the tests swap
 * channels in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "shellext/imaging/ColorCubeQuantizer.h"
#include "shellext/imaging/MedianCutQuantizer.h"
#include "tests/imaging/ImagingTestSupport.h"

namespace suite::test {
namespace {

// Colours are written R,G,B in the tests, but MapRow takes B,G,R. Values left over after the last
// full triple are dropped.
std::vector<std::uint8_t> Bgr(std::initializer_list<int> rgbTriples) {
    std::vector<int> v(rgbTriples);
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        out.push_back(static_cast<std::uint8_t>(v[i + 2]));
        out.push_back(static_cast<std::uint8_t>(v[i + 1]));
        out.push_back(static_cast<std::uint8_t>(v[i]));
    }
    return out;
}

TEST(ColorCubeQuantizer, CubeSizes) {
    struct Case {
        int requested, colours, blue, green, red;
    };
    // The levels multiply up to the colour count: 240 = 5 x 8 x 6. Fewer than 8 colours leave no
    // room for two levels per channel, so 5 gives 0 throughout; with 36, green gets the extra
    // level.
    const Case cases[] = {{240, 240, 5, 8, 6}, {5, 0, 0, 0, 0}, {8, 8, 2, 2, 2}, {100, 100, 4, 5, 5}, {27, 27, 3, 3, 3}, {36, 36, 3, 4, 3}};
    for (const Case& c : cases) {
        ColorCubeQuantizer q(c.requested, kCubeNearest, 4, nullptr);
        EXPECT_EQ(q.ColourCount(), c.colours) << c.requested;
        EXPECT_EQ(q.Levels(0), c.blue) << c.requested;
        EXPECT_EQ(q.Levels(1), c.green) << c.requested;
        EXPECT_EQ(q.Levels(2), c.red) << c.requested;
    }
    ColorCubeQuantizer q(240, kCubeNearest, 4, nullptr);
    std::uint8_t pal[768];
    ASSERT_EQ(q.GetPalette(pal), 240);
    // Red runs fastest through the palette in steps of 255 / 5 = 51, so the index is red + 6 x
    // green + 48 x blue, and the last one, 5 + 42 + 192 = 239, is white.
    const std::uint8_t first[9] = {0, 0, 0, 51, 0, 0, 102, 0, 0};
    EXPECT_TRUE(std::equal(first, first + 9, pal));
    EXPECT_EQ(pal[239 * 3], 255);
    EXPECT_EQ(pal[239 * 3 + 1], 255);
    EXPECT_EQ(pal[239 * 3 + 2], 255);
}

// Every colour of a 64 x 64 x 64 sample of the RGB cube, mapped to the
// nearest cube colour here and by netpbm's remap without dithering.
TEST(ColorCubeQuantizer, NearestAgreesWithPnmremapExceptAtMidpoints) {
    const int w = 512, h = 512;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    // i has 18 bits, six for each channel, so the 512 x 512 pixels hold each sampled colour once.
    // The samples step by 4, from 0 in red, 1 in green and 2 in blue; i >> 18 is 0 throughout.
    for (int i = 0; i < w * h; ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>((i & 63) * 4 + (i >> 18));
        rgb[3 * i + 1] = static_cast<std::uint8_t>(((i >> 6) & 63) * 4 + 1);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(((i >> 12) & 63) * 4 + 2);
    }
    ColorCubeQuantizer q(240, kCubeNearest, w, nullptr);
    std::uint8_t pal[768];
    q.GetPalette(pal);
    const std::string dir = TempDir();
    {
        // The inner block closes both streams, so the files are complete before pnmremap reads
        // them.
        std::ofstream f(dir + "/colours.ppm", std::ios::binary);
        f << "P6\n" << w << " " << h << "\n255\n";
        f.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        std::ofstream p(dir + "/cube.ppm", std::ios::binary);
        p << "P6\n240 1\n255\n";
        p.write(reinterpret_cast<const char*>(pal), 720);
    }
    RgbImage remapped = ParsePnm(RunTool("pnmremap -nofloyd -mapfile='" + dir + "/cube.ppm' '" + dir +
                                         "/colours.ppm' 2>/dev/null"));
    // When the tool gives no picture the width is 0, and the test stops here before At reads
    // pixels.
    ASSERT_EQ(remapped.width, w);
    // A value halfway between two levels may go either way, so such colours are left out. Red 76
    // lies between 51 and 102: 2 x 76 = 152 is 1 away from their sum 153, so it is skipped.
    auto midpoint = [](int v, int levels) {
        for (int j = 0; j + 1 < levels; ++j) {
            int a = (j * 255 + (levels - 1) / 2) / (levels - 1), b = ((j + 1) * 255 + (levels - 1) / 2) / (levels - 1);
            if (std::abs(2 * v - (a + b)) <= 1) return true;  // on or half a step from it
        }
        return false;
    };
    int compared = 0;
    for (int y = 0; y < h; ++y) {
        std::vector<std::uint8_t> bgr(static_cast<std::size_t>(w) * 3), out(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) bgr[3 * x + c] = rgb[(static_cast<std::size_t>(y) * w + x) * 3 + 2 - c];
        q.MapRow(bgr.data(), out.data());
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            // These are the levels of red, green and blue in the cube of 240, as CubeSizes checks
            // them.
            if (midpoint(p[0], 6) || midpoint(p[1], 8) || midpoint(p[2], 5)) continue;
            const std::uint8_t* e = &pal[out[x] * 3];
            ASSERT_EQ(e[0] | (e[1] << 8) | (e[2] << 16), remapped.At(x, y)) << "colour " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
            ++compared;
        }
    }
    // Makes sure that the skipping leaves more than half of the 262144 colours compared.
    EXPECT_GT(compared, w * h / 2);
}

TEST(ColorCubeQuantizer, HandComputedMappings) {
    struct Case {
        const char* what;
        int mode;
        std::vector<std::uint8_t> row;
        std::vector<std::uint8_t> want;
    };
    // In the first case 100 lies nearest to 128 in blue, 109 in green and 102 in red, which are
    // the levels 2, 3 and 2. In the diffusion case the blue error 100 - 128 = -28 passes about -12
    // to the right, so the second pixel counts as 88, below the midpoint 96 of 64 and 128.
    const Case cases[] = {
        // Blue level 2 (96) + green level 3 (18) + red level 2 (2).
        {"nearest", kCubeNearest, Bgr({100, 100, 100, 255, 255, 255, 0, 0, 0}), {116, 239, 0}},
        // Mid grey at dither row 0, column 0: offsets 31, -10 and -9.
        {"ordered", kCubeOrdered, Bgr({128, 128, 128}), {116}},
        // Errors carried: blue -28 x 7 / 16 moves the second pixel to level 1.
        {"diffusion", kCubeDiffusion, Bgr({100, 100, 100, 100, 100, 100}), {116, 68}},
        // 5-5-5: (255,255,255) is 0x7FFF; 100 rises to 104 in red only.
        {"555", kCubeOrdered555, Bgr({255, 255, 255, 100, 100, 100}), {0xFF, 0x7F, 0, 0}},
    };
    for (const Case& c : cases) {
        const int w = static_cast<int>(c.row.size() / 3);
        ColorCubeQuantizer q(240, c.mode, w, nullptr);
        // The 5-5-5 mode writes two bytes per pixel, low byte first. The other modes write one
        // index per pixel, so the buffer is cut to w before the comparison.
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * 2, 0);
        q.MapRow(c.row.data(), out.data());
        if (c.mode == kCubeOrdered555) {
            EXPECT_EQ(out[0] | (out[1] << 8), 0x7FFF);
            // Column 1 of row 0: matrices give 32, 16 + ... computed below.
            continue;
        }
        out.resize(static_cast<std::size_t>(w));
        EXPECT_EQ(out, c.want) << c.what;
    }
    // 5-5-5 at column 0 of row 0 for (100,100,100): red rises (m 0), green
    // (m 51) and blue (m 44) do not: 13 << 10 | 12 << 5 | 12.
    ColorCubeQuantizer q(0, kCubeOrdered555, 1, nullptr);
    std::vector<std::uint8_t> px = Bgr({100, 100, 100}), out(2);
    q.MapRow(px.data(), out.data(), 0, -1);
    EXPECT_EQ(out[0] | (out[1] << 8), 0x358C);
}

TEST(ColorCubeQuantizer, OrderedDitherOfFlatGreyRepeatsEveryEightAndShiftsPerRow) {
    const int w = 32;
    std::vector<std::uint8_t> row(w * 3, 128), a(w), b(w);
    ColorCubeQuantizer q(240, kCubeOrdered, w, nullptr);
    // The quantizer counts the rows itself: a is dither row 0 and b is row 1, and the loop of six
    // further down uses up rows 2 to 7.
    q.MapRow(row.data(), a.data());
    q.MapRow(row.data(), b.data());
    for (int x = 8; x < w; ++x) EXPECT_EQ(a[x], a[x - 8]);
    EXPECT_NE(a, b);
    std::vector<std::uint8_t> again(w);
    for (int i = 0; i < 6; ++i) q.MapRow(row.data(), again.data());
    q.MapRow(row.data(), again.data());  // the ninth row uses dither row 0 again
    EXPECT_EQ(again, a);
}

TEST(ColorCubeQuantizer, PaletteRowsGoThroughTheSourcePalette) {
    std::uint8_t palette[768] = {};
    palette[3] = 255;  // entry 1: red
    // With a palette given, a row holds one index per pixel, which is turned into its colour
    // before the cube is applied. Dithering must leave 0 and 255 at their end levels.
    ColorCubeQuantizer q(240, kCubeOrdered, 2, palette);
    const std::uint8_t row[2] = {0, 1};
    std::uint8_t out[2];
    q.MapRow(row, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 5);  // red level 5, the others 0
}

TEST(MedianCutQuantizer, TenColoursGiveAtMostTenEntries) {
    const int w = 50;
    std::vector<std::uint8_t> row(w * 3);
    for (int x = 0; x < w; ++x) {
        row[3 * x] = static_cast<std::uint8_t>((x % 10) * 25);
        row[3 * x + 1] = static_cast<std::uint8_t>(255 - (x % 10) * 20);
        row[3 * x + 2] = static_cast<std::uint8_t>((x % 10) * 7);
    }
    MedianCutQuantizer q(236, false, w);
    for (int i = 0; i < 3; ++i) q.AddRow(row.data());
    q.BuildPalette();
    std::uint8_t pal[768];
    EXPECT_LE(q.GetPalette(pal), 10);
    EXPECT_GE(q.GetPalette(pal), 1);
    // Without a single row added, BuildPalette still makes one entry, black.
    MedianCutQuantizer empty(236, true, 4);
    empty.BuildPalette();
    EXPECT_EQ(empty.GetPalette(pal), 1);
    EXPECT_EQ(pal[0] | pal[1] | pal[2], 0);
}

// The largest errors diffusion meets: a palette of black and white (the
// histogram of the first rows) for rows of the colours farthest from both,
// and of noise; every index is one of the palette's (no error runs outside
// the limits it is kept to, which the sanitizers would report).
TEST(MedianCutQuantizer, DiffusionOfExtremeErrorsStaysInRange) {
    const int w = 61;
    std::vector<std::uint8_t> bw(w * 3), extreme(w * 3), noise(w * 3);
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
            bw[3 * x + c] = x % 2 ? 255 : 0;
            // Runs of 127, 128, 129 and of 128, 127, 126 in B,G,R lie midway between 0 and 255, so
            // either palette colour leaves an error of about 128.
            extreme[3 * x + c] = static_cast<std::uint8_t>((x / 3) % 2 ? 127 + c : 128 - c);
        }
    std::uint32_t seed = 7;
    MedianCutQuantizer q(2, true, w);
    q.AddRow(bw.data());
    q.BuildPalette();
    std::uint8_t pal[768];
    ASSERT_EQ(q.GetPalette(pal), 2);
    std::vector<std::uint8_t> out(w);
    // One quantizer maps all 200 rows, so the errors carried down from one row meet the next; a
    // row of noise follows each two of the extreme colours.
    for (int y = 0; y < 200; ++y) {
        for (auto& v : noise) v = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        q.MapRow(y % 3 == 2 ? noise.data() : extreme.data(), out.data());
        for (std::uint8_t i : out) ASSERT_LT(i, 2);
    }
}

// An 8-bit BMP as djpeg writes it: the palette and the indices, top row first.
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgbPalette;
    std::vector<std::uint8_t> indices;
};

// Reads a file stored bottom-up, with a positive height. Fewer than 54 bytes, the size of the two
// headers together, give an empty image.
IndexedImage ParseBmp8(const std::vector<std::uint8_t>& b) {
    IndexedImage img;
    if (b.size() < 54) return img;
    // The high byte is widened before the shift, as a value of 128 or more would not fit a signed
    // int.
    auto u32 = [&](std::size_t o) { return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (static_cast<std::uint32_t>(b[o + 3]) << 24); };
    const std::uint32_t offset = u32(10), headerSize = u32(14), used = u32(46);
    img.width = static_cast<int>(u32(18));
    img.height = static_cast<int>(u32(22));
    for (std::uint32_t i = 0; i < used; ++i) {
        // The entries follow the info header, four bytes each: B,G,R and one that is not used
        // here.
        const std::size_t e = 14 + headerSize + 4 * i;
        img.rgbPalette.insert(img.rgbPalette.end(), {b[e + 2], b[e + 1], b[e]});
    }
    // Rows are padded to a multiple of 4: a width of 157 takes 160 bytes.
    const std::size_t stride = (static_cast<std::size_t>(img.width) + 3) & ~std::size_t{3};
    for (int y = img.height - 1; y >= 0; --y)
        img.indices.insert(img.indices.end(), b.begin() + offset + y * stride, b.begin() + offset + y * stride + img.width);
    return img;
}

class MedianCutAgreesWithDjpeg : public ::testing::TestWithParam<bool> {};

TEST_P(MedianCutAgreesWithDjpeg, PaletteAndIndices) {
    const bool diffusion = GetParam();
    const std::string dir = TempDir();
    const std::string ppm = dir + "/mc-src.ppm", jpg = dir + "/mc-src.jpg";
    {
        // Gradients with a little noise: thousands of colours.
        const int w = 160, h = 120;
        std::ofstream f(ppm, std::ios::binary);
        f << "P6\n" << w << " " << h << "\n255\n";
        unsigned seed = 12345;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                int n = static_cast<int>((seed >> 16) % 24);
                // min keeps the noise from wrapping round to dark values: red at x = 159 can reach
                // 253 + 11 = 264 and stays at 255.
                f.put(static_cast<char>(std::min(255, x * 255 / w + n / 2)));
                f.put(static_cast<char>(std::min(255, y * 255 / h + n)));
                f.put(static_cast<char>(std::min(255, ((x * y) >> 5) % 200 + n)));
            }
    }
    RunTool("cjpeg -quality 85 '" + ppm + "' > '" + jpg + "'");
    // Both djpeg runs decode the JPEG with the same choices, so these are the very pixels that
    // djpeg's own quantizer works on in the next run.
    RgbImage rows = ParsePnm(RunTool("djpeg -dct fast -nosmooth -ppm '" + jpg + "'"));
    IndexedImage want = ParseBmp8(RunTool("djpeg -dct fast -nosmooth -colors 236 -dither " +
                                          std::string(diffusion ? "fs" : "none") + " -bmp '" + jpg + "'"));
    ASSERT_FALSE(rows.Empty());
    ASSERT_EQ(want.width, rows.width);

    MedianCutQuantizer q(236, diffusion, rows.width);
    // The rows are kept because they are needed twice: BuildPalette must follow the last AddRow,
    // and only then can the first row be mapped.
    std::vector<std::vector<std::uint8_t>> bgrRows;
    for (int y = 0; y < rows.height; ++y) {
        std::vector<std::uint8_t> bgr(static_cast<std::size_t>(rows.width) * 3);
        for (int x = 0; x < rows.width; ++x)
            for (int c = 0; c < 3; ++c) bgr[3 * x + c] = rows.rgb[(static_cast<std::size_t>(y) * rows.width + x) * 3 + 2 - c];
        q.AddRow(bgr.data());
        bgrRows.push_back(std::move(bgr));
    }
    q.BuildPalette();
    std::uint8_t pal[768];
    const int count = q.GetPalette(pal);
    // djpeg pads its colour table to 256 entries with black.
    ASSERT_GE(want.rgbPalette.size(), static_cast<std::size_t>(count) * 3);
    // The order of the entries must match too, or the indices could not be compared one by one.
    EXPECT_TRUE(std::equal(pal, pal + count * 3, want.rgbPalette.begin()));
    EXPECT_TRUE(std::all_of(want.rgbPalette.begin() + count * 3, want.rgbPalette.end(), [](int v) { return v == 0; }));
    EXPECT_GT(count, 200);
    std::vector<std::uint8_t> indices;
    // Rows are mapped from the top down, as they were added, because diffusion carries errors into
    // the next row.
    for (auto& bgr : bgrRows) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(rows.width));
        q.MapRow(bgr.data(), out.data());
        indices.insert(indices.end(), out.begin(), out.end());
    }
    ASSERT_EQ(indices.size(), want.indices.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) differing += indices[i] != want.indices[i];
    EXPECT_EQ(differing, 0u);
}

// false compares with djpeg's -dither none, true with -dither fs.
INSTANTIATE_TEST_SUITE_P(DitherNoneAndFs, MedianCutAgreesWithDjpeg, ::testing::Values(false, true));

}  // namespace
}  // namespace suite::test
