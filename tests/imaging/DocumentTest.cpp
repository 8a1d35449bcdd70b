// The image document: detection on demand, fitting, the load phases and the
// status codes of its own.
#include <gtest/gtest.h>

#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/ImageDecoder.h"
#include "shellext/imaging/ImageDocument.h"
#include "tests/imaging/Imaging2TestSupport.h"

namespace suite {
namespace {

using namespace test2;

std::string Picture(int w, int h, const char* ext = "png") {
    const std::string file = TempPath("pic-" + std::to_string(w) + "x" + std::to_string(h) + "." + ext);
    EXPECT_EQ(Shell("[ -f '" + file + "' ] || convert-im6.q16 -size " + std::to_string(w) + "x" + std::to_string(h) +
                    " gradient:red-blue '" + file + "'"),
              0);
    return file;
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { SetScreenBitsPerPixel(24); }
    void TearDown() override { SetScreenBitsPerPixel(24); }
};

TEST_F(DocumentTest, FitsIntoTheRequestedBox) {
    struct Case { int w, h, reqW, reqH, fitW, fitH, bitmapW; };
    for (const Case c : {Case{640, 480, 100, 100, 100, 75, 100}, Case{50, 40, 100, 100, 50, 40, 50},
                         Case{50, 40, 0, 0, 50, 40, 50}, Case{1, 5000, 100, 100, 0, 100, 1}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ImageDocument doc(Picture(c.w, c.h));
        EXPECT_EQ(doc.Width(), c.w);
        EXPECT_EQ(doc.FittedWidth(), c.w);  // detection alone: the image size
        ASSERT_TRUE(doc.LoadWhole(c.reqW, c.reqH, 0, false, false, true)) << doc.Status();
        EXPECT_EQ(doc.FittedWidth(), c.fitW);
        EXPECT_EQ(doc.FittedHeight(), c.fitH);
        ASSERT_NE(doc.DisplayBitmap(), nullptr);
        EXPECT_EQ(doc.DisplayBitmap()->Width(), c.bitmapW);
        EXPECT_EQ(doc.DisplayBitmap()->Height(), c.fitH);
        EXPECT_TRUE(doc.IsComplete());
    }
    EXPECT_EQ(MulDiv(156, 640, 1000), 100);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST_F(DocumentTest, StatusCodesOfItsOwn) {
    ImageDocument missing(FixtureDir() + "/no-such-file.png");
    EXPECT_FALSE(missing.DetectFormat());
    EXPECT_EQ(missing.Status(), kStatusFileNotReadable);
    EXPECT_FALSE(missing.BeginLoad(0, 0, 0, false, false, true, false));
    EXPECT_EQ(missing.Status(), kStatusFileNotReadable);  // not "no decoder": there is no file to decode

    ImageDocument unknown(Fixture("base-rose.ppm"));
    EXPECT_FALSE(unknown.DetectFormat());
    EXPECT_EQ(unknown.Status(), kStatusNotThisFormat);
    EXPECT_EQ(unknown.GetType(), kImageUnknown);

    // A decoder failure is passed on and leaves the document idle.
    ImageDocument truncated(Fixture("pcd-truncated.pcd"));
    EXPECT_FALSE(truncated.LoadForConversion(true, false));
    EXPECT_EQ(truncated.Status(), kStatusDataEnded);
    EXPECT_FALSE(truncated.IsLoading());
    EXPECT_EQ(truncated.SourceDib(), nullptr);
}

TEST_F(DocumentTest, EveryFormatLoadsThroughDetection) {
    struct Case { const char* file; std::int32_t type; };
    const std::string h3 = std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/imaging/";
    for (const Case c : {Case{"jpeg-baseline.jpg", kImageJpeg}, Case{"jpeg-progressive.jpg", kImageJpeg},
                         Case{"png-interlaced.png", kImagePng}, Case{"png-grey-alpha.png", kImagePng},
                         Case{"tiff-g4.tif", kImageTiff}, Case{"pcd-portrait.pcd", kImagePcd}}) {
        SCOPED_TRACE(c.file);
        ImageDocument doc(Fixture(c.file));
        EXPECT_EQ(doc.GetType(), c.type);
        // Conversions load whole, also when a picture takes more than one pass.
        ASSERT_TRUE(doc.LoadForConversion(true, true)) << doc.Status();
        ASSERT_NE(doc.SourceDib(), nullptr);
        EXPECT_EQ(doc.SourceDib()->Width(), doc.Width());
        EXPECT_EQ(doc.SourceDib()->Height(), doc.Height());
    }
    for (const char* name : {"bmp-rgb24.bmp", "gif-pal8.gif", "tga-rgb24.tga", "pcx-rgb24.pcx"}) {
        ImageDocument doc(h3 + name);
        EXPECT_TRUE(doc.LoadForConversion(true, false)) << name << " " << doc.Status();
    }
}

TEST_F(DocumentTest, GreyConversionKeepsAll256Levels) {
    ImageDocument doc(Fixture("png-grey.png"));
    ASSERT_TRUE(doc.LoadForConversion(true, false));
    const std::string out = TempPath("grey.pam");
    ASSERT_EQ(Shell("pngtopam '" + Fixture("png-grey.png") + "' > '" + out + "'"), 0);
    EXPECT_EQ(doc.SourceDib()->ToRgb(), PnmToRgb(ReadPnm(out)));
}

TEST_F(DocumentTest, PhasesProgressAndUpdateRectangle) {
    ImageDocument doc(Fixture("jpeg-baseline.jpg"));
    ASSERT_TRUE(doc.BeginLoad(0, 0, 0, false, true, true, false));
    EXPECT_FALSE(doc.BeginLoad(0, 0, 0, false, true, true, false));  // one load at a time
    ASSERT_TRUE(doc.DecodeStep(120, nullptr, nullptr));
    EXPECT_EQ(doc.Progress(), 5000);
    EXPECT_EQ(doc.GetUpdateRect(), (ImageRect{0, 0, 320, 120}));
    ASSERT_NE(doc.DisplayBitmap(), nullptr);  // the partial picture can be painted
    ASSERT_TRUE(doc.FinishLoad(false));
    EXPECT_NE(doc.DisplayBitmap(), nullptr);  // kept, so it counts as complete
    EXPECT_EQ(doc.Progress(), 10000);
    EXPECT_EQ(doc.GetUpdateRect(), (ImageRect{0, 0, 320, 240}));

    ASSERT_TRUE(doc.BeginLoad(0, 0, 0, false, true, true, false));
    ASSERT_TRUE(doc.DecodeStep(120, nullptr, nullptr));
    ASSERT_TRUE(doc.FinishLoad(true));
    EXPECT_EQ(doc.DisplayBitmap(), nullptr);
    EXPECT_EQ(doc.SourceDib(), nullptr);
    EXPECT_EQ(doc.Progress(), 0);
    EXPECT_TRUE(doc.GetUpdateRect().Empty());
    EXPECT_FALSE(doc.DecodeStep(1, nullptr, nullptr));
    EXPECT_FALSE(doc.FinishLoad(true));
}

TEST_F(DocumentTest, SecondColourPassOnAnEightBitScreen) {
    SetScreenBitsPerPixel(8);
    for (int mode : {3, 4}) {
        ImageDocument doc(Fixture("jpeg-rose.jpg"));
        ASSERT_TRUE(doc.LoadWhole(0, 0, mode, false, false, true)) << doc.Status();
        ASSERT_NE(doc.DisplayBitmap(), nullptr);
        EXPECT_EQ(doc.DisplayBitmap()->BitCount(), 8);
        ASSERT_NE(doc.GetPalette(), nullptr);
        EXPECT_LE(doc.GetPalette()->Count(), 236);
    }
    // Modes 0 to 2 finish in one step.
    ImageDocument doc(Fixture("jpeg-rose.jpg"));
    ASSERT_TRUE(doc.BeginLoadForView(0, 0, 2, false, false));
    ASSERT_TRUE(doc.DecodeStep(doc.FittedHeight(), nullptr, nullptr));
    EXPECT_TRUE(doc.IsComplete());
    // A 16-bit screen refuses modes 2 to 4 for deep images.
    SetScreenBitsPerPixel(16);
    ImageDocument refused(Fixture("jpeg-rose.jpg"));
    EXPECT_FALSE(refused.BeginLoadForView(0, 0, 2, false, false));
    EXPECT_EQ(refused.Status(), kStatusBadParameter);
    EXPECT_FALSE(refused.IsLoading());
}

// What a viewer shows of a load, as R, G, B: after each step the display
// bitmap's rows inside the update rectangle; at the end (the partial result
// kept) the whole display bitmap and source bitmap.
std::vector<std::uint8_t> ViewLoad(ImageDocument& doc, int* status) {
    if (!doc.BeginLoad(0, 0, 0, false, true, true, false)) {
        *status = doc.Status();
        return {};
    }
    std::vector<std::uint8_t> shown;
    bool going = true;
    while (going && doc.Progress() < kProgressComplete) {
        going = doc.DecodeStep(37, nullptr, nullptr);
        const std::vector<std::uint8_t> rgb = doc.DisplayBitmap()->ToRgb();
        const ImageRect r = doc.GetUpdateRect();
        const std::size_t line = static_cast<std::size_t>(doc.DisplayBitmap()->Width()) * 3;
        shown.insert(shown.end(), rgb.begin() + static_cast<long>(r.top * line), rgb.begin() + static_cast<long>(r.bottom * line));
    }
    *status = doc.Status();
    doc.FinishLoad(false);
    for (const DibSection* dib : {doc.DisplayBitmap(), doc.SourceDib()}) {
        const std::vector<std::uint8_t> rgb = dib->ToRgb();
        shown.insert(shown.end(), rgb.begin(), rgb.end());
    }
    return shown;
}

// A reload of a picture of the same size is decoded into the memory of the
// bitmaps the document held, and shows what a load into fresh memory shows,
// also where the file ends early: rows never delivered stay black, rows the
// decoder leaves at index 0 stay so.
TEST_F(DocumentTest, ReloadUsesTheBitmapsMemoryAndShowsWhatAFreshLoadShows) {
    struct Case {
        const char* name;
        const char* convert;  // ImageMagick output options and format
        int keepPercent;      // of the file's bytes
    };
    for (const Case c : {Case{"bmp", "-type TrueColor BMP3", 30}, Case{"gif", "GIF", 40}, Case{"gif", "-interlace GIF GIF", 40},
                         Case{"jpg", "-quality 90 JPEG", 50}}) {
        SCOPED_TRACE(std::string(c.convert) + " " + std::to_string(c.keepPercent) + "%");
        const std::string path = TempPath(std::string("reload.") + c.name);
        const std::string whole = TempPath(std::string("reload-whole.") + c.name);
        const std::string cut = TempPath(std::string("reload-cut.") + c.name);
        ASSERT_EQ(Shell("convert-im6.q16 -size 300x200 gradient:red-blue -swirl 90 " + std::string(c.convert) + ":'" + whole +
                        "' && head -c $(( $(stat -c %s '" + whole + "') * " + std::to_string(c.keepPercent) + " / 100 )) '" +
                        whole + "' > '" + cut + "' && cp '" + whole + "' '" + path + "'"),
                  0);
        ImageDocument doc(path);
        int status = 0;
        ASSERT_FALSE(ViewLoad(doc, &status).empty()) << status;
        const std::uint8_t* before[2] = {doc.DisplayBitmap()->Bits(), doc.SourceDib()->Bits()};

        ASSERT_EQ(Shell("cp '" + cut + "' '" + path + "'"), 0);
        const std::vector<std::uint8_t> reloaded = ViewLoad(doc, &status);
        for (const DibSection* dib : {doc.DisplayBitmap(), doc.SourceDib()})
            EXPECT_TRUE(dib->Bits() == before[0] || dib->Bits() == before[1]);
        ImageDocument fresh(cut);
        int freshStatus = 0;
        EXPECT_EQ(reloaded, ViewLoad(fresh, &freshStatus));
        EXPECT_EQ(status, freshStatus);
    }
}

}  // namespace
}  // namespace suite
