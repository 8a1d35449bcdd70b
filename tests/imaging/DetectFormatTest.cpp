// Format detection: header tests on made-up headers, and agreement with
// ImageMagick's identify over the fixture folders.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <map>

#include "platform/base/Stream.h"
#include "shellext/imaging/FormatDetect.h"
#include "tests/imaging/Imaging2TestSupport.h"

namespace suite {
namespace {

using namespace test2;

// The names are the ones identify prints, since the results are compared as text. A type that is
// not in the map gives "none", the same word the test uses for a failed detection.
std::string TypeName(std::int32_t type) {
    static const std::map<std::int32_t, std::string> names{{kImageJpeg, "JPEG"}, {kImageGif, "GIF"}, {kImageBmp, "BMP"},
                                                            {kImageTga, "TGA"},   {kImagePcx, "PCX"}, {kImageTiff, "TIFF"},
                                                            {kImagePcd, "PCD"},   {kImagePng, "PNG"}};
    auto it = names.find(type);
    return it == names.end() ? "none" : it->second;
}

// identify's "format width height" of the first picture (the first line;
// "[0]" would pick a PhotoCD pack's smallest resolution), or empty when it
// cannot read the file. BMP2 and BMP3 are BMP here.
std::string Identify(const std::string& file) {
    // Each call overwrites the same temporary file, so the result has to be read before the next
    // call.
    const std::string out = TempPath("identify.txt");
    if (Shell("identify-im6.q16 -format '%m %w %h\\n' '" + file + "' > '" + out + "' 2>/dev/null") != 0) return "";
    std::ifstream in(out);
    std::string format, w, h;
    in >> format >> w >> h;
    if (format == "BMP2" || format == "BMP3") format = "BMP";
    return format + " " + w + " " + h;
}

// Lists the paths that can be compared with identify. The order is the one readdir gives, so a
// test must not depend on it.
std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> files;
    // A folder that cannot be opened gives an empty list, not an error; the minimum count in the
    // test below catches that.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            // Copied at once, because the entry may be overwritten by the next readdir.
            const std::string name = e->d_name;
            // The dot test also drops "." and "..". rfind with position 0 can match at the start
            // alone, so it works as a prefix test.
            if (name[0] == '.' || name.rfind("bad-", 0) == 0 || name.rfind("base-", 0) == 0) continue;
            // Tiled and 16-bit TIFF files are refused by design (tested below).
            if (name == "tiff-tiled.tif" || name == "tiff-16bit.tif") continue;
            // The length test comes first because substr would throw when a name has fewer than
            // four characters.
            if (name.size() > 4 && (name.substr(name.size() - 4) == ".ppm" || name.substr(name.size() - 4) == ".pgm")) continue;
            files.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    return files;
}

TEST(DetectFormatTest, AgreesWithIdentifyOverTheFixtureFolders) {
    int compared = 0;
    for (const std::string& dir : {FixtureDir(), std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/imaging"}) {
        for (const std::string& file : Files(dir)) {
            const std::string expected = Identify(file);
            if (expected.empty()) continue;  // files ImageMagick cannot read have their own tests
            DetectedImage found;
            const bool ok = DetectFileFormat(file.c_str(), &found);
            // Type and size go into one string in identify's form, so a single comparison covers
            // all three and a mismatch prints both sides whole.
            const std::string got =
                ok ? TypeName(found.type) + " " + std::to_string(found.width) + " " + std::to_string(found.height) : "none";
            EXPECT_EQ(got, expected) << file;
            ++compared;
        }
    }
    // Without a lower limit the test would pass with no comparison made, for instance when
    // identify is not installed and every file is skipped.
    EXPECT_GT(compared, 30);
}

TEST(DetectFormatTest, FilesImageMagickRefusesButTheDecodersRead) {
    struct Case { const char* name; std::int32_t type; int w, h; };
    for (const Case c : {Case{"jpeg-prefixed.jpg", kImageJpeg, 320, 240}, Case{"jpeg-truncated.jpg", kImageJpeg, 320, 240},
                         Case{"pcd-truncated.pcd", kImagePcd, 768, 512}}) {
        DetectedImage found;
        ASSERT_TRUE(DetectFileFormat(Fixture(c.name).c_str(), &found)) << c.name;
        EXPECT_EQ(found.type, c.type) << c.name;
        EXPECT_EQ(found.width, c.w) << c.name;
        EXPECT_EQ(found.height, c.h) << c.name;
    }
    // Two of these names are the TIFF files that Files leaves out, so their refusal is tested here
    // instead.
    for (const char* name : {"pcd-header-only.pcd", "tiff-tiled.tif", "tiff-16bit.tif", "png-wide.png", "tiff-wide.tif"}) {
        DetectedImage found;
        EXPECT_FALSE(DetectFileFormat(Fixture(name).c_str(), &found)) << name;
    }
    DetectedImage none;
    EXPECT_FALSE(DetectFileFormat((FixtureDir() + "/missing.png").c_str(), &none));
}

// A trial decoder that records its calls and accepts as told.
int g_trialCalls = 0;
// Detect sets this before it calls the detector, so a value assigned directly by a test would be
// lost.
bool g_trialAccepts = false;
// The size 11 x 22 appears in none of the made-up headers, so a width of 11 proves that the answer
// came from the trial and not from the header. A refusal leaves out untouched.
bool FakeTrial(std::int32_t type, const DetectSource&, DetectedImage* out) {
    ++g_trialCalls;
    if (!g_trialAccepts) return false;
    out->type = type;
    out->width = 11;
    out->height = 22;
    out->bits = 24;
    return true;
}

// Builds a header in a zero-filled buffer of fixed size. The setters return the object so that
// calls can be chained, and they do not check bounds: the caller must keep at plus the length
// within n.
struct Header {
    std::vector<std::uint8_t> b;
    explicit Header(std::size_t n) : b(n, 0) {}
    Header& Bytes(std::size_t at, std::initializer_list<int> v) {
        for (int x : v) b[at++] = static_cast<std::uint8_t>(x);
        return *this;
    }
    Header& Text(std::size_t at, const char* s) {
        // strlen leaves out the terminating zero, so the bytes after the text keep their values.
        std::memcpy(&b[at], s, std::strlen(s));
        return *this;
    }
    Header& U16(std::size_t at, int v) { return Bytes(at, {v & 0xFF, (v >> 8) & 0xFF}); }
    // Stores the low 32 bits, lowest byte first. The 64-bit parameter takes negative heights as
    // well: -30 becomes E2 FF FF FF.
    Header& U32(std::size_t at, std::int64_t v) {
        return Bytes(at, {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int((v >> 24) & 0xFF)});
    }
};

// Runs detection on the header bytes with an empty source and FakeTrial in place of real decoders.
// The call count restarts each time, so g_trialCalls speaks of the latest Detect alone.
DetectedImage Detect(const Header& h, bool trialAccepts = false, bool* ok = nullptr) {
    g_trialCalls = 0;
    g_trialAccepts = trialAccepts;
    DetectedImage out;
    const bool found = DetectImageFormat(DetectSource{}, h.b.data(), static_cast<int>(h.b.size()), &out, FakeTrial);
    if (ok != nullptr) *ok = found;
    // Sets the type on failure, so that tests can check it without asking for ok.
    if (!found) out.type = kImageUnknown;
    return out;
}

// The width is always 40. n may be less than a full header, but must reach byte 34, where the
// compression field ends.
Header Bmp(std::size_t n, int headerSize, int bits, int compression, std::int64_t height) {
    Header h(n);
    h.Text(0, "BM").U32(14, headerSize).U32(18, 40).U32(22, height).U16(28, bits).U32(30, compression);
    return h;
}

TEST(DetectFormatTest, HeaderTests) {
    // One byte short of the 54 that the next case needs.
    EXPECT_EQ(Detect(Bmp(53, 40, 8, 0, 10)).type, kImageUnknown);
    const DetectedImage topDown = Detect(Bmp(54, 40, 24, 0, -30));
    EXPECT_EQ(topDown.type, kImageBmp);
    EXPECT_EQ(topDown.height, 30);
    EXPECT_EQ(Detect(Bmp(54, 40, 24, 3, 30)).type, kImageUnknown);  // bit fields
    // This height has no positive counterpart in 32 bits, so it cannot be turned into a row count
    // the way -30 becomes 30.
    EXPECT_EQ(Detect(Bmp(54, 40, 24, 0, INT32_MIN)).type, kImageUnknown);
    {
        // A 12-byte info header has 16-bit width and height at 18 and 20 and the bit count at 24,
        // so Bmp with its wider fields cannot build it.
        Header os2(54);
        os2.Text(0, "BM").U32(14, 12).U16(18, 640).U16(20, 480).U16(24, 8);
        const DetectedImage d = Detect(os2);
        EXPECT_EQ(d.type, kImageBmp);
        EXPECT_EQ(d.width, 640);
        EXPECT_EQ(d.bits, 8);
    }
    {
        Header wrongSignature = Bmp(54, 40, 8, 0, 10);
        wrongSignature.Text(0, "BN");
        // Asks merely that it is not BMP, which leaves the other formats' tests free to answer.
        EXPECT_NE(Detect(wrongSignature).type, kImageBmp);
    }

    // 3587 bytes is the smallest length that includes byte 3586. With 0 there the width is 768,
    // with 1 the picture is turned and the width is 512; one byte less and the file is not
    // recognised.
    Header pcd(3587);
    pcd.Text(2048, "PCD");
    EXPECT_EQ(Detect(pcd).width, 768);
    pcd.Bytes(3586, {1});
    EXPECT_EQ(Detect(pcd).width, 512);
    Header shortPcd(3586);
    shortPcd.Text(2048, "PCD");
    EXPECT_EQ(Detect(shortPcd).type, kImageUnknown);

    auto tga = [](int mapType, int entryBits, int descriptor) {
        Header h(18);
        // The lambda's deduced return type is Header, not a reference, so the local h is copied
        // out before it goes away.
        return h.Bytes(1, {mapType, 1}).Bytes(7, {entryBits}).U16(12, 5).U16(14, 6).Bytes(16, {8, descriptor});
    };
    // Map entries of 32 bits are refused. Of the descriptor bits, 0x20 (top-down) is accepted and
    // 0x40 (interleaved rows) is not.
    EXPECT_EQ(Detect(tga(1, 32, 0)).type, kImageUnknown);
    EXPECT_EQ(Detect(tga(1, 24, 0x20)).type, kImageTga);
    EXPECT_EQ(Detect(tga(1, 24, 0x40)).type, kImageUnknown);
    EXPECT_EQ(Detect(tga(0, 0, 0)).type, kImageTga);

    auto pcx = [](int bitsPerPlane, int planes) {
        Header h(128);
        // Bytes 8 and 10 hold the last column and row, counted from 0, so 9 and 4 mean 10 x 5. The
        // bit depth is bits per plane times planes: 1 x 4 = 4.
        return h.Bytes(0, {10, 5, 1, bitsPerPlane}).U16(8, 9).U16(10, 4).Bytes(65, {planes});
    };
    EXPECT_EQ(Detect(pcx(2, 1)).type, kImageUnknown);
    const DetectedImage planes = Detect(pcx(1, 4));
    EXPECT_EQ(planes.type, kImagePcx);
    EXPECT_EQ(planes.width, 10);
    EXPECT_EQ(planes.height, 5);
    EXPECT_EQ(planes.bits, 4);

    Header gif(13);
    // The low three bits of 0xF7 are 7, and the depth is one more, 8.
    gif.Text(0, "GIF89a").U16(6, 300).U16(8, 200).Bytes(10, {0xF7});
    const DetectedImage g = Detect(gif);
    EXPECT_EQ(g.type, kImageGif);
    EXPECT_EQ(g.bits, 8);
}

// The prefix must be two characters long, as the start-of-image marker follows at byte 2. The
// segment's length field is at byte 6 and counts itself, so 6 + 16 = 22 is where the frame header
// begins.
Header Jfif(const char* prefix, bool jfif) {
    Header h(64);
    h.Text(0, prefix).Bytes(2, {0xFF, 0xD8});
    if (jfif) h.Bytes(4, {0xFF, 0xE0, 0, 16}).Text(8, "JFIF");
    else h.Bytes(4, {0xFF, 0xE1, 0, 16}).Text(8, "Exif");
    // SOF0 after the 16-byte segment: length 17, precision 8, 480 x 640, 3 components.
    h.Bytes(22, {0xFF, 0xC0, 0, 17, 8, 0x01, 0xE0, 0x02, 0x80, 3});
    return h;
}

TEST(DetectFormatTest, JpegFastPathAndTrial) {
    // JFIF: measured from the frame header, no decoder.
    const DetectedImage jfif = Detect(Jfif("xx", true));
    EXPECT_EQ(jfif.type, kImageJpeg);
    EXPECT_EQ(jfif.width, 640);
    EXPECT_EQ(jfif.height, 480);
    EXPECT_EQ(g_trialCalls, 0);
    // APP1 first: the trial decoder decides.
    EXPECT_EQ(Detect(Jfif("xx", false), true).width, 11);
    EXPECT_EQ(g_trialCalls, 1);
    // With the trial refusing, the readable frame header alone is not enough for a picture that
    // does not start with JFIF.
    EXPECT_EQ(Detect(Jfif("xx", false), false).type, kImageUnknown);
    // "MM" that is no TIFF falls through to the later tests.
    const DetectedImage fallThrough = Detect(Jfif("MM", true), false);
    EXPECT_EQ(fallThrough.type, kImageJpeg);
    EXPECT_EQ(g_trialCalls, 1);  // the TIFF trial only
    // A TIFF trial that accepts wins over everything after it.
    EXPECT_EQ(Detect(Jfif("II", true), true).type, kImageTiff);
}

TEST(DetectFormatTest, FileWindowAndResourceSources) {
    // A PNG 100 bytes into a file, found through a window of the open file.
    const std::string file = TempPath("window.bin");
    // Zeros on both sides mean that detection from the start of the file, or with the wrong
    // offset, would not meet the PNG signature.
    ASSERT_EQ(Shell("(head -c 100 /dev/zero; cat '" + Fixture("png24.png") + "'; head -c 50 /dev/zero) > '" + file + "'"), 0);
    const HFILE h = LOpen(file.c_str(), OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    const std::vector<std::uint8_t> png = ReadWholeFile(Fixture("png24.png"));
    DetectedImage found;
    // The window is given as offset and length, here exactly the PNG's own bytes.
    EXPECT_TRUE(DetectHandleFormat(h, 100, static_cast<std::int32_t>(png.size()), &found));
    EXPECT_EQ(found.type, kImagePng);
    EXPECT_EQ(found.width, 70);
    EXPECT_EQ(LSeek(h, 0, FILE_CURRENT), 100);  // the handle is left at the window
    EXPECT_FALSE(DetectHandleFormat(HFILE_ERROR, 0, 10, &found));
    LClose(h);

    // Resources: a GIF by its header, a PNG and a TIFF through trial decoders
    // that read the resource itself.
    ResourceModule module;
    // One resource has a name and the other a number, so both kinds of lookup are used; number 8
    // was never added and must fail.
    module.AddRcData(std::string("PICTURE"), png);
    module.AddRcData(7, ReadWholeFile(Fixture("tiff-lzw.tif")));
    DetectedImage res;
    EXPECT_TRUE(DetectResourceFormat(&module, std::string("PICTURE"), &res));
    EXPECT_EQ(res.type, kImagePng);
    EXPECT_TRUE(DetectResourceFormat(&module, 7, &res));
    EXPECT_EQ(res.type, kImageTiff);
    EXPECT_EQ(res.width, 320);
    EXPECT_FALSE(DetectResourceFormat(&module, 8, &res));
}

}  // namespace
}  // namespace suite
