// The memory bitmap against ImageMagick reading its files, and the
// background routines against values worked out by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "platform/base/Stream.h"
#include "platform/raster/DibTypes.h"
#include "platform/raster/DisplayFacts.h"
#include "platform/ui/Progress.h"
#include "terrain/animator/MSBitmap.h"
#include "tests/animator/ToolRun.h"

namespace suite {
namespace {

using testtools::RequireTool;
using testtools::RunCommand;
using testtools::TestFolder;

// The channels are ints, so the palette test can subtract them and get a negative difference
// before it takes std::abs.
struct Rgb {
    int r, g, b;
};

// The pixels of an image file as ImageMagick decodes them, top row first.
std::vector<Rgb> DecodeWithImageMagick(const std::string& file, int& width, int& height) {
    const std::string convert = RequireTool({"convert-im6.q16", "convert"});
    const std::string identify = RequireTool({"identify-im6.q16", "identify"});
    int code = 0;
    std::istringstream size(RunCommand(identify + " -format '%w %h' '" + file + "'", code));
    // An ASSERT macro leaves the function with a plain return, which a function returning a vector
    // cannot do. A failure is therefore only recorded here and decoding goes on, so callers assert
    // the width or height themselves before they index pixels.
    EXPECT_EQ(code, 0) << file;
    size >> width >> height;
    // The rgb: output has no header and no row padding, just three bytes per pixel at depth 8, so
    // pixel (x, y) starts at byte 3 * (y * width + x).
    const std::string raw = RunCommand(convert + " '" + file + "' -depth 8 rgb:-", code);
    EXPECT_EQ(code, 0);
    std::vector<Rgb> pixels;
    // Writing the bound as i + 2 < size keeps it right for empty output, where size() - 2 would
    // wrap to a huge unsigned number. It also drops an incomplete triple at the end.
    for (std::size_t i = 0; i + 2 < raw.size(); i += 3) {
        // Where plain char is signed, a channel of 200 would read as -56 without the cast.
        pixels.push_back({static_cast<unsigned char>(raw[i]), static_cast<unsigned char>(raw[i + 1]),
                          static_cast<unsigned char>(raw[i + 2])});
    }
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(width) * height);
    return pixels;
}

// Returns the text exactly as identify prints it, and the callers compare it whole. The single
// quotes keep the shell from splitting the format at its spaces; neither argument may contain a
// single quote itself.
std::string Identify(const std::string& file, const std::string& format) {
    int code = 0;
    std::string out = RunCommand(RequireTool({"identify-im6.q16", "identify"}) + " -format '" + format + "' '" +
                                     file + "'",
                                 code);
    EXPECT_EQ(code, 0);
    return out;
}

TEST(MSBitmap, NewOneByOneIsA58ByteFileImageMagickReads) {
    TMSBitmap bmp({1, 1});
    // One pixel takes 3 bytes and each row is padded to a multiple of 4, so the file is 54 bytes
    // of headers plus 4. The constructor already fills the image with RGB(63, 127, 255), which
    // later tests use to recognise untouched pixels.
    EXPECT_EQ(bmp.RowBytes(), 4);
    EXPECT_EQ(bmp.DataOffset(), 54);
    EXPECT_EQ(bmp.Stream().Bytes().size(), 58u);
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(63, 127, 255));

    const auto dir = TestFolder("msbitmap-new");
    const std::string file = (dir / "one.bmp").string();
    bmp.SaveToFile(file);
    EXPECT_EQ(Identify(file, "%w %h %z %m"), "1 1 8 BMP3");
    // ImageMagick's own image of the colour must match pixel for pixel.
    const std::string reference = (dir / "ref.png").string();
    int code = 0;
    RunCommand(RequireTool({"convert-im6.q16", "convert"}) + " -size 1x1 'xc:rgb(63,127,255)' '" + reference + "'",
               code);
    ASSERT_EQ(code, 0);
    // compare writes its metric to the error stream, hence 2>&1, and null: throws the difference
    // picture away. AE counts the differing pixels, so "0" means identical.
    const std::string ae = RunCommand(RequireTool({"compare-im6.q16", "compare"}) + " -metric AE '" + file +
                                          "' '" + reference + "' null: 2>&1",
                                      code);
    EXPECT_EQ(code, 0) << ae;
    EXPECT_EQ(ae, "0");
}

TEST(MSBitmap, RowsAreBottomUpAndPadded) {
    TMSBitmap bmp({5, 3});
    // Five pixels take 15 bytes, padded to 16, and three such rows make 48.
    EXPECT_EQ(bmp.RowBytes(), 16);
    EXPECT_EQ(bmp.Stream().Bytes().size(), 54u + 48u);
    bmp.SetPixel(0, 0, RGB(1, 2, 3));
    bmp.SetPixel(0, 2, RGB(4, 5, 6));
    const auto& bytes = bmp.Stream().Bytes();
    EXPECT_EQ(bytes[54 + 2 * 16], 3);      // (0, 0): first pixel of the last stored row, blue first
    EXPECT_EQ(bytes[54 + 2 * 16 + 2], 1);
    EXPECT_EQ(bytes[54], 6);               // (0, Height-1): the first pixel after the headers
    EXPECT_EQ(bytes[54 + 15], 0);          // padding byte
    // Reads and writes outside the image do nothing.
    bmp.SetPixel(5, 0, 0);
    bmp.SetPixel(0, -1, 0);
    EXPECT_EQ(bmp.GetPixel(5, 0), kClrInvalid);
    EXPECT_EQ(bytes[54 + 15], 0);

    const auto dir = TestFolder("msbitmap-rows");
    const std::string file = (dir / "five.bmp").string();
    bmp.SaveToFile(file);
    int w = 0, h = 0;
    const auto px = DecodeWithImageMagick(file, w, h);
    ASSERT_EQ(w, 5);
    ASSERT_EQ(h, 3);
    EXPECT_EQ(px[0].r, 1);
    // The decoded list runs from the top row, so index 2 * 5 is (0, 2), which was stored first in
    // the file. Index 4 is (4, 0), never painted, and still has the green of the initial fill.
    EXPECT_EQ(px[2 * 5].b, 6);
    EXPECT_EQ(px[4].g, 127);
}

TEST(MSBitmap, FillRectAndBrightenClipAndOrderCorners) {
    TMSBitmap a({6, 4}), b({6, 4});
    // Both corners belong to the rectangle: x 1 to 3 and y 1 to 2, so (3, 2) is painted and (4, 2)
    // is not. The second call names the same corners in the opposite order.
    a.FillRect(RGB(9, 9, 9), 1, 1, 3, 2);
    b.FillRect(RGB(9, 9, 9), 3, 2, 1, 1);
    EXPECT_EQ(a.Stream().Bytes(), b.Stream().Bytes());
    EXPECT_EQ(a.GetPixel(3, 2), RGB(9, 9, 9));
    EXPECT_EQ(a.GetPixel(4, 2), RGB(63, 127, 255));
    // Wholly outside: only the border pixels it is clamped onto.
    TMSBitmap c({6, 4});
    // Each corner is clamped to the nearest pixel: 10 and 20 both become 5 across and 3 down,
    // leaving the single pixel (5, 3).
    c.FillRect(0, 10, 10, 20, 20);
    EXPECT_EQ(c.GetPixel(5, 3), 0u);
    EXPECT_EQ(c.GetPixel(4, 3), RGB(63, 127, 255));
    EXPECT_EQ(c.GetPixel(5, 2), RGB(63, 127, 255));
    c.Brighten(200, 0, 0, 0, 0);
    EXPECT_EQ(c.GetPixel(0, 0), RGB(255, 255, 255));
    // Pixel (1, 1) was outside the first Brighten, so it starts from the initial fill: 63 - 100
    // stops at 0, 127 - 100 = 27 and 255 - 100 = 155.
    c.Brighten(-100, 0, 0, 5, 3);
    EXPECT_EQ(c.GetPixel(1, 1), RGB(0, 27, 155));
    EXPECT_EQ(ClampChannel(250, 10), 255);
    EXPECT_EQ(ClampChannel(5, -10), 0);
}

TEST(MSBitmap, ImpossibleSizeRaisesTheMessage) {
    try {
        TMSBitmap bad({-1, 5});
        // Reached only if the constructor returns normally. An exception of another type is not
        // caught here and fails the test as well.
        FAIL();
    } catch (const EMSCreateFail& e) {
        EXPECT_STREQ(e.what(), "E0045 Memory allocation error creating memory bitmap");
    }
}

// A picture of few colours: 12 bins, so all of them are kept.
void PaintBands(TMSBitmap& bmp) {
    const TColor colours[] = {RGB(0, 0, 0),     RGB(255, 0, 0),   RGB(0, 255, 0),  RGB(0, 0, 255),
                              RGB(200, 100, 50), RGB(17, 34, 51), RGB(90, 180, 45), RGB(128, 128, 128),
                              RGB(250, 250, 250), RGB(66, 6, 166), RGB(33, 99, 222), RGB(120, 60, 30)};
    // Blocks of 3 by 2 pixels step through the colours diagonally. At a width of 37, x / 3 runs
    // from 0 to 12, so even one row contains all twelve; (0, 0) is black.
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) bmp.SetPixel(x, y, colours[(x / 3 + y / 2) % 12]);
}

TEST(MSBitmap, OptimalPaletteWritesAnEightBitFileWithinTheBinError) {
    DisplayFactsOverride facts(DisplayFacts{});
    TMSBitmap bmp({37, 21});
    PaintBands(bmp);
    const auto dir = TestFolder("msbitmap-palette");
    const std::string file = (dir / "eight.bmp").string();
    NullProgress progress;
    bmp.OptimalPalette(file, &progress);
    EXPECT_EQ(progress.caption2, "Reducing overlay to 256 colours");

    const auto bytes = ReadWholeFile(file);
    const std::size_t rowBytes = 40;  // 37 rounded up to 4
    // 1078 is 54 bytes of headers plus 256 palette entries of 4 bytes. An entry stores blue,
    // green, red and one more byte, which is why red is read at offset 2.
    ASSERT_EQ(bytes.size(), 1078u + rowBytes * 21);
    EXPECT_EQ(bytes[28], 8);  // bits per pixel
    // Static colours at 0..9 and 246..255, unused bins at (7, 3, 3).
    const auto entry = [&](int i) { return Rgb{bytes[54 + 4 * i + 2], bytes[54 + 4 * i + 1], bytes[54 + 4 * i]}; };
    EXPECT_EQ(entry(1).r, 128);
    EXPECT_EQ(entry(255).r, 255);
    EXPECT_EQ(entry(255).b, 255);
    EXPECT_EQ(entry(246).r, 255);  // cream
    EXPECT_EQ(entry(200).r, 7);
    EXPECT_EQ(entry(200).g, 3);
    EXPECT_EQ(entry(200).b, 3);
    // A pure black pixel is index 0.
    EXPECT_EQ(bytes[1078 + 20 * rowBytes], 0);

    EXPECT_EQ(Identify(file, "%w %h %[type]"), "37 21 Palette");
    int w = 0, h = 0;
    const auto px = DecodeWithImageMagick(file, w, h);
    ASSERT_EQ(w, 37);
    int worst = 0;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 37; ++x) {
            const TColor c = bmp.GetPixel(x, y);
            const Rgb& d = px[static_cast<std::size_t>(y) * 37 + x];
            worst = std::max(worst, std::abs(d.r - int(GetRValue(c))) + std::abs(d.g - int(GetGValue(c))) +
                                        std::abs(d.b - int(GetBValue(c))));
        }
    }
    // The error of a pixel is the sum of its three channel differences, so the limits of the
    // channels add up to 16.
    EXPECT_LE(worst, 8 + 4 + 4);  // half a bin of 16, 8 and 8
}

TEST(MSBitmap, OptimalPaletteOfManyColoursStaysWithin256) {
    TMSBitmap bmp({64, 64});
    // Red falls into 16 bins across and green into 32 bins down, so at least 512 bins are
    // occupied. That is more than a palette can take, and some must be dropped.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) bmp.SetPixel(x, y, RGB(x * 4, y * 4, (x * y) & 255));
    const auto dir = TestFolder("msbitmap-many");
    const std::string file = (dir / "many.bmp").string();
    bmp.OptimalPalette(file, nullptr);
    const int unique = std::stoi(Identify(file, "%k"));
    EXPECT_LE(unique, 256);
    EXPECT_GT(unique, 150);
    // The fullest bins are kept: an earlier bin wins over a later one with
    // the same count, and every kept count is at least the largest dropped.
    std::vector<std::uint32_t> counts(16 * 32 * 32, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const TColor c = bmp.GetPixel(x, y);
            // Red keeps its top 4 bits, green and blue their top 5. The largest index is 15 * 1024
            // + 31 * 32 + 31 = 16383, the last element of counts.
            ++counts[(GetRValue(c) >> 4) * 1024 + (GetGValue(c) >> 3) * 32 + (GetBValue(c) >> 3)];
        }
    std::set<int> kept;
    // Starts above any possible count, since the picture has only 4096 pixels.
    std::uint32_t fewestKept = 65535;
    for (const TPaletteBin& bin : bmp.Colours()) {
        const int index = bin.Red * 1024 + bin.Green * 32 + bin.Blue;
        EXPECT_EQ(bin.Count, counts[static_cast<std::size_t>(index)]);
        fewestKept = std::min(fewestKept, bin.Count);
        kept.insert(index);
    }
    // A bin listed twice would enter the set once and make it too small, so this also proves that
    // the kept bins are distinct.
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(kOptimalColours));
    for (int i = 0; i < 16 * 32 * 32; ++i) {
        if (!kept.count(i)) {
            // Equality is allowed, because bins with the same count can fall on both sides of the
            // cut.
            EXPECT_LE(counts[static_cast<std::size_t>(i)], fewestKept) << i;
        }
    }
}

TEST(MSBitmap, EmptyImagesSaveAndFractalize) {
    const auto dir = TestFolder("msbitmap-empty");
    for (const TPoint size : {TPoint{0, 0}, TPoint{0, 5}, TPoint{5, 0}}) {
        TMSBitmap bmp(size);
        NullProgress progress;
        const std::string file = (dir / "empty.bmp").string();
        bmp.OptimalPalette(file, &progress);
        EXPECT_EQ(ReadWholeFile(file).size(), 1078u + DibStride(std::uint32_t(size.X), 8) * std::uint32_t(size.Y));
        bmp.Fractalize({0, 0, size.X, size.Y}, 32, 2, 1, false, &progress, 1);
        bmp.SaveToFile(file);
        // A zero width gives a stride of 0 and a zero height gives no rows, so only the headers
        // remain. The same file held 1078 bytes a moment ago, so saving must also cut off the old
        // contents.
        EXPECT_EQ(ReadWholeFile(file).size(), 54u + DibStride(std::uint32_t(size.X), 24) * std::uint32_t(size.Y));
    }
}

TEST(MSBitmap, FractalizeRepeatsWithTheSameSeed) {
    TMSBitmap a({40, 30}), b({40, 30}), c({40, 30});
    for (TMSBitmap* m : {&a, &b, &c}) {
        PaintBands(*m);
        m->Fractalize({0, 0, 40, 30}, 32, 2, 1, false, nullptr, 7);
        // All three images get the same first pass; only the seed of the second pass differs for
        // c, so the inequality below comes from that seed alone.
        m->Fractalize({0, 0, 40, 30}, 32, 4, 2, true, nullptr, m == &c ? 8 : 7);
    }
    EXPECT_EQ(a.Stream().Bytes(), b.Stream().Bytes());
    EXPECT_NE(a.Stream().Bytes(), c.Stream().Bytes());
    // A rectangle reaching past the image textures only its part on the
    // image; one wholly outside changes nothing.
    TMSBitmap d({10, 10});
    d.Fractalize({5, 5, 50, 50}, 32, 8, 1, false, nullptr, 1);
    d.Fractalize({-20, -20, 3, 3}, 32, 0, 0, true, nullptr, 1);
    EXPECT_EQ(d.Stream().Bytes().size(), 54u + 32u * 10u);
    // (4, 9) and (9, 4) lie one pixel outside the first rectangle, which starts at 5, and outside
    // the second as well, so they keep the initial fill.
    EXPECT_EQ(d.GetPixel(4, 9), RGB(63, 127, 255));
    EXPECT_EQ(d.GetPixel(9, 4), RGB(63, 127, 255));
    TMSBitmap e({10, 10});
    const auto before = e.Stream().Bytes();
    // Walking this rectangle without clipping it first would take about 10^18 steps.
    e.Fractalize({20, 20, 1000000000, 1000000000}, 32, 2, 1, false, nullptr, 1);
    EXPECT_EQ(e.Stream().Bytes(), before);
}

TEST(MSBitmap, BlendColourTable) {
    struct Case {
        TColor colour, towards;
        // Each channel moves by (towards - colour) * amount / range. For 300 over 100, red is 10 +
        // 190 * 3 = 580, limited to 255, and blue is 30 - 30 * 3 = -60, limited to 0. Bits above
        // the three colour bytes do not reach the result.
        double amount, range;
        TColor expected;
    } cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), 1, 2, RGB(128, 128, 128)},  // 127.5 to even
        {RGB(10, 20, 30), RGB(200, 100, 0), 0, 100, RGB(10, 20, 30)},
        {RGB(10, 20, 30), RGB(200, 100, 0), 100, 100, RGB(200, 100, 0)},
        {RGB(10, 20, 30), RGB(200, 100, 0), 300, 100, RGB(255, 255, 0)},  // beyond: limited
        {RGB(10, 20, 30), RGB(200, 100, 0), 0, 0, RGB(200, 100, 0)},      // no range: all the way
        {0x02000000 | RGB(100, 100, 100), RGB(0, 0, 0), 1, 4, RGB(75, 75, 75)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendColour(c.colour, c.towards, c.amount, c.range), c.expected) << c.amount << "/" << c.range;
    }
}

TEST(Backgrounds, SkyAtTheTopCentre) {
    Image24 view(640, 100);
    // With a right edge of 640, one past the last column, the centre falls exactly on column 320.
    ASSERT_TRUE(GenerateSky(view, {0, 0, 640, 99}, nullptr));
    EXPECT_EQ(view.Pixel(320, 0), RGB(133, 156, 209));
    // Right and bottom are included and clipped: the last column is painted.
    EXPECT_NE(view.Pixel(639, 99), 0xFFFFFFu);
}

TEST(Backgrounds, DegenerateRectanglesDoNotDivideByZero) {
    Image24 view(12, 30);
    // The last rectangle is 4000000000 wide, more than a signed 32-bit int can hold, so its size
    // cannot be computed in that type.
    struct Case { TRect rect; } cases[] = {{{0, 0, 5, 10}},
                                           {{0, 3, 12, 3}},
                                           {{0, 0, 0, 0}},
                                           {{-50, -50, 80, 80}},
                                           {{-2000000000, -2000000000, 2000000000, 2000000000}}};
    for (const Case& c : cases) {
        EXPECT_TRUE(GenerateSky(view, c.rect, nullptr));
        EXPECT_TRUE(GenerateGround(view, c.rect, nullptr));
        // The same image is both target and source here; only completion is checked, not the
        // pixels.
        EXPECT_TRUE(PerspectiveWarp(view, view, 40, c.rect, 0, 60, false, 100, 0, nullptr));
    }
    // Height 0: the single row is painted as the top of a sky.
    Image24 strip(20, 1);
    GenerateSky(strip, {0, 0, 20, 0}, nullptr);
    EXPECT_EQ(strip.Pixel(10, 0), RGB(133, 156, 209));
}

TEST(Backgrounds, GroundHazeBand) {
    Image24 view(50, 60);
    ASSERT_TRUE(GenerateGround(view, {0, 10, 49, 59}, nullptr));
    EXPECT_EQ(view.Pixel(7, 10), RGB(213, 211, 225));
    // Row 30 is 20 rows below the top edge at 10. Column 7 is used for both samples, so the change
    // from the haze colour is due to the row.
    EXPECT_EQ(view.Pixel(7, 30), RGB(213 - 84, 211 - 84, 225 - 134));
    // The gradient's first row is the bottom row, at the centre d = 0, g = 1.
    EXPECT_EQ(view.Pixel(25, 59), RGB(62, 96, 61));
}

TEST(Backgrounds, PerspectiveWarpMistAndCancel) {
    Image24 source(21, 21, RGB(10, 200, 30));
    Image24 target(40, 20, 0);
    ASSERT_TRUE(PerspectiveWarp(target, source, 0, {0, 0, 39, 19}, 0, 60, true, 5000, RGB(255, 255, 255), nullptr));
    // Unblended bilinear samples of a one-colour picture: the colour, less
    // at most 3 from the truncation of the four weighted parts.
    const auto nearSource = [](TColor c) {
        // The range is one-sided because truncation only lowers a channel. Four equal parts of 10
        // are 2.5 each and add up to 8 once truncated.
        return GetRValue(c) <= 10 && GetRValue(c) >= 7 && GetGValue(c) <= 200 && GetGValue(c) >= 197 &&
               GetBValue(c) <= 30 && GetBValue(c) >= 27;
    };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) EXPECT_TRUE(nearSource(target.Pixel(x, y))) << x << "," << y;
    ASSERT_TRUE(PerspectiveWarp(target, source, 0, {0, 0, 39, 19}, 0, 60, true, 800, RGB(255, 255, 255), nullptr));
    EXPECT_EQ(target.Pixel(5, 19), RGB(255, 255, 255));  // the last row is the mist colour
    EXPECT_TRUE(nearSource(target.Pixel(5, 0)));
    // The ground is mirrored about FlipBase.
    Image24 ground(40, 20, 0);
    ASSERT_TRUE(PerspectiveWarp(ground, source, 19, {0, 0, 39, 19}, 0, 60, false, 800, RGB(255, 255, 255), nullptr));
    // With 19 as the base, row y takes the place of row 19 - y, so the mist colour seen in row 19
    // of the sky is now in row 0.
    EXPECT_EQ(ground.Pixel(5, 0), RGB(255, 255, 255));
    NullProgress cancelNow(0);
    // The cancel is set before either routine starts, and both report it by returning false.
    cancelNow.Cancel();
    EXPECT_FALSE(PerspectiveWarp(target, source, 0, {0, 0, 39, 19}, 0, 60, true, 5000, 0, &cancelNow));
    EXPECT_FALSE(GenerateSky(target, {0, 0, 39, 19}, &cancelNow));
}

}  // namespace
}  // namespace suite
