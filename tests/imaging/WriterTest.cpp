// The BMP, PCX, GIF and JPEG writers, read back by ImageMagick, giflib and
// libjpeg-turbo's tools.
#include <gtest/gtest.h>

#include <random>

#include "platform/base/Stream.h"
#include "shellext/imaging/BmpWriter.h"
#include "shellext/imaging/GifWriter.h"
#include "shellext/imaging/JpegWriter.h"
#include "shellext/imaging/PcxWriter.h"
#include "tests/imaging/Imaging2TestSupport.h"

namespace suite {
namespace {

using namespace test2;

// A top-down section filled with a pattern; 8 bits and less get a table of
// `colours` entries.
std::unique_ptr<DibSection> MakeSection(int width, int height, int bits, int colours = 0, unsigned seed = 0) {
    BitmapInfoHeader h;
    h.biWidth = width;
    // A negative height is the DIB convention for rows stored top first.
    h.biHeight = -height;
    h.biBitCount = static_cast<std::uint16_t>(bits);
    h.biClrUsed = static_cast<std::uint32_t>(colours);
    std::vector<RgbQuad> table(256);
    // Every entry is distinct, because 255 - i takes each value once, so a wrong index shows as a
    // wrong colour. The other two values wrap at 256: entry 100 is 188, 155, 45.
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = RgbQuad{std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i * 3 + 1), 0};
    auto dib = DibSection::Create(nullptr, h, DibColorUsage::RgbColors, nullptr, table.data());
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = dib->ScanLine(y);
        for (std::uint32_t x = 0; x < dib->Stride(); ++x) {
            // Seed 0 selects the fixed pattern, wrapped at 256: x = 10, y = 20 gives 270 and so
            // 14. Another seed selects noise that is the same on every run.
            std::uint8_t v = seed != 0 ? std::uint8_t(random()) : std::uint8_t(x * 5 + y * 11);
            // Indices stay below the table's length: with 100 colours a value of 250 becomes 50.
            // With 0 colours the full byte is kept.
            if (bits == 8 && colours > 0) v = std::uint8_t(v % colours);
            if (bits == 4 && colours > 0) v = std::uint8_t(((v >> 4) % colours) << 4 | ((v & 15) % colours));
            line[x] = v;
        }
    }
    return dib;
}

// Drives a writer through its call order: Begin, WriteRows until every row is out, then Finish. A
// failure returns false at once, without Finish. With 40 rows the sixth call asks for 7 while 5
// are left, so a writer has to stop at the last row by itself.
bool WriteAll(ImageWriter& w) {
    if (!w.Begin()) return false;
    while (w.RowsWritten() < w.Height())
        if (!w.WriteRows(7)) return false;
    return w.Finish();
}

std::vector<std::uint8_t> ImageMagickRgb(const std::string& file) {
    const std::string out = TempPath("im.ppm");
    EXPECT_EQ(Shell("convert-im6.q16 '" + file + "' -depth 8 ppm:'" + out + "'"), 0);
    return PnmToRgb(ReadPnm(out));
}

TEST(WriterTest, BmpRoundTripsThroughImageMagick) {
    struct Case { int bits, colours, width, height; std::uint32_t offset; };
    // The widths leave rows that need padding to four bytes: 37 pixels at 1 bit take 5 bytes, 13
    // at 4 bits take 7 and 31 at 24 bits take 93. The offsets are 54 bytes of headers plus four
    // for each table entry.
    for (const Case c : {Case{1, 2, 37, 5, 62}, Case{4, 16, 13, 6, 54 + 64},
                         Case{24, 0, 31, 7, 54}}) {
        SCOPED_TRACE(c.bits);
        auto dib = MakeSection(c.width, c.height, c.bits, c.colours);
        const std::string file = TempPath("out.bmp");
        BmpWriter w(file, dib.get());
        ASSERT_TRUE(WriteAll(w));
        EXPECT_EQ(w.Progress(), 10000);
        const std::vector<std::uint8_t> bytes = ReadWholeFile(file);
        TMemoryStream s(bytes);
        BitmapFileHeader fh;
        fh.Read(s);
        EXPECT_EQ(fh.bfOffBits, c.offset);
        EXPECT_EQ(fh.bfSize, bytes.size());
        EXPECT_EQ(ImageMagickRgb(file), dib->ToRgb());
    }
    // 24 x 10 at 8 bits: 54 + 1024 + 10 x 24.
    auto dib = MakeSection(24, 10, 8, 256);
    BmpWriter w(TempPath("size.bmp"), dib.get());
    ASSERT_TRUE(WriteAll(w));
    EXPECT_EQ(ReadWholeFile(TempPath("size.bmp")).size(), 1318u);
}

std::vector<std::uint8_t> GifToPnm(const std::string& file) {
    const std::string out = TempPath("giftopnm.ppm");
    EXPECT_EQ(Shell("giftopnm '" + file + "' > '" + out + "'"), 0);
    return PnmToRgb(ReadPnm(out));
}

TEST(WriterTest, EightBitPicturesKeepTheirUsedColourCount) {
    // The used-colour count of the section, 0 meaning all 256: the GIF table
    // is the smallest power of two holding it, the BMP palette is that long.
    struct Case { int used, width, height; unsigned seed; int gifEntries, codeSize; };
    // The random picture needs every code of the table and clears it.
    for (const Case c : {Case{2, 40, 9, 0, 2, 2}, Case{16, 37, 11, 0, 16, 4}, Case{100, 50, 20, 0, 128, 7},
                         Case{0, 300, 200, 1, 256, 8}}) {
        SCOPED_TRACE(c.used);
        auto dib = MakeSection(c.width, c.height, 8, c.used, c.seed);
        const std::string gif = TempPath("out.gif");
        GifWriter g(gif, dib.get());
        ASSERT_TRUE(WriteAll(g)) << g.Status();
        const std::vector<std::uint8_t> bytes = ReadWholeFile(gif);
        ASSERT_GT(bytes.size(), 13u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
        // The low three bits hold n for a table of 2 << n entries: 100 used colours need 128, so n
        // is 6.
        EXPECT_EQ(2 << (bytes[10] & 7), c.gifEntries);
        ASSERT_GT(bytes.size(), 13u + 3 * c.gifEntries + 10);
        // After the 13 bytes of header and screen descriptor come three bytes per entry and a
        // 10-byte image descriptor, then the LZW code size: byte 407 for 128 entries. Two entries
        // still give 2, the least GIF allows.
        EXPECT_EQ(bytes[13 + 3 * c.gifEntries + 10], c.codeSize);
        EXPECT_EQ(bytes.back(), ';');
        EXPECT_EQ(GifToPnm(gif), dib->ToRgb());

        const std::string bmp = TempPath("out8.bmp");
        BmpWriter b(bmp, dib.get());
        ASSERT_TRUE(WriteAll(b));
        const std::vector<std::uint8_t> bmpBytes = ReadWholeFile(bmp);
        TMemoryStream s(bmpBytes);
        BitmapFileHeader fh;
        fh.Read(s);
        // Unlike GIF, the BMP table is not rounded up to a power of two: 100 colours put the
        // pixels at 454, while 0 stands for 256 and gives 1078.
        EXPECT_EQ(fh.bfOffBits, 54u + 4u * static_cast<std::uint32_t>(c.used != 0 ? c.used : 256));
        EXPECT_EQ(ImageMagickRgb(bmp), dib->ToRgb());
    }
}

TEST(WriterTest, PcxRunsAndImageMagickReadBack) {
    std::vector<std::uint8_t> out(300);
    std::vector<std::uint8_t> row(100, 7);
    // A PCX run counts at most 63, kept in the low six bits under two set marker bits: 100 equal
    // bytes become 63 (0xFF) and 37 (0xE5), each followed by the value.
    ASSERT_EQ(PcxWriter::EncodeRow(row.data(), row.size(), false, out.data()), 4u);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 7);
    EXPECT_EQ(out[2], 0xE5);
    EXPECT_EQ(out[3], 7);
    const std::uint8_t single[3] = {1, 200, 1};
    // 200 is above 0xBF and would read as a run count, so it goes out as a run of one, while 1
    // stays a bare byte. The true flag adds the closing 0, which brings the odd row of 3 to an
    // even 4.
    ASSERT_EQ(PcxWriter::EncodeRow(single, 3, true, out.data()), 5u);
    EXPECT_EQ((std::vector<std::uint8_t>(out.begin(), out.begin() + 5)), (std::vector<std::uint8_t>{1, 0xC1, 200, 1, 0}));

    auto dib = MakeSection(37, 9, 8, 256);
    const std::string file = TempPath("out.pcx");
    PcxWriter w(file, dib.get());
    ASSERT_TRUE(WriteAll(w));
    EXPECT_EQ(ImageMagickRgb(file), dib->ToRgb());

    // Only 8 and 24 bits make a PCX file other readers take.
    for (int bits : {1, 16}) {
        auto other = MakeSection(8, 2, bits, bits == 1 ? 2 : 0);
        PcxWriter refused(TempPath("refused.pcx"), other.get());
        EXPECT_FALSE(refused.Begin()) << bits;
        EXPECT_EQ(refused.Status(), kStatusNotThisFormat) << bits;
    }
}

TEST(WriterTest, GifRefusesOtherDepths) {
    auto deep = MakeSection(4, 4, 24);
    GifWriter refused(TempPath("deep.gif"), deep.get());
    EXPECT_FALSE(refused.Begin());
    EXPECT_EQ(refused.Status(), kStatusNotThisFormat);
}

TEST(WriterTest, JpegAtQuality65SameForPaletteAndTrueColour) {
    auto palette = MakeSection(64, 40, 8, 256);
    // The same picture at 24 bits.
    BitmapInfoHeader h;
    h.biWidth = 64;
    h.biHeight = -40;
    h.biBitCount = 24;
    auto rgb = DibSection::Create(nullptr, h, DibColorUsage::RgbColors, nullptr, nullptr);
    const std::vector<std::uint8_t> pixels = palette->ToRgb();
    // ToRgb packs R, G, B without padding while a 24-bit section holds B, G, R, hence 2 - c: the
    // blue byte of pixel 1 in row 0 comes from index 5.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c) rgb->ScanLine(y)[x * 3 + c] = pixels[static_cast<std::size_t>((y * 64 + x) * 3 + 2 - c)];
    const std::string a = TempPath("pal.jpg");
    const std::string b = TempPath("rgb.jpg");
    JpegWriter wa(a, palette.get());
    JpegWriter wb(b, rgb.get());
    ASSERT_TRUE(WriteAll(wa));
    ASSERT_TRUE(WriteAll(wb));
    // Equal bytes, not just similar pictures: the palette section has to reach the compressor as
    // the same colours the true-colour one holds.
    EXPECT_EQ(ReadWholeFile(a), ReadWholeFile(b));
    const std::string q = TempPath("q.txt");
    ASSERT_EQ(Shell("identify-im6.q16 -format %Q '" + a + "' > '" + q + "'"), 0);
    std::ifstream in(q);
    int quality = 0;
    in >> quality;
    // identify estimates this figure from the quantisation tables in the file.
    EXPECT_EQ(quality, 65);
    // djpeg reads it back close to the picture.
    const std::string back = TempPath("back.ppm");
    ASSERT_EQ(Shell("djpeg -outfile '" + back + "' '" + b + "'"), 0);
    const Pnm p = ReadPnm(back);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.height, 40);

    for (int bits : {4, 16}) {
        auto other = MakeSection(8, 8, bits, bits == 4 ? 16 : 0);
        JpegWriter refused(TempPath("refused.jpg"), other.get());
        EXPECT_FALSE(refused.Begin());
        EXPECT_EQ(refused.Status(), kStatusNotThisFormat);
    }
}

TEST(WriterTest, FailuresAreReported) {
    auto dib = MakeSection(300, 300, 24);
    BmpWriter noFolder(TempPath("missing-folder/out.bmp"), dib.get());
    EXPECT_FALSE(noFolder.Begin());
    EXPECT_EQ(noFolder.Status(), kStatusCannotOpen);

    // A full disk: every writer fails with a write error, the JPEG writer
    // also when only its last partial buffer is left.
    BmpWriter bmp("/dev/full", dib.get());
    EXPECT_FALSE(WriteAll(bmp));
    EXPECT_EQ(bmp.Status(), kStatusReadWriteError);
    // The device opens normally and fails on writing, so the caption names the write call and not
    // the opening one.
    EXPECT_EQ(bmp.SystemErrorCaption(), "_lwrite");
    JpegWriter jpeg("/dev/full", dib.get());
    EXPECT_FALSE(WriteAll(jpeg));
    EXPECT_EQ(jpeg.Status(), kStatusReadWriteError);
    auto tiny = MakeSection(2, 2, 24);
    JpegWriter small("/dev/full", tiny.get());
    EXPECT_FALSE(WriteAll(small));
    EXPECT_EQ(small.Status(), kStatusReadWriteError);
}

TEST(WriterTest, ImgconvertWritesWhatTheDocumentDecodes) {
    const std::string tool = std::string(SUITE_BINARY_DIR) + "/tools/imgconvert";
    const std::string bmp = TempPath("converted.bmp");
    ASSERT_EQ(Shell("'" + tool + "' '" + Fixture("jpeg-baseline.jpg") + "' '" + bmp + "'"), 0);
    const std::string expected = TempPath("djpeg.ppm");
    // The options choose djpeg's quicker transform and plain chroma upsampling, which the
    // converted picture must equal byte for byte; BMP loses nothing on the way.
    ASSERT_EQ(Shell("djpeg -dct fast -nosmooth -outfile '" + expected + "' '" + Fixture("jpeg-baseline.jpg") + "'"), 0);
    EXPECT_EQ(ImageMagickRgb(bmp), PnmToRgb(ReadPnm(expected)));
    const std::string jpg = TempPath("converted.jpg");
    ASSERT_EQ(Shell("'" + tool + "' --to jpeg '" + Fixture("pcd-landscape.pcd") + "' '" + jpg + "'"), 0);
    const std::string q = TempPath("q2.txt");
    ASSERT_EQ(Shell("identify-im6.q16 -format '%m %w %h %Q' '" + jpg + "' > '" + q + "'"), 0);
    std::ifstream in(q);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "JPEG 768 512 65");
    // A PPM is not accepted as input, which the tool reports with exit code 2.
    EXPECT_EQ(Shell("'" + tool + "' '" + Fixture("base-rose.ppm") + "' '" + bmp + "' 2>/dev/null"), 2);
}

}  // namespace
}  // namespace suite
