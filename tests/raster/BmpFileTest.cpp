// BMP files that ImageMagick writes in each layout read back with the pixels
// ImageMagick itself reads from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/Stream.h"
#include "platform/raster/BmpFile.h"
#include "tests/animator/ToolRun.h"

namespace suite {
namespace {

// The shell picks the program when the command runs: the name convert-im6.q16 is tried first and
// plain convert second. With neither installed the command starts with its first option and fails,
// which the exit code then shows.
const std::string kConvert = "$(command -v convert-im6.q16 || command -v convert)";

TEST(BmpFile, ReadsWhatImageMagickWrites) {
    struct Case {
        const char* name;
        const char* options;  // how ImageMagick writes the file
    };
    const Case cases[] = {
        {"rgb24", "-type TrueColor BMP3:"},
        {"palette8", "-colors 40 -type Palette BMP3:"},
        {"palette4", "-colors 12 -type Palette -define bmp:format=bmp3 BMP3:"},
        {"mono", "-monochrome BMP3:"},
        {"rle8", "-colors 40 -type Palette -compress RLE BMP3:"},
        {"v5header", "-type TrueColor BMP:"},
        {"v5alpha", "-alpha set -channel A -fx 0.5 +channel BMP:"},
        {"core", "-type TrueColor BMP2:"},
        {"corepalette", "-colors 16 -type Palette BMP2:"},
    };
    const auto dir = suite::test::ProcessScratch() / "bmpfile";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / (std::string(c.name) + ".bmp")).string();
        int code = 0;
        // Each options string ends in a format prefix such as BMP3:, and the quoted path must
        // follow it directly, since the prefix selects the BMP layout. At 13 pixels a 24-bit row
        // takes 39 bytes and is padded to 40, so a reader that ignored padding would drift from
        // row to row.
        testtools::RunCommand(kConvert + " -size 13x7 -seed 5 plasma:fractal " + c.options + "'" + file + "' 2>&1", code);
        ASSERT_EQ(code, 0) << "ImageMagick convert is needed";
        // Error output is not merged here, because standard output carries the raw pixels and a
        // stray message would change their count.
        const std::string raw = testtools::RunCommand(kConvert + " '" + file + "' -depth 8 rgb:-", code);
        ASSERT_EQ(code, 0);
        ASSERT_EQ(raw.size(), 13u * 7u * 3u);

        BgrImage picture;
        ASSERT_TRUE(DecodeBmpFile(ReadWholeFile(file), picture));
        ASSERT_EQ(picture.width, 13);
        ASSERT_EQ(picture.height, 7);
        int wrong = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) {
                const std::uint8_t* p = picture.Pixel(x, y);
                // The raw picture is packed from the top row with no padding, so pixel (2, 1)
                // starts at 3 * (13 + 2) = byte 45. The unsigned cast keeps values above 127 from
                // comparing as negative.
                const auto* q = reinterpret_cast<const unsigned char*>(raw.data() + 3 * (y * 13 + x));
                // BgrImage stores blue first and the raw stream red first, hence the crossed
                // indices.
                if (p[2] != q[0] || p[1] != q[1] || p[0] != q[2]) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BmpFile, RefusesWhatIsNoBitmapOrCutShort) {
    const auto dir = suite::test::ProcessScratch() / "bmpfile";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "cut.bmp").string();
    int code = 0;
    testtools::RunCommand(kConvert + " -size 20x20 xc:red -type TrueColor BMP3:'" + file + "'", code);
    ASSERT_EQ(code, 0);
    std::vector<std::uint8_t> bytes = ReadWholeFile(file);
    BgrImage picture;
    // The whole file has to decode first, so that the refusals below can only come from the
    // missing bytes.
    EXPECT_TRUE(DecodeBmpFile(bytes, picture));
    EXPECT_EQ(picture.Pixel(19, 19)[2], 255);
    // The lengths end in nothing at all, inside the 14-byte file header, inside the info header
    // after it, and one byte short of the end. A row of 20 three-byte pixels is 60 bytes and needs
    // no padding, so even the last byte is pixel data.
    for (std::size_t keep : {std::size_t{0}, std::size_t{10}, std::size_t{30}, bytes.size() - 1}) {
        EXPECT_FALSE(DecodeBmpFile(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + keep), picture)) << keep;
    }
    // The text carries the BM signature and, at 62 bytes, is longer than the two headers together,
    // so neither the signature nor the length is enough to refuse it.
    const std::string text = "BM this is not a bitmap at all, only text that starts like one";
    EXPECT_FALSE(DecodeBmpFile(std::vector<std::uint8_t>(text.begin(), text.end()), picture));
}

}  // namespace
}  // namespace suite
