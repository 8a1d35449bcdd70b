// Compressed streams: ffmpeg decodes what each compressor wrote to the
// source pixels (exactly for the lossless ones), and key frames are flagged
// as the compressor made them.
#include <gtest/gtest.h>

#include "platform/video/AviFile.h"
#include "platform/video/CompressedStream.h"
#include "platform/video/GetFrame.h"
#include "tests/video/VideoTestSupport.h"

namespace suite {
namespace {

using namespace videotest;

// Writes generated frames through the compressors, then compares ffmpeg's decoding with the source
// and our reader with ffmpeg. Frames builds the pictures and key flags; WriteCompressed makes a
// file stream, puts a compressing stream in front of it and feeds the uncompressed frames to that
// one, handing back the first error. Further tests check where key frames fall, how many chunks a
// read costs and how codes are matched.
constexpr int kW = 128, kH = 96;

// The two lists run in parallel: WriteCompressed looks up keys by frame number, so it must be as
// long as frames.
struct Written {
    std::vector<TestDib> frames;
    std::vector<bool> keys;  // the flags given to each write
};

HRESULT WriteCompressed(const std::string& path, const std::string& code, std::uint32_t quality,
                        std::uint32_t keyEvery, const Written& w) {
    PAVIFILE file;
    HRESULT hr = AVIFileOpen(file, path, OF_CREATE | OF_WRITE, nullptr);
    if (hr != AVIERR_OK) return hr;
    AviStreamInfo info;
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 10;
    PAVISTREAM stream, compressed;
    if ((hr = AVIFileCreateStream(file, stream, info)) != AVIERR_OK) return hr;
    AviCompressOptions options;
    options.fccType = streamtypeVIDEO;
    options.fccHandler = mmioStringToFOURCC(code, 0);
    options.dwQuality = quality;
    // There are two ways to a key frame: this interval leaves it to the compressor, while
    // AVIIF_KEYFRAME on a write asks for one at that frame.
    options.dwKeyFrameEvery = keyEvery;
    if ((hr = AVIMakeCompressedStream(compressed, stream, &options, nullptr)) != AVIERR_OK) return hr;
    for (std::size_t i = 0; i < w.frames.size(); ++i) {
        const TestDib& d = w.frames[i];
        // Setting the format before each frame lets an 8-bit source change its palette in the
        // middle of the stream.
        if ((hr = AVIStreamSetFormat(compressed, static_cast<std::int32_t>(i), d.format.data(),
                                     static_cast<std::int32_t>(d.format.size()))) != AVIERR_OK)
            return hr;
        if ((hr = AVIStreamWrite(compressed, static_cast<std::int32_t>(i), 1, d.bits.data(),
                                 static_cast<std::int32_t>(d.bits.size()), w.keys[i] ? AVIIF_KEYFRAME : 0, nullptr,
                                 nullptr)) != AVIERR_OK)
            return hr;
    }
    // The handles go from the outside in: compressing stream, file stream, file. The file's
    // release gives the final result, so an error there reaches the caller.
    AVIStreamRelease(compressed);
    AVIStreamRelease(stream);
    return AVIFileRelease(file);
}

Written Frames(int count, int bits, bool keys, bool changePalettes = false) {
    Written w;
    for (int i = 0; i < count; ++i) {
        // With six frames the whole division gives palette 0 for frames 0 to 2 and palette 1 for
        // frames 3 to 5.
        auto palette = CubePalette(changePalettes ? i / 3 : 0);
        w.frames.push_back(MakeDib(TestPicture(kW, kH, i), kW, kH, bits, palette));
        w.keys.push_back(keys);
    }
    return w;
}

// codecName is ffprobe's name for the coding, which need not resemble the code we pass: mrle is
// reported as msrle.
struct Case {
    const char* code;
    int bits;
    double minPsnr;  // 0: exact
    const char* codecName;
};

TEST(Compressor, FfmpegDecodesEveryCompressorToTheSourcePixels) {
    TempDir dir;
    const Case cases[] = {
        {"DIB ", 24, 0, "rawvideo"},  {"mrle", 8, 0, "msrle"},      {"ZMBV", 24, 0, "zmbv"},
        {"zmbv", 8, 0, "zmbv"},       {"HFYU", 24, 0, "huffyuv"},   {"HFYU", 8, 0, "huffyuv"},
        {"msvc", 24, 30, "msvideo1"}, {"cvid", 24, 28, "cinepak"},  {"MJPG", 24, 35, "mjpeg"},
        // A posterised palette picture has hard steps between its bands.
        {"MJPG", 8, 25, "mjpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(c.bits));
        Written w = Frames(6, c.bits, false, c.bits == 8);
        // Every case writes to this same path. The reading handles are local to the loop body, so
        // they are gone before the next case replaces the file.
        std::string path = dir.Path("c.avi");
        ASSERT_EQ(WriteCompressed(path, c.code, 7500, 0, w), AVIERR_OK);
        EXPECT_EQ(ProbeStreamEntry(path, "codec_name"), c.codecName);
        EXPECT_EQ(ProbeStreamEntry(path, "nb_frames"), "6");
        auto decoded = DecodeBgr24(path, kW, kH);
        ASSERT_EQ(decoded.size(), w.frames.size());
        // Our reader decodes the same file to the same pixels as ffmpeg.
        PAVIFILE file;
        ASSERT_EQ(AVIFileOpen(file, path, OF_READ, nullptr), AVIERR_OK);
        PAVISTREAM stream;
        ASSERT_EQ(AVIFileGetStream(file, stream, streamtypeVIDEO, 0), AVIERR_OK);
        auto getFrame = AVIStreamGetFrameOpen(stream, nullptr);
        ASSERT_TRUE(getFrame);
        for (std::size_t i = 0; i < w.frames.size(); ++i) {
            auto source = Bgr24Of(w.frames[i]);
            if (c.minPsnr == 0) {
                EXPECT_EQ(decoded[i], source) << "frame " << i;
            } else {
                EXPECT_GE(Psnr(decoded[i], source), c.minPsnr) << "frame " << i;
            }
            const std::uint8_t* f = AVIStreamGetFrame(getFrame, static_cast<std::int32_t>(i));
            ASSERT_NE(f, nullptr);
            // Both decoders must agree exactly even on the other lossy codings. JPEG leaves
            // decoders room in rounding, so 45 dB is asked for there.
            if (std::string(c.code) != "MJPG") EXPECT_EQ(Bgr24Of(f, getFrame->FrameSize()), decoded[i]);
            else EXPECT_GE(Psnr(Bgr24Of(f, getFrame->FrameSize()), decoded[i]), 45);
        }
    }
}

TEST(Compressor, KeyFramesComeFromTheCompressorOrAreForced) {
    TempDir dir;
    std::string path = dir.Path("k.avi");
    // A key frame every 4 frames, as the compressor makes them.
    ASSERT_EQ(WriteCompressed(path, "ZMBV", 7500, 4, Frames(9, 24, false)), AVIERR_OK);
    std::vector<bool> keys;
    for (const auto& p : ProbePackets(path)) keys.push_back(p.key);
    // Nine frames with an interval of 4 give key frames at 0, 4 and 8.
    EXPECT_EQ(keys, (std::vector<bool>{true, false, false, false, true, false, false, false, true}));
    // Forced: every frame a key frame, and one indeed (decodable alone).
    for (const char* code : {"ZMBV", "MSVC", "cvid"}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(WriteCompressed(path, code, 7500, 4, Frames(6, 24, true)), AVIERR_OK);
        for (const auto& p : ProbePackets(path)) EXPECT_TRUE(p.key) << "pts " << p.pts;
        PAVIFILE file;
        ASSERT_EQ(AVIFileOpen(file, path, OF_READ, nullptr), AVIERR_OK);
        PAVISTREAM stream;
        ASSERT_EQ(AVIFileGetStream(file, stream, streamtypeVIDEO, 0), AVIERR_OK);
        auto getFrame = AVIStreamGetFrameOpen(stream, nullptr);
        // Frame 5 is the first one asked for. Its flag lets decoding start right there, so a frame
        // that really depended on frame 4 could show up as a missing picture.
        EXPECT_NE(AVIStreamGetFrame(getFrame, 5), nullptr);
    }
}

TEST(Compressor, FramesReadInOrderAreDecodedOnceEach) {
    TempDir dir;
    std::string path = dir.Path("long.avi");
    const int count = 30;
    // An interval of 100 over 30 frames leaves frame 0 as the only key frame, which the counts
    // below rest on.
    ASSERT_EQ(WriteCompressed(path, "ZMBV", 7500, 100, Frames(count, 24, false)), AVIERR_OK);
    ASSERT_EQ(ProbePackets(path).front().key, true);
    PAVIFILE file;
    ASSERT_EQ(AVIFileOpen(file, path, OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM stream;
    ASSERT_EQ(AVIFileGetStream(file, stream, streamtypeVIDEO, 0), AVIERR_OK);
    auto getFrame = AVIStreamGetFrameOpen(stream, nullptr);
    for (int i = 0; i < count; ++i) ASSERT_NE(AVIStreamGetFrame(getFrame, i), nullptr);
    EXPECT_EQ(getFrame->ChunksDecoded(), count);
    // The same frame again costs nothing; a jump back starts at the key frame.
    AVIStreamGetFrame(getFrame, count - 1);
    EXPECT_EQ(getFrame->ChunksDecoded(), count);
    // Going back to 9 decodes frames 0 to 9 again, ten chunks on top of the 30.
    AVIStreamGetFrame(getFrame, 9);
    EXPECT_EQ(getFrame->ChunksDecoded(), count + 10);
}

TEST(Compressor, CodesAreFoundWithoutCaseAndUnknownOnesRefused) {
    EXPECT_EQ(mmioStringToFOURCC("msvc", MMIO_TOUPPER), MakeFourCC('M', 'S', 'V', 'C'));
    // Short names are filled with blanks to four characters and long ones are cut after four.
    // Without MMIO_TOUPPER the case is kept, so FindCompressor itself has to accept either case.
    EXPECT_EQ(mmioStringToFOURCC("ab", 0), MakeFourCC('a', 'b', ' ', ' '));
    EXPECT_EQ(mmioStringToFOURCC("mjpgxyz", 0), MakeFourCC('m', 'j', 'p', 'g'));
    for (const char* code : {"msvc", "MSVC", "Cvid", "zmbv", "hfyu", "mjpg", "MRLE", "DIB ", "cram", "rle8"}) {
        EXPECT_NE(FindCompressor(mmioStringToFOURCC(code, 0)), nullptr) << code;
    }
    // A code of zero finds a compressor as well, so it is not treated as unknown.
    EXPECT_NE(FindCompressor(0), nullptr);
    EXPECT_EQ(FindCompressor(mmioStringToFOURCC("XVID", 0)), nullptr);

    TempDir dir;
    EXPECT_EQ(WriteCompressed(dir.Path("x.avi"), "XVID", 7500, 0, Frames(1, 24, true)), AVIERR_NOCOMPRESSOR);
    // RLE8 takes 8-bit frames only.
    EXPECT_EQ(WriteCompressed(dir.Path("r.avi"), "MRLE", 7500, 0, Frames(1, 24, true)), AVIERR_BADFORMAT);
}

}  // namespace
}  // namespace suite
