#include <gtest/gtest.h>

#include <cstring>

#include "avi/builder/Dibutil.h"
#include "avi/builder/StreamFrame.h"
#include "platform/base/Errors.h"
#include "tests/builder/BuilderTestSupport.h"

namespace suite {
namespace {

using test::Fixture;

BgrImage Pixels(const TDIBRecord& dib) {
    BgrImage out;
    EXPECT_TRUE(DibToBgr(dib.Header(), dib.Palette(), dib.Bits(), static_cast<std::size_t>(dib.BitsSize()), out));
    return out;
}

void ExpectSamePicture(const BgrImage& expected, const BgrImage& actual, const std::string& what) {
    ASSERT_EQ(expected.width, actual.width) << what;
    ASSERT_EQ(expected.height, actual.height) << what;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(expected.Pixel(x, y)[c], actual.Pixel(x, y)[c])
                    << what << " at " << x << "," << y << " channel " << c;
}

// A BMP built field by field, for the cases no tool writes.
std::vector<std::uint8_t> MakeBmp(int width, int height, int bits, std::uint32_t clrUsed, int paletteEntries,
                                  std::uint16_t planes = 1, std::uint32_t gap = 0) {
    TMemoryStream m;
    const std::uint32_t stride = DibStride(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(bits));
    const std::uint32_t pixels = stride * static_cast<std::uint32_t>(height < 0 ? -height : height);
    BitmapFileHeader fh;
    fh.bfOffBits = 54 + 4 * static_cast<std::uint32_t>(paletteEntries) + gap;
    fh.bfSize = fh.bfOffBits + pixels;
    fh.Write(m);
    BitmapInfoHeader ih;
    ih.biWidth = width;
    ih.biHeight = height;
    ih.biPlanes = planes;
    ih.biBitCount = static_cast<std::uint16_t>(bits);
    ih.biClrUsed = clrUsed;
    ih.Write(m);
    for (int i = 0; i < paletteEntries; ++i) m.WriteU32(static_cast<std::uint32_t>(i * 0x010101));
    for (std::uint32_t i = 0; i < gap; ++i) m.WriteU8(0xEE);
    for (std::uint32_t i = 0; i < pixels; ++i) m.WriteU8(static_cast<std::uint8_t>(i * 7));
    return m.Bytes();
}

bool ReadBytes(const std::vector<std::uint8_t>& bytes, TDIBRecord& dib) {
    TMemoryStream m(bytes);
    return ReadBMPStream(m, dib);
}

TEST(DibSizes, RowStridesAndPaletteCounts) {
    EXPECT_EQ(RowBytes(33, 1), 8);
    EXPECT_EQ(RowBytes(10, 4), 8);
    EXPECT_EQ(RowBytes(5, 24), 16);
    EXPECT_EQ(WidthBytes(33), 8);
    EXPECT_EQ(ColorCount(1), 2u);
    EXPECT_EQ(ColorCount(4), 16u);
    EXPECT_EQ(ColorCount(8), 256u);
    EXPECT_EQ(ColorCount(16), 0u);
    EXPECT_EQ(ColorCount(24), 0u);
}

// Every BMP variant the common tools write loads into a plain bottom-up DIB
// whose pixels equal ImageMagick's decoding of the same file.
TEST(BmpReader, PixelsEqualImageMagick) {
    const struct {
        const char* file;
        int bits;  // bit count of the record after loading
    } cases[] = {
        {"im-bmp3-24.bmp", 24}, {"im-bmp3-8.bmp", 8},  {"im-bmp3-4.bmp", 4},  {"im-bmp3-1.bmp", 1},
        {"im-bmp2-24.bmp", 24}, {"im-bmp2-8.bmp", 8},  {"im-v5-24.bmp", 24},  {"im-v5-32.bmp", 32},
        {"im-rle8.bmp", 8},     {"ff-32.bmp", 32},     {"ff-555.bmp", 16},    {"ff-565.bmp", 24},
        {"topdown24.bmp", 24},  {"rle4.bmp", 4},
    };
    for (const auto& c : cases) {
        TDIBRecord dib;
        ASSERT_TRUE(LoadBMPFile(Fixture(c.file), dib)) << c.file;
        const BitmapInfoHeader h = dib.Header();
        EXPECT_EQ(h.biSize, 40u) << c.file;
        EXPECT_GT(h.biHeight, 0) << c.file;
        EXPECT_EQ(h.biBitCount, c.bits) << c.file;
        EXPECT_EQ(dib.InfoSize(), static_cast<std::int32_t>(40 + 4 * h.biClrUsed)) << c.file;
        if (h.biCompression == BI_RGB) {
            EXPECT_EQ(dib.BitsSize(), RowBytes(h.biWidth, h.biBitCount) * h.biHeight) << c.file;
        }
        ExpectSamePicture(test::DecodeWithImageMagick(Fixture(c.file)), Pixels(dib), c.file);
    }
}

void ExpectSameRecord(const TDIBRecord& expected, const TDIBRecord& actual, const std::string& what) {
    ASSERT_EQ(expected.InfoSize(), actual.InfoSize()) << what;
    ASSERT_EQ(expected.BitsSize(), actual.BitsSize()) << what;
    EXPECT_EQ(0, std::memcmp(expected.Info(), actual.Info(), static_cast<std::size_t>(expected.InfoSize()))) << what;
    EXPECT_EQ(0, std::memcmp(expected.Bits(), actual.Bits(), static_cast<std::size_t>(expected.BitsSize()))) << what;
}

// One record reads picture after picture into the memory the one before left
// (larger and smaller ones, bytes of other layouts, run-length pixels, rows
// read top-down) and ends up with the same bytes, padding included, as a
// record that reads only that picture, from the file and from memory.
TEST(BmpReader, ReusedRecordHoldsWhatAFreshOneHolds) {
    const char* files[] = {"im-bmp3-24.bmp", "ff-565.bmp", "im-rle8.bmp", "topdown24.bmp", "im-bmp3-1.bmp",
                           "ff-32.bmp",      "rle4.bmp",   "ff-555.bmp",  "im-bmp3-4.bmp", "im-v5-32.bmp"};
    for (int order = 0; order < 2; ++order) {
        TDIBRecord fromFile, fromMemory;
        for (std::size_t k = 0; k < std::size(files); ++k) {
            const std::string file = Fixture(files[order ? std::size(files) - 1 - k : k]);
            TDIBRecord fresh;
            ASSERT_TRUE(LoadBMPFile(file, fresh)) << file;
            ASSERT_TRUE(LoadBMPFile(file, fromFile)) << file;
            ASSERT_TRUE(ReadBytes(ReadWholeFile(file), fromMemory)) << file;
            ExpectSameRecord(fresh, fromFile, file + " from the file");
            ExpectSameRecord(fresh, fromMemory, file + " from memory");
        }
        // Rows widened from 5-6-5 end in cleared padding (13 pixels: 39 bytes and 1).
        ASSERT_TRUE(LoadBMPFile(Fixture("ff-565.bmp"), fromFile));
        const BitmapInfoHeader h = fromFile.Header();
        ASSERT_EQ(RowBytes(h.biWidth, h.biBitCount), 40);
        for (std::int32_t y = 0; y < h.biHeight; ++y) EXPECT_EQ(fromFile.Bits()[40 * y + 39], 0) << "row " << y;
        // A file it cannot take leaves the record empty, whatever it held.
        EXPECT_FALSE(ReadBytes(std::vector<std::uint8_t>(100, 0x41), fromMemory));
        EXPECT_TRUE(fromMemory.Empty());
        EXPECT_THROW(LoadBMPFile(Fixture("no-such-file.bmp"), fromFile), ESuiteError);
        EXPECT_TRUE(fromFile.Empty());
    }
}

// Run-length pictures become plain rows in the record's own memory, with the
// pixels ImageMagick decodes, cleared padding and the depth's full palette.
TEST(StreamFrame, RunLengthPicturesBecomePlainRowsOfTheFullPalette) {
    TDIBRecord dib;
    for (const char* name : {"im-rle8.bmp", "rle4.bmp", "im-rle8.bmp"}) {
        ASSERT_TRUE(LoadBMPFile(Fixture(name), dib)) << name;
        const int bits = dib.Header().biBitCount;
        MakeStreamFrame(dib);
        const BitmapInfoHeader h = dib.Header();
        EXPECT_EQ(h.biCompression, BI_RGB) << name;
        EXPECT_EQ(h.biClrUsed, ColorCount(bits)) << name;
        const std::int64_t stride = RowBytes(h.biWidth, bits);
        ASSERT_EQ(dib.BitsSize(), stride * h.biHeight) << name;
        const std::int64_t used = (static_cast<std::int64_t>(h.biWidth) * bits + 7) / 8;
        for (std::int64_t y = 0; y < h.biHeight; ++y)
            for (std::int64_t i = used; i < stride; ++i) EXPECT_EQ(dib.Bits()[y * stride + i], 0) << name;
        ExpectSamePicture(test::DecodeWithImageMagick(Fixture(name)), Pixels(dib), name);
    }
}

TEST(BmpReader, PaletteCountAndSizes) {
    TDIBRecord dib;
    // 24 bits, no palette: the pixel block is everything after the 54 bytes.
    auto bytes = MakeBmp(5, 3, 24, 0, 0);
    ASSERT_TRUE(ReadBytes(bytes, dib));
    EXPECT_EQ(dib.InfoSize(), 40);
    EXPECT_EQ(dib.BitsSize(), static_cast<std::int32_t>(bytes.size() - 54));
    // 8 bits: a count of 0 means the full 256 entries; 20 means 20.
    ASSERT_TRUE(ReadBytes(MakeBmp(4, 2, 8, 0, 256), dib));
    EXPECT_EQ(dib.Header().biClrUsed, 256u);
    EXPECT_EQ(dib.InfoSize(), 40 + 1024);
    ASSERT_TRUE(ReadBytes(MakeBmp(4, 2, 8, 20, 20), dib));
    EXPECT_EQ(dib.Header().biClrUsed, 20u);
    EXPECT_EQ(dib.InfoSize(), 40 + 80);
    EXPECT_EQ(dib.PaletteEntry(19).rgbBlue, 19);
    // Pixels that start after a gap behind the palette are found by the offset.
    ASSERT_TRUE(ReadBytes(MakeBmp(4, 2, 8, 20, 20, 1, 6), dib));
    EXPECT_EQ(dib.Bits()[0], 0);
    EXPECT_EQ(dib.Bits()[1], 7);
}

TEST(BmpReader, RefusesWhatItCannotTake) {
    TDIBRecord dib;
    EXPECT_FALSE(ReadBytes(MakeBmp(4, 2, 24, 0, 0, /*planes*/ 2), dib));
    EXPECT_TRUE(dib.Empty());
    // Pixels missing at the end of the file.
    auto shortFile = MakeBmp(7, 5, 24, 0, 0);
    shortFile.resize(shortFile.size() - 3);
    EXPECT_FALSE(ReadBytes(shortFile, dib));
    // A palette that runs past the end.
    auto noPalette = MakeBmp(4, 2, 8, 0, 0);
    noPalette.resize(60);
    EXPECT_FALSE(ReadBytes(noPalette, dib));
    // Bit fields other than 5-5-5, 5-6-5 and 8-8-8.
    auto fields = MakeBmp(4, 2, 16, 0, 0);
    fields[30] = 3;  // BI_BITFIELDS, masks then follow the header
    const std::uint32_t masks[3] = {0xF000, 0x0F00, 0x00F0};
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b) fields[54 + 4 * i + b] = static_cast<std::uint8_t>(masks[i] >> (8 * b));
    fields.resize(fields.size() + 12, 0);
    fields[10] = 54 + 12;
    EXPECT_FALSE(ReadBytes(fields, dib));
    // Not a BMP at all, and a header size nobody writes.
    EXPECT_FALSE(ReadBytes(std::vector<std::uint8_t>(100, 0x41), dib));
    auto odd = MakeBmp(4, 2, 24, 0, 0);
    odd[14] = 44;
    EXPECT_FALSE(ReadBytes(odd, dib));
    // Compression codes the DIB cannot hold.
    auto jpeg = MakeBmp(4, 2, 24, 0, 0);
    jpeg[30] = 4;
    EXPECT_FALSE(ReadBytes(jpeg, dib));
}

// Records written by the writer are the same file ImageMagick wrote when that
// file had its image size set and no gap; ImageMagick reads ours back the same.
TEST(BmpWriter, RoundTripIsByteIdenticalAndReadableByImageMagick) {
    test::ScratchDir dir;
    for (const char* name : {"im-bmp3-24.bmp", "im-bmp3-8.bmp", "im-bmp3-4.bmp", "im-bmp3-1.bmp"}) {
        TDIBRecord dib;
        ASSERT_TRUE(LoadBMPFile(Fixture(name), dib));
        const std::string out = dir.File(std::string("out-") + name);
        ASSERT_TRUE(SaveBMPFile(out, dib));
        EXPECT_EQ(test::ReadFileBytes(out), test::ReadFileBytes(Fixture(name))) << name;
    }
    for (const char* name : {"im-v5-24.bmp", "ff-555.bmp", "ff-565.bmp", "topdown24.bmp", "im-rle8.bmp", "rle4.bmp"}) {
        TDIBRecord dib;
        ASSERT_TRUE(LoadBMPFile(Fixture(name), dib));
        const std::string out = dir.File(std::string("out-") + name);
        ASSERT_TRUE(SaveBMPFile(out, dib));
        ExpectSamePicture(test::DecodeWithImageMagick(Fixture(name)), test::DecodeWithImageMagick(out), name);
    }
    TDIBRecord empty;
    EXPECT_FALSE(SaveBMPFile(dir.File("empty.bmp"), empty));
    EXPECT_FALSE(std::filesystem::exists(dir.File("empty.bmp")));
}

TEST(DibRecord, PackedDibGetsItsPaletteCount) {
    std::vector<std::uint8_t> packed(40 + 1024 + 8 * 2, 0);
    BitmapInfoHeader h;
    h.biWidth = 8;
    h.biHeight = 2;
    h.biBitCount = 8;
    EncodeInfoHeader(h, packed.data());
    TDIBRecord dib;
    ASSERT_TRUE(DIBFromPacked(dib, packed.data(), packed.size()));
    EXPECT_EQ(DecodeInfoHeader(packed.data()).biClrUsed, 256u);
    EXPECT_EQ(dib.Bits(), packed.data() + 1064);
    EXPECT_EQ(dib.BitsSize(), 16);
    EXPECT_FALSE(dib.OwnsBlocks());
    ClearDIB(dib);
    EXPECT_TRUE(dib.Empty());
    EXPECT_FALSE(DIBFromPacked(dib, nullptr, 0));
    // A block shorter than its header says is refused.
    EXPECT_FALSE(DIBFromPacked(dib, packed.data(), packed.size() - 1));
    // A 16-bit frame with bit fields: the masks belong to the info block.
    std::vector<std::uint8_t> fields(52 + 4 * 2, 0);
    BitmapInfoHeader f;
    f.biWidth = 2;
    f.biHeight = 2;
    f.biBitCount = 16;
    f.biCompression = BI_BITFIELDS;
    EncodeInfoHeader(f, fields.data());
    ASSERT_TRUE(DIBFromPacked(dib, fields.data(), fields.size()));
    EXPECT_EQ(dib.InfoSize(), 52);
    EXPECT_EQ(dib.Bits(), fields.data() + 52);
}

TEST(DibRecord, MoveKeepsBlocksAndFreeEmpties) {
    TDIBRecord a;
    ASSERT_TRUE(ReadBytes(MakeBmp(4, 2, 8, 20, 20), a));
    const std::uint8_t* bits = a.Bits();
    TDIBRecord b = std::move(a);
    EXPECT_TRUE(a.Empty());
    EXPECT_EQ(b.Bits(), bits);
    TDIBRecord c = CopyDIB(b);
    EXPECT_NE(c.Bits(), b.Bits());
    EXPECT_EQ(0, std::memcmp(c.Info(), b.Info(), static_cast<std::size_t>(b.InfoSize())));
    FreeDIB(b);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.InfoSize(), 0);
    EXPECT_EQ(b.BitsSize(), 0);
}

}  // namespace
}  // namespace suite
