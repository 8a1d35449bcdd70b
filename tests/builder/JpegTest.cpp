/*
 * Holds the JPEG decoder and encoder to the output of the djpeg and cjpeg tools, byte for byte,
 * and pins down how each conversion fails. Cases pair an option set with the tool switches that
 * should mean the same; both sides convert the same fixture into a scratch folder and the two
 * files are compared. Failures come in two forms: a false result, or an EJpegAbort whose text is
 * fetched separately through JpegLastMessage. The tools must be on the path, and their library
 * must compute the same results as the one the code under test uses.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "avi/builder/Dibutil.h"
#include "avi/builder/Jpegdec.h"
#include "avi/builder/Jpegenc.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/builder/BuilderTestSupport.h"

namespace suite {
namespace {

using test::Fixture;
using test::Quote;

// A default-constructed option set already has choices switched on (one pass, ordered dither, fast
// DCT), so every switch is cleared here to match djpeg run without any. Colors has no effect until
// a case turns Quantize on.
TJpegDecodeOptions NoDecodeOptions() {
    TJpegDecodeOptions o;
    o.Quantize = o.SelectIDCT = o.DCTSlow = o.DCTFast = o.DCTFloat = false;
    o.Dither = o.DitherFS = o.DitherNone = o.DitherOrdered = false;
    o.Fast = o.GrayScale = o.NoSmooth = o.OnePass = false;
    o.Colors = 256;
    return o;
}

// The defaults stand for quality 100, optimised, with the fast DCT, so the switches are cleared to
// leave only the quality. SmoothFactor keeps its default, and a case that sets Smooth gives its
// own factor.
TJpegEncodeOptions NoEncodeOptions(int quality) {
    TJpegEncodeOptions o;
    o.BaseLine = o.SelectIDCT = o.DCTSlow = o.DCTFast = o.DCTFloat = false;
    o.GrayScale = o.Optimize = o.Progressive = o.Smooth = false;
    o.Quality = quality;
    return o;
}

// Each option set decodes to the very bytes djpeg writes with the matching
// switches.
TEST(JpegDecoding, ByteIdenticalToDjpeg) {
    struct Case {
        const char* what;
        const char* input;
        const char* switches;
        TJpegDecodeOptions options;
    };
    std::vector<Case> cases;
    // Each case starts from the cleared options and changes only what it names, so a mismatch
    // points at that option. The last parameter is auto because every lambda passed in has its own
    // type.
    auto add = [&](const char* what, const char* input, const char* switches, auto change) {
        TJpegDecodeOptions o = NoDecodeOptions();
        change(o);
        cases.push_back({what, input, switches, o});
    };
    add("plain", "photo.jpg", "", [](auto&) {});
    add("progressive input", "progressive.jpg", "", [](auto&) {});
    add("colours", "photo.jpg", "-colors 50", [](auto& o) { o.Quantize = true; o.Colors = 50; });
    add("accurate DCT", "photo.jpg", "-dct int", [](auto& o) { o.SelectIDCT = o.DCTSlow = true; });
    add("fast DCT", "photo.jpg", "-dct fast", [](auto& o) { o.SelectIDCT = o.DCTFast = true; });
    add("float DCT", "photo.jpg", "-dct float", [](auto& o) { o.SelectIDCT = o.DCTFloat = true; });
    // With both DCTSlow and DCTFloat set, the expected bytes are those of the float DCT alone.
    add("last DCT switch wins", "photo.jpg", "-dct float", [](auto& o) { o.SelectIDCT = o.DCTSlow = o.DCTFloat = true; });
    add("FS dither", "photo.jpg", "-colors 64 -dither fs",
        [](auto& o) { o.Quantize = true; o.Colors = 64; o.Dither = o.DitherFS = true; });
    add("no dither", "photo.jpg", "-colors 64 -dither none",
        [](auto& o) { o.Quantize = true; o.Colors = 64; o.Dither = o.DitherNone = true; });
    add("ordered dither", "photo.jpg", "-colors 64 -dither ordered",
        [](auto& o) { o.Quantize = true; o.Colors = 64; o.Dither = o.DitherOrdered = true; });
    add("grayscale", "photo.jpg", "-grayscale", [](auto& o) { o.GrayScale = true; });
    add("grey input", "grey.jpg", "", [](auto&) {});
    add("density in dots per centimetre", "dense.jpg", "", [](auto&) {});
    add("no smoothing", "photo.jpg", "-nosmooth", [](auto& o) { o.NoSmooth = true; });
    add("one pass", "photo.jpg", "-colors 100 -onepass", [](auto& o) { o.Quantize = true; o.Colors = 100; o.OnePass = true; });
    // The -fast switch of djpeg turns smooth upsampling off as well, so NoSmooth has to be set
    // beside Fast to get the same bytes.
    add("fast without quantising", "photo.jpg", "-fast", [](auto& o) { o.Fast = o.NoSmooth = true; });
    add("fast quantising", "photo.jpg", "-colors 256 -fast",
        [](auto& o) { o.Fast = o.NoSmooth = o.Quantize = true; o.Colors = 256; });
    // Fast leaves smoothing on unless No Smoothing is chosen too.
    add("fast with smoothing", "photo.jpg", "-colors 200 -onepass -dither ordered -dct fast",
        [](auto& o) { o.Fast = o.Quantize = true; o.Colors = 200; });
    // The untouched defaults are compared too, which catches a changed default value that the
    // cleared sets above would hide.
    cases.push_back({"installation defaults", "photo.jpg", "-colors 256 -onepass -dither ordered -dct fast",
                     TJpegDecodeOptions{}});

    test::ScratchDir dir;
    for (const Case& c : cases) {
        const std::string ours = dir.File("ours.bmp");
        const std::string theirs = dir.File("djpeg.bmp");
        try {
            // The abort exception is caught so that the library's own message appears in the
            // failure, which the exception alone would not show.
            ASSERT_TRUE(DecodeJpegFile(Fixture(c.input), ours, c.options)) << c.what;
        } catch (const EJpegAbort&) {
            FAIL() << c.what << ": " << JpegLastMessage();
        }
        // This must stop the test on failure: the output name is the same for each case, so going
        // on could compare against the file djpeg left from the case before.
        ASSERT_EQ(0, test::Run(std::string("djpeg -bmp ") + c.switches + " -outfile " + Quote(theirs) + " " +
                               Quote(Fixture(c.input))))
            << "djpeg failed";
        EXPECT_EQ(test::ReadFileBytes(ours), test::ReadFileBytes(theirs)) << c.what;
    }
}

// A file whose data ends early makes the library warn (djpeg exits 2), and a
// conversion that counted a warning fails: it stops where the data ends and
// writes no picture, however large a picture the header claims.
TEST(JpegDecoding, ACutFileFailsWhereItsDataEnds) {
    test::ScratchDir dir;
    ASSERT_EQ(0, test::Run("python3 " + Quote(std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/make-tiny-huge.py") + " " +
                           Quote(dir.File("in"))));
    // Error diffusion in a single pass to 64 colours adds a quantising path that differs from the
    // ordered dither of the defaults.
    TJpegDecodeOptions diffusion = NoDecodeOptions();
    diffusion.Quantize = diffusion.Dither = diffusion.DitherFS = diffusion.OnePass = true;
    diffusion.Colors = 64;
    // The last picture would need rows of 45,000 bytes (14999 * 3 = 44,997, padded to 4) times
    // 23,800, about 1.07 GB as a 24-bit BMP, so writing rows before the data is known to be
    // complete would show at once.
    for (const char* name : {"small-jpeg-baseline-40x3000.jpg", "small-jpeg-baseline-cut-8x2000.jpg",
                             "small-jpeg-progressive-cut-64x1024.jpg", "jpeg-baseline-14999x23800.jpg"}) {
        const std::string input = dir.File("in/" + std::string(name));
        // Exit code 2 confirms that the library only warns about this input; a fatal error would
        // exit with 1 and test another path.
        EXPECT_EQ(test::Run("djpeg -outfile /dev/null " + Quote(input) + " 2>/dev/null"), 2) << name;
        for (const TJpegDecodeOptions& options : {TJpegDecodeOptions{}, NoDecodeOptions(), diffusion}) {
            SCOPED_TRACE(name);
            const std::string ours = dir.File("ours.bmp");
            // A warning gives a false result and not an EJpegAbort, which would escape here and
            // fail the test.
            EXPECT_FALSE(DecodeJpegFile(input, ours, options));
            EXPECT_TRUE(test::ReadFileBytes(ours).empty());
        }
    }
}

TEST(JpegDecoding, GrayscaleGivesARampAndTheBmpLoads) {
    test::ScratchDir dir;
    const std::string out = dir.File("g.bmp");
    TJpegDecodeOptions o = NoDecodeOptions();
    o.GrayScale = true;
    ASSERT_TRUE(DecodeJpegFile(Fixture("photo.jpg"), out, o));
    TDIBRecord dib;
    // Loading through the BMP reader also checks that the decoder's header and palette agree with
    // what the rest of the builder accepts.
    ASSERT_TRUE(LoadBMPFile(out, dib));
    EXPECT_EQ(dib.Header().biBitCount, 8);
    // In the ramp, entry i has the value i in all three channels, so a pixel's index is its grey
    // level.
    EXPECT_EQ(dib.PaletteEntry(200), (RgbQuad{200, 200, 200, 0}));
}

TEST(JpegDecoding, FailuresAndTheSilentAbort) {
    test::ScratchDir dir;
    const auto o = NoDecodeOptions();
    // A JPEG cut short counts a warning: the conversion fails there.
    const std::string cut = dir.File("cut.bmp");
    // The output file has been created by the time the data runs out, so it stays behind with 0
    // bytes and is not removed.
    EXPECT_FALSE(DecodeJpegFile(Fixture("cut.jpg"), cut, o));
    EXPECT_EQ(std::filesystem::file_size(cut), 0u);
    EXPECT_NE(JpegLastMessage(), "");
    // Not a JPEG at all: the silent abort, and the output file exists.
    const std::string text = dir.File("text.bmp");
    // Here the library gives up altogether, so the call throws where the cut file above returned
    // false. The output still exists afterwards, so callers have to expect a leftover file on this
    // path too.
    EXPECT_THROW(DecodeJpegFile(Fixture("text.jpg"), text, o), EJpegAbort);
    EXPECT_TRUE(std::filesystem::exists(text));
    EXPECT_NE(JpegLastMessage(), "");
    // Names that cannot be opened.
    ScriptedUiServices ui;
    // From here on messages go to the scripted services, where the test can read them. The
    // services object is declared first so that it outlives the scope that refers to it.
    ScopedUi scope(ui);
    EXPECT_FALSE(DecodeJpegFile(dir.File("missing.jpg"), dir.File("x.bmp"), o));
    EXPECT_EQ(ui.LastMessage(), "Can't open Input File " + dir.File("missing.jpg"));
    EXPECT_FALSE(DecodeJpegFile(Fixture("photo.jpg"), dir.File("no/such/dir/x.bmp"), o));
    EXPECT_EQ(ui.LastMessage(), "Can't open Output File " + dir.File("no/such/dir/x.bmp"));
    // An empty output name is a plain false as well, not an exception.
    EXPECT_FALSE(DecodeJpegFile(Fixture("photo.jpg"), "", o));
}

// Each option set encodes to the very bytes cjpeg writes from the same BMP
// with the matching switches.
TEST(JpegEncoding, ByteIdenticalToCjpeg) {
    struct Case {
        const char* what;
        const char* input;
        const char* switches;
        TJpegEncodeOptions options;
    };
    std::vector<Case> cases;
    // The quality is passed twice, as a number for our options and inside the switches for cjpeg;
    // the two must agree or the case compares different settings.
    auto add = [&](const char* what, const char* input, const char* switches, int quality, auto change) {
        TJpegEncodeOptions o = NoEncodeOptions(quality);
        change(o);
        cases.push_back({what, input, switches, o});
    };
    add("quality 75", "photo24.bmp", "-quality 75", 75, [](auto&) {});
    // Quality 10 scales the standard quantisation tables by 5000 / 10 = 500 percent, so an entry
    // of 99 becomes 495. Baseline limits entries to 255 and the next case does not, which makes
    // the two outputs differ; at high quality the option would change nothing.
    add("quality 10 baseline", "photo24.bmp", "-quality 10 -baseline", 10, [](auto& o) { o.BaseLine = true; });
    add("quality 10 not baseline", "photo24.bmp", "-quality 10", 10, [](auto&) {});
    add("optimised", "photo24.bmp", "-quality 90 -optimize", 90, [](auto& o) { o.Optimize = true; });
    add("progressive", "photo24.bmp", "-quality 90 -progressive", 90, [](auto& o) { o.Progressive = true; });
    add("smoothing", "photo24.bmp", "-quality 90 -smooth 30", 90, [](auto& o) { o.Smooth = true; o.SmoothFactor = 30; });
    add("grayscale", "photo24.bmp", "-quality 90 -grayscale", 90, [](auto& o) { o.GrayScale = true; });
    add("accurate DCT", "photo24.bmp", "-quality 90 -dct int", 90, [](auto& o) { o.SelectIDCT = o.DCTSlow = true; });
    add("fast DCT", "photo24.bmp", "-quality 90 -dct fast", 90, [](auto& o) { o.SelectIDCT = o.DCTFast = true; });
    add("float DCT", "photo24.bmp", "-quality 90 -dct float", 90, [](auto& o) { o.SelectIDCT = o.DCTFloat = true; });
    // The remaining inputs vary the BMP and not the options. Comparing whole files covers the JPEG
    // header as well as the picture data.
    add("8-bit input", "photo8.bmp", "-quality 80", 80, [](auto&) {});
    add("OS/2 input", "photo-os2.bmp", "-quality 80", 80, [](auto&) {});
    add("density", "photo-dense.bmp", "-quality 80", 80, [](auto&) {});
    cases.push_back({"installation defaults", "photo24.bmp", "-quality 100 -optimize -dct fast", TJpegEncodeOptions{}});

    test::ScratchDir dir;
    for (const Case& c : cases) {
        const std::string ours = dir.File("ours.jpg");
        const std::string theirs = dir.File("cjpeg.jpg");
        try {
            ASSERT_TRUE(EncodeJpegFile(Fixture(c.input), ours, c.options)) << c.what;
        } catch (const EJpegAbort&) {
            FAIL() << c.what << ": " << JpegLastMessage();
        }
        // As with djpeg, a failed run must end the test before the file of an earlier case is
        // compared.
        ASSERT_EQ(0, test::Run(std::string("cjpeg ") + c.switches + " -outfile " + Quote(theirs) + " " +
                               Quote(Fixture(c.input))))
            << "cjpeg failed";
        EXPECT_EQ(test::ReadFileBytes(ours), test::ReadFileBytes(theirs)) << c.what;
    }
}

TEST(JpegEncoding, RefusedInputsAbortSilently) {
    test::ScratchDir dir;
    const auto o = NoEncodeOptions(75);
    // Input that opens but cannot be used as a source picture throws, unlike the names further
    // down that cannot be opened and return false.
    EXPECT_THROW(EncodeJpegFile(Fixture("photo4.bmp"), dir.File("a.jpg"), o), EJpegAbort);
    EXPECT_THROW(EncodeJpegFile(Fixture("text.jpg"), dir.File("b.jpg"), o), EJpegAbort);
    // A BMP whose pixels stop early.
    const auto whole = test::ReadFileBytes(Fixture("photo24.bmp"));
    {
        // Only the tail is removed, so the header still promises all rows and the shortage shows
        // up while the pixels are being read.
        TMemoryStream m(std::vector<std::uint8_t>(whole.begin(), whole.end() - 100));
        m.SaveToFile(dir.File("short.bmp"));
    }
    EXPECT_THROW(EncodeJpegFile(dir.File("short.bmp"), dir.File("c.jpg"), o), EJpegAbort);
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    EXPECT_FALSE(EncodeJpegFile(dir.File("missing.bmp"), dir.File("d.jpg"), o));
    // A missing input is reported by the result alone; the decoder shows a message in the same
    // situation.
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(EncodeJpegFile(Fixture("photo24.bmp"), dir.File("no/dir/e.jpg"), o));
    // The whole message list is compared, so this also proves that one failure to create the
    // output gives exactly one message.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Can't create " + dir.File("no/dir/e.jpg")});
    EXPECT_FALSE(EncodeJpegFile(Fixture("photo24.bmp"), "", o));
}

}  // namespace
}  // namespace suite
