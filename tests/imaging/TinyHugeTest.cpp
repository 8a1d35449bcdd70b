// Tiny files that claim huge pictures (tests/fixtures/make-tiny-huge.py): each
// is refused before the picture's memory is taken, or decodes with the rows
// after the data's end filled as the format fills them, without decoding
// each of the claimed rows.
#include <gtest/gtest.h>

#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/BmpDecoder.h"
#include "shellext/imaging/GifDecoder.h"
#include "shellext/imaging/JpegDecoder.h"
#include "shellext/imaging/PcxDecoder.h"
#include "shellext/imaging/PngDecoder.h"
#include "shellext/imaging/TgaDecoder.h"
#include "tests/imaging/Imaging2TestSupport.h"

namespace suite {
namespace {

using namespace test2;

std::string TinyHuge(const std::string& name) {
    static const std::string dir = [] {
        const std::string out = TempPath("tiny-huge");
        EXPECT_EQ(Shell("python3 '" + std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/make-tiny-huge.py' '" + out + "'"), 0);
        return out;
    }();
    return dir + "/" + name;
}

template <typename Decoder>
std::unique_ptr<ImageDecoder> Make(const std::string& path) { return std::make_unique<Decoder>(path); }

TEST(TinyHugeTest, EachIsRefusedBeforeItsMemoryOrDecodesWithoutTheMissingRows) {
    struct Case {
        const char* file;
        std::unique_ptr<ImageDecoder> (*make)(const std::string&);
        int fit;               // 0: the whole picture, else fitted into fit x fit
        std::int32_t status;   // 0: decodes to the end
    };
    const Case cases[] = {
        // The file cannot hold the rows an uncompressed header claims.
        {"bmp-24bit-14999x20000.bmp", Make<BmpDecoder>, 0, kStatusDataEnded},
        {"tga-24bit-14999x20000.tga", Make<TgaDecoder>, 0, kStatusDataEnded},
        {"tga-rle-14999x20000.tga", Make<TgaDecoder>, 0, kStatusDataEnded},
        // Run-length data that ends early.
        {"bmp-rle8-14999x65000.bmp", Make<BmpDecoder>, 96, kStatusDataEnded},
        {"pcx-14998x65535.pcx", Make<PcxDecoder>, 96, kStatusDataEnded},
        // The rest of a GIF is index 0, which fresh bitmaps hold already.
        {"gif-14999x65535.gif", Make<GifDecoder>, 96, kStatusOk},
        {"gif-interlaced-14999x65535.gif", Make<GifDecoder>, 96, kStatusOk},
        // PNG data that ends in the first rows, interlaced or not.
        {"png-interlaced-rgb-10000x10000.png", Make<PngDecoder>, 96, kStatusDataEnded},
        {"png-rgb-14999x20000.png", Make<PngDecoder>, 96, kStatusDataEnded},
        // The rest of a one-scan JPEG is grey.
        {"jpeg-baseline-14999x23800.jpg", Make<JpegDecoder>, 96, kStatusOk},
        // A progressive file's coefficients are kept for the whole picture;
        // its scans reach only the first rows.
        {"jpeg-progressive-14999x20000.jpg", Make<JpegDecoder>, 96, kStatusOk},
        // Bitmaps and the progressive file's coefficients past the budget.
        {"jpeg-progressive-14999x30000.jpg", Make<JpegDecoder>, 96, kStatusSourceBitmapFailed},
    };
    SetScreenBitsPerPixel(24);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.fit ? " fitted" : " whole"));
        auto d = c.make(TinyHuge(c.file));
        ASSERT_TRUE(d->OpenAndReadHeader()) << d->Status();
        const int w = c.fit ? c.fit : 0, h = c.fit ? std::min(c.fit, d->Height()) : 0;
        bool ok = d->SetOutputKinds(false, true) && d->SetOutputSize(w, h) &&
                  d->SetOutputFormat(d->Bits() <= 8 ? 8 : 24, 0, false) && d->SetupOutput();
        while (ok && d->Progress() < kProgressComplete) ok = d->DecodeStep(1 << 20, nullptr, nullptr);
        EXPECT_EQ(d->Status(), c.status);
        EXPECT_EQ(ok, c.status == kStatusOk);
        if (ok && std::string(c.file).starts_with("gif")) {
            // Index 0 of the file's palette is (0, 1, 2).
            const DibSection& dib = *d->DisplayBitmap();
            for (int y = dib.Height() / 2; y < dib.Height(); y += dib.Height() / 7 + 1)
                ASSERT_EQ(dib.PixelColour(dib.Width() - 1, y), 0x020100u) << y;
        }
        d->Finish();
    }
}

// The rows after a JPEG's data ends are filled with the grey the library
// gives for missing data, without decoding them: the picture equals djpeg's,
// in one step and in steps of a few rows.
TEST(TinyHugeTest, ARowFilledAfterTheJpegDataEndsIsTheLibrarysGrey) {
    for (const char* name : {"small-jpeg-baseline-40x3000.jpg", "small-jpeg-progressive-40x3000.jpg",
                             "small-jpeg-progressive-cut-64x1024.jpg", "small-jpeg-baseline-cut-8x2000.jpg"}) {
        SCOPED_TRACE(name);
        const std::string file = TinyHuge(name);
        const std::string out = TempPath("tiny-huge-djpeg.ppm");
        // djpeg warns of the early end (exit 2) and writes the picture.
        EXPECT_EQ(Shell("djpeg -dct fast -nosmooth -outfile '" + out + "' '" + file + "' 2>/dev/null") & ~2, 0);
        const Pnm p = ReadPnm(out);
        ASSERT_TRUE(p.ok);
        for (const int rows : {1 << 20, 13}) {
            JpegDecoder d(file);
            const Decoded got = DecodeAll(d, 0, 0, rows);
            ASSERT_TRUE(got.ok) << got.status;
            EXPECT_TRUE(got.rgb == PnmToRgb(p)) << rows << " rows a step: largest difference "
                                                << MaxDifference(got.rgb, PnmToRgb(p));
        }
    }
}

}  // namespace
}  // namespace suite
