// GIF, Targa and PCX files decoded here and by ImageMagick or netpbm give the
// same pixels; files the decoders refuse give their status.
#include <gtest/gtest.h>

#include "shellext/imaging/GifDecoder.h"
#include "shellext/imaging/PcxDecoder.h"
#include "shellext/imaging/TgaDecoder.h"
#include "tests/imaging/ImagingTestSupport.h"

namespace suite::test {
namespace {

// Picks the decoder by the last three characters, in lower case. Whatever is neither gif nor tga
// goes to the PCX decoder, and a path shorter than three characters makes substr throw.
std::unique_ptr<ImageDecoder> MakeFor(const std::string& path) {
    const std::string ext = path.substr(path.size() - 3);
    if (ext == "gif") return std::make_unique<GifDecoder>(path);
    if (ext == "tga") return std::make_unique<TgaDecoder>(path);
    return std::make_unique<PcxDecoder>(path);
}

// Says how the oracle's pixels are changed before the comparison. Same leaves them as they are, so
// the match must be exact.
enum class Expect {
    Same,
    FiveBit,   // 5-bit channels: compare the top five bits
    Grey236,   // 8-bit grey shown through 236 palette greys
};

// A case without a third value is compared exactly. The unnamed namespace keeps this type apart
// from the OracleCase of the BMP tests, whose third member is a bool.
struct OracleCase {
    const char* file;
    const char* oracle;  // a netpbm converter, or "im" for ImageMagick
    Expect expect = Expect::Same;
};

// Changes the picture in place, channel by channel. At most one of the two conditions holds for a
// given e.
void Adjust(RgbImage& img, Expect e) {
    for (auto& v : img.rgb) {
        if (e == Expect::FiveBit) v &= 0xF8;
        // The inner cast cuts the value to a level from 0 to 235, the outer one cuts it again
        // after scaling back to 0 to 255. For example 128 gives 117.96, so 117, then 126.96, so
        // 126. Rounding, or multiplying by both factors at once, would give other greys.
        if (e == Expect::Grey236) v = static_cast<std::uint8_t>(static_cast<int>(static_cast<int>(v * 0.9215686274509804) * 1.0851063829787233));
    }
}

class AgreesWithOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(AgreesWithOracle, DecodesLikeTheOracle) {
    const OracleCase& c = GetParam();
    const std::string path = Fixture(c.file);
    // An oracle other than "im" is itself the command to run, so the name in the table must be a
    // program that takes a path and writes PNM to its output. The single quotes let the path hold
    // spaces but not a single quote.
    RgbImage expected = std::string(c.oracle) == "im" ? DecodeWithImageMagick(path)
                                                      : ParsePnm(RunTool(std::string(c.oracle) + " '" + path + "' 2>/dev/null"));
    ASSERT_FALSE(expected.Empty());
    // Done once before the loop, because both runs compare with the same expected picture.
    Adjust(expected, c.expect);
    // The first run leaves rowsPerStep at 0 and bottomUp off; the second takes 7 rows a step into
    // a bottom-up bitmap. A decoder that loses its place between steps, or mixes up the row order,
    // differs in the second run.
    for (int rows : {0, 7}) {
        DecodeOptions o;
        o.rowsPerStep = rows;
        o.bottomUp = rows != 0;
        DecodeResult r = Decode(MakeFor, path, o);
        ASSERT_TRUE(r.ok) << "status " << r.status;
        RgbImage got = r.display;
        // Five-bit results are masked on both sides, so the way the low three bits are filled does
        // not count. Grey236 is left to the oracle's side: the decoder's output has been through
        // the palette greys already, and a second pass would turn 126 into 125.
        if (c.expect == Expect::FiveBit) Adjust(got, c.expect);
        EXPECT_EQ(FirstDifference(got, expected), "") << "rows per step " << rows;
    }
}

// The three instantiations run the same test body; their prefixes Gif, Tga and Pcx must differ, as
// they become part of the test names.
INSTANTIATE_TEST_SUITE_P(
    Gif, AgreesWithOracle,
    ::testing::Values(OracleCase{"gif-pal8.gif", "giftopnm"}, OracleCase{"gif-interlaced.gif", "giftopnm"},
                      OracleCase{"gif-interlaced3.gif", "giftopnm"}, OracleCase{"gif-interlaced100.gif", "im"},
                      OracleCase{"gif-mono.gif", "giftopnm"}, OracleCase{"gif-netpbm.gif", "im"},
                      OracleCase{"gif-animated.gif", "im"}, OracleCase{"gif-extensions.gif", "giftopnm"},
                      OracleCase{"gif-local256.gif", "giftopnm"},
                      // Data starting with a clear code, with a pixel code, and
                      // keeping a full code table before clearing it.
                      OracleCase{"gif-clear-first.gif", "giftopnm"}, OracleCase{"gif-noclear.gif", "giftopnm"},
                      OracleCase{"gif-noclear-4x2.gif", "giftopnm"}, OracleCase{"gif-deferred-clear.gif", "giftopnm"}));

INSTANTIATE_TEST_SUITE_P(
    Tga, AgreesWithOracle,
    ::testing::Values(OracleCase{"tga-rgb24.tga", "tgatoppm"}, OracleCase{"tga-rgb24-rle.tga", "tgatoppm"},
                      OracleCase{"tga-netpbm24.tga", "tgatoppm"}, OracleCase{"tga-netpbm24-rle.tga", "tgatoppm"},
                      OracleCase{"tga-cmap8.tga", "tgatoppm"}, OracleCase{"tga-cmap8-rle.tga", "tgatoppm"},
                      OracleCase{"tga-rgba32-rle.tga", "tgatoppm"}, OracleCase{"tga-rgb32-topdown.tga", "im"},
                      OracleCase{"tga-rgb24-unused-map.tga", "tgatoppm"}, OracleCase{"tga-cmap300.tga", "tgatoppm"},
                      OracleCase{"tga-rgb16.tga", "tgatoppm", Expect::FiveBit},
                      OracleCase{"tga-cmap16.tga", "tgatoppm", Expect::FiveBit},
                      OracleCase{"tga-grey8.tga", "tgatoppm", Expect::Grey236},
                      OracleCase{"tga-grey8-rle.tga", "tgatoppm", Expect::Grey236}));

INSTANTIATE_TEST_SUITE_P(
    Pcx, AgreesWithOracle,
    ::testing::Values(OracleCase{"pcx-rgb24.pcx", "pcxtoppm"}, OracleCase{"pcx-netpbm24.pcx", "im"},
                      OracleCase{"pcx-pal8.pcx", "pcxtoppm"}, OracleCase{"pcx-netpbm8.pcx", "im"},
                      OracleCase{"pcx-mono1.pcx", "pcxtoppm"}, OracleCase{"pcx-planes4.pcx", "pcxtoppm"},
                      OracleCase{"pcx-4bit-packed.pcx", "pcxtoppm"}, OracleCase{"pcx-width1.pcx", "pcxtoppm"},
                      OracleCase{"pcx-grey8.pcx", "pcxtoppm", Expect::Grey236}));

// MakeFor chooses the decoder from the file's extension, so a refused file needs the extension of
// the format it is meant to break.
struct RefusedCase {
    const char* file;
    int status;
};

class Refuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refuses, WithTheStatus) {
    DecodeResult r = Decode(MakeFor, Fixture(GetParam().file));
    EXPECT_FALSE(r.ok);
    // Checked apart from ok, so that a file refused for another reason than the listed one still
    // fails.
    EXPECT_EQ(r.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Refuses,
    ::testing::Values(RefusedCase{"bad-gif-signature.gif", kStatusNotThisFormat},
                      RefusedCase{"bad-gif-mincode1.gif", kStatusNotThisFormat},
                      RefusedCase{"bad-gif-mincode12.gif", kStatusNotThisFormat},
                      RefusedCase{"bad-gif-noimage.gif", kStatusNotThisFormat},
                      RefusedCase{"bad-gif-wide.gif", kStatusTooWide},
                      RefusedCase{"bad-tga-cmap32.tga", kStatusNotThisFormat},
                      RefusedCase{"bad-tga-interleave.tga", kStatusNotThisFormat},
                      RefusedCase{"bad-tga-truncated.tga", kStatusDataEnded},
                      RefusedCase{"bad-tga-wide.tga", kStatusTooWide},
                      RefusedCase{"bad-pcx-marker.pcx", kStatusNotThisFormat},
                      RefusedCase{"bad-pcx-short-bpl.pcx", kStatusNotThisFormat},
                      RefusedCase{"bad-pcx-planes2.pcx", kStatusNotThisFormat},
                      RefusedCase{"bad-pcx-truncated.pcx", kStatusDataEnded},
                      RefusedCase{"bad-pcx-wide.pcx", kStatusTooWide}));

}  // namespace
}  // namespace suite::test
