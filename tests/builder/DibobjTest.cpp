#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "avi/builder/Dibobj.h"
#include "avi/builder/Jpegdec.h"
#include "avi/builder/Tempimg.h"
#include "avi/builder/WindowCapture.h"
#include "platform/base/Locations.h"
#include "platform/raster/HalftonePalette.h"
#include "tests/ScratchFolder.h"
#include "tests/builder/BuilderTestSupport.h"

namespace suite {
namespace {

namespace fs = std::filesystem;
using test::Fixture;

// 4 x 2: top row black, white, red, (200, 30, 30); bottom row grey 100,
// (0, 0, 130), (250, 250, 5), grey 128 (red, green, blue).
TFrameBitmap SmallPicture() {
    TFrameBitmap b;
    b.SetSize(4, 2);
    const int rgb[8][3] = {{0, 0, 0},       {255, 255, 255}, {255, 0, 0},   {200, 30, 30},
                           {100, 100, 100}, {0, 0, 130},     {250, 250, 5}, {128, 128, 128}};
    for (int i = 0; i < 8; ++i) {
        std::uint8_t* p = b.Image.Pixel(i % 4, i / 4);
        p[0] = static_cast<std::uint8_t>(rgb[i][2]);
        p[1] = static_cast<std::uint8_t>(rgb[i][1]);
        p[2] = static_cast<std::uint8_t>(rgb[i][0]);
    }
    return b;
}

std::vector<std::uint8_t> Bits(const TDIBRecord& dib) { return {dib.Bits(), dib.Bits() + dib.BitsSize()}; }

// Depth conversion of a small picture, worked by hand from the palettes.
TEST(ImageObject, ConvertToDepthMatchesHandTables) {
    const struct {
        int bits;
        std::uint32_t paletteEntries;
        std::vector<std::uint8_t> bits_;  // bottom row first
    } cases[] = {
        // black/white by the nearer colour: grey 128 and (250,250,5) are white.
        {1, 2, {0x30, 0, 0, 0, 0x40, 0, 0, 0}},
        // standard 16: grey, navy, yellow, grey / black, white, red, red.
        {4, 16, {0x74, 0xB7, 0, 0, 0x0F, 0x99, 0, 0}},
        // halftone: cube (2,2,2), static navy, cube yellow, static grey /
        // black, cube white, cube red, cube (4,1,1).
        {8, 256, {96, 4, 220, 248, 0, 225, 190, 161}},
        {16, 0, {0x8C, 0x31, 0x10, 0x00, 0xE0, 0x7F, 0x10, 0x42, 0x00, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0x63, 0x64}},
        {24, 0, {100, 100, 100, 130, 0, 0, 5, 250, 250, 128, 128, 128,
                 0, 0, 0, 255, 255, 255, 0, 0, 255, 30, 30, 200}},
        {32, 0, {100, 100, 100, 0, 130, 0, 0, 0, 5, 250, 250, 0, 128, 128, 128, 0,
                 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 30, 30, 200, 0}},
    };
    // The same from an object whose memory held a larger picture before:
    // nothing of it shows through, not even in the padding of the rows.
    TDIBObject reused;
    for (const auto& c : cases) {
        ASSERT_TRUE(reused.LoadFromFile(Fixture("im-v5-32.bmp")));
        reused.Bitmap = SmallPicture();
        reused.ConvertToDepth(c.bits);
        EXPECT_EQ(Bits(reused.DIB), c.bits_) << c.bits << " reused";
        TDIBObject image;
        image.Bitmap = SmallPicture();
        image.ConvertToDepth(c.bits);
        const BitmapInfoHeader h = image.DIB.Header();
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biWidth, 4);
        EXPECT_EQ(h.biHeight, 2);
        EXPECT_EQ(h.biClrUsed, c.paletteEntries) << c.bits;
        EXPECT_EQ(image.DIB.InfoSize(), static_cast<std::int32_t>(40 + 4 * c.paletteEntries));
        EXPECT_EQ(Bits(image.DIB), c.bits_) << c.bits;
    }
    TDIBObject image;
    image.Bitmap = SmallPicture();
    image.ConvertToDepth(8);
    EXPECT_EQ(image.DIB.Palette(), std::vector<RgbQuad>(HalftonePalette().begin(), HalftonePalette().end()));
}

TEST(ImageObject, StretchedDrawingGivesTheHalftonePaletteAtEightBits) {
    TDIBObject image;
    ASSERT_TRUE(image.LoadFromFile(Fixture("im-bmp3-24.bmp")));
    ASSERT_TRUE(image.DrawStretched(26, 3));
    EXPECT_EQ(image.Bitmap.Width(), 26);
    EXPECT_EQ(image.Bitmap.Height(), 3);
    image.ConvertToDepth(8);
    EXPECT_EQ(image.DIB.Header().biWidth, 26);
    EXPECT_EQ(image.DIB.Palette().at(10), (RgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(image.DIB.Palette().at(225), (RgbQuad{255, 255, 255, 0}));
}

TEST(ImageObject, LoadsByExtensionInAnyCase) {
    test::ScratchDir dir;
    TDIBObject image;
    TTextStatus status;
    image.StatusLabel = &status;
    // A JPEG decodes into the scratch file and loads from there.
    fs::copy_file(Fixture("photo.jpg"), dir.File("photo.JpG"));
    ASSERT_TRUE(image.LoadFromFile(dir.File("photo.JpG")));
    EXPECT_EQ(image.DIB.Header().biWidth, 61);
    EXPECT_TRUE(fs::exists(image.TempFile));
    EXPECT_EQ(status.Caption, "");
    // Lower-case BMP and Targa names.
    fs::copy_file(Fixture("im-bmp3-8.bmp"), dir.File("a.bmp"));
    ASSERT_TRUE(image.LoadAndDraw(dir.File("a.bmp")));
    EXPECT_EQ(image.DIB.Header().biBitCount, 8);
    EXPECT_EQ(image.Bitmap.Width(), 13);
    fs::copy_file(Fixture("im-tc24.tga"), dir.File("b.tga"));
    ASSERT_TRUE(image.LoadFromFile(dir.File("b.tga")));
    // Another extension: refused after the status says so.
    fs::copy_file(Fixture("im-bmp3-8.bmp"), dir.File("c.gif"));
    EXPECT_FALSE(image.LoadFromFile(dir.File("c.gif")));
    EXPECT_EQ(status.Caption, "Unable to Decode JPEG.");
    // A BMP whose sizes run past its data.
    auto bytes = test::ReadFileBytes(Fixture("im-bmp3-24.bmp"));
    bytes.resize(bytes.size() / 2);
    TMemoryStream(bytes).SaveToFile(dir.File("half.bmp"));
    EXPECT_FALSE(image.LoadFromFile(dir.File("half.bmp")));
    // A file that is not there throws; a text file named .jpg aborts silently.
    EXPECT_THROW(image.LoadFromFile(dir.File("missing.bmp")), EFOpenError);
    EXPECT_THROW(image.LoadFromFile(Fixture("text.jpg")), EJpegAbort);
    // The scratch file goes with the object.
    const std::string scratch = image.TempFile;
    { TDIBObject other; }
    EXPECT_FALSE(fs::exists(scratch));
}

// A TMPDIR that is not there: the image objects (and so the frame builder's
// window, which makes them at start) are made all the same, and a JPEG still
// loads through the scratch file in the program's own folder.
TEST(ImageObject, IsMadeAndLoadsAJpegWhenTheTemporaryFolderCannotBe) {
    test::ScratchDir dir;
    // Put back however the test ends: TMPDIR, then no private folder made
    // under the one it named.
    struct ForgetPrivateTempDir {
        ~ForgetPrivateTempDir() { RemovePrivateTempDir(); }
    } forget;
    RemovePrivateTempDir();
    const test::ScopedEnv tmpdir("TMPDIR", dir.File("not-there"));
    std::string scratch;
    {
        std::unique_ptr<TDIBObject> image;
        ASSERT_NO_THROW(image = std::make_unique<TDIBObject>());
        EXPECT_TRUE(image->LoadFromFile(Fixture("photo.jpg")));
        EXPECT_EQ(image->DIB.Header().biWidth, 61);
        scratch = image->TempFile;
    }
    EXPECT_FALSE(fs::exists(scratch));
}

TEST(ImageObject, SavesBmpUnlessTheNameSaysJpeg) {
    test::ScratchDir dir;
    TDIBObject image;
    ASSERT_TRUE(image.LoadFromFile(Fixture("im-bmp3-24.bmp")));
    for (const char* name : {"a.bmp", "b.txt", "c"}) {
        ASSERT_TRUE(image.SaveToFile(dir.File(name))) << name;
        EXPECT_EQ(test::ReadFileBytes(dir.File(name)), test::ReadFileBytes(Fixture("im-bmp3-24.bmp"))) << name;
    }
    ASSERT_TRUE(image.SaveToFile(dir.File("d.jpg")));
    EXPECT_TRUE(fs::exists(image.TempFile));
    const auto jpeg = test::ReadFileBytes(dir.File("d.jpg"));
    ASSERT_GT(jpeg.size(), 2u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
}

TEST(ImageObject, EffectsByMode) {
    TDIBObject image;
    ASSERT_TRUE(image.LoadFromFile(Fixture("im-bmp3-8.bmp")));
    const RgbQuad first = image.DIB.PaletteEntry(0);
    image.EffectMode = kEffectNegative;
    image.ApplyEffect();
    EXPECT_EQ(image.DIB.PaletteEntry(0).rgbRed, 255 - first.rgbRed);
    image.EffectMode = kEffectTwoColours;
    for (auto& c : image.TwoColors) c = {1, 2, 3};
    image.ApplyEffect();
    EXPECT_EQ(image.DIB.PaletteEntry(199), (RgbQuad{1, 2, 3, 0}));

    ASSERT_TRUE(image.LoadFromFile(Fixture("im-bmp3-24.bmp")));
    image.EffectMode = kEffectMaximumColour;
    image.EffectColor[0] = 0;
    image.EffectColor[1] = 77;
    image.EffectColor[2] = 0;
    image.ApplyEffect();
    for (int x = 0; x < 13; ++x) EXPECT_EQ(image.DIB.Bits()[3 * x + 1], 77);
    // A mode that is not one of the six changes nothing.
    const auto before = Bits(image.DIB);
    image.EffectMode = kEffectNegative | kEffectRandom;
    image.ApplyEffect();
    EXPECT_EQ(Bits(image.DIB), before);
}

TEST(ImageFiles, ConvertByExtensions) {
    test::ScratchDir dir;
    // Equal extensions copy byte for byte.
    ASSERT_TRUE(ConvertImageFile(Fixture("photo.jpg"), dir.File("copy.JPG")));
    EXPECT_EQ(test::ReadFileBytes(dir.File("copy.JPG")), test::ReadFileBytes(Fixture("photo.jpg")));
    // Targa to JPEG through an intermediate BMP that survives until it is encoded.
    ASSERT_TRUE(ConvertImageFile(Fixture("im-tc24.tga"), dir.File("t.jpg")));
    TDIBObject check;
    ASSERT_TRUE(check.LoadFromFile(dir.File("t.jpg")));
    EXPECT_EQ(check.DIB.Header().biWidth, 13);
    ASSERT_TRUE(ConvertImageFile(Fixture("im-tc24.tga"), dir.File("t.bmp")));
    ASSERT_TRUE(ConvertImageFile(Fixture("photo24.bmp"), dir.File("p.jpg")));
    ASSERT_TRUE(ConvertImageFile(Fixture("photo.jpg"), dir.File("p.bmp")));
    // Pairs it does not know, and the silent abort, give False.
    EXPECT_FALSE(ConvertImageFile(Fixture("photo24.bmp"), dir.File("x.tga")));
    EXPECT_FALSE(fs::exists(dir.File("x.tga")));
    EXPECT_FALSE(ConvertImageFile(Fixture("text.jpg"), dir.File("y.bmp")));
    EXPECT_FALSE(ConvertImageFile(Fixture("photo4.bmp"), dir.File("z.jpg")));
}

}  // namespace
}  // namespace suite

namespace suite {
namespace {

class FakeCapturer : public TWindowCapturer {
public:
    bool Capture(TWindowHandle window, bool wholeWindow, TFrameBitmap& bitmap) override {
        lastWindow = window;
        lastWhole = wholeWindow;
        if (window == 0) return false;  // a minimised window: nothing to read
        bitmap.SetSize(3, 2);
        return true;
    }
    TWindowHandle lastWindow = 0;
    bool lastWhole = false;
};

TEST(WindowCapture, GoesThroughTheInstalledCapturer) {
    TFrameBitmap bitmap;
    EXPECT_FALSE(CaptureWindow(42, bitmap, true));
    FakeCapturer fake;
    SetWindowCapturer(&fake);
    EXPECT_TRUE(CaptureWindow(42, bitmap, true));
    EXPECT_EQ(fake.lastWindow, 42u);
    EXPECT_TRUE(fake.lastWhole);
    EXPECT_EQ(bitmap.Width(), 3);
    TFrameBitmap untouched;
    EXPECT_FALSE(CaptureWindow(0, untouched, false));
    EXPECT_TRUE(untouched.Empty());
    SetWindowCapturer(nullptr);
}

}  // namespace
}  // namespace suite
