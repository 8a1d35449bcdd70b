// What we write, ffmpeg reads as written: positions, empty positions as gaps,
// frame counts, palette changes and the pixels of every frame.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/video/AviFile.h"
#include "platform/video/DibFormat.h"
#include "platform/video/GetFrame.h"
#include "tests/video/VideoTestSupport.h"

namespace suite {
namespace {

using namespace videotest;

// Fills in the description for new video streams, where one position lasts 1/rate of a second. The
// tests write known frames, let go of the writing handles and then ask ffprobe and ffmpeg what the
// file holds; some also open it with our own reader. WriteFrames is the common path: for each
// frame it sets the format and writes at the frame's position, then it releases the stream before
// the file. The tests for true colour and for large headers write by hand, as they need a special
// format or a sound stream.
AviStreamInfo VideoInfo(int width, int height, std::uint32_t rate) {
    AviStreamInfo info;
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = rate;
    info.rcFrame = {0, 0, width, height};
    return info;
}

// A frame and the position it goes to. The lists used here rise but may leave gaps.
struct Written {
    std::int64_t position;
    TestDib dib;
};

// Writes frames at their positions (setting the format again before each one)
// into a new file.
void WriteFrames(const std::string& path, int width, int height, const std::vector<Written>& frames) {
    // A failing ASSERT returns from this helper only, not from the calling test, which then goes
    // on to read whatever was written.
    PAVIFILE file;
    ASSERT_EQ(AVIFileOpen(file, path, OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    PAVISTREAM stream;
    ASSERT_EQ(AVIFileCreateStream(file, stream, VideoInfo(width, height, 10)), AVIERR_OK);
    for (const auto& f : frames) {
        // The format goes before the write, so that a new palette belongs to the frame that
        // follows it. Setting an unchanged format again must be accepted too.
        ASSERT_EQ(AVIStreamSetFormat(stream, static_cast<std::int32_t>(f.position), f.dib.format.data(),
                                     static_cast<std::int32_t>(f.dib.format.size())),
                  AVIERR_OK);
        std::int32_t written = 0, bytes = 0;
        ASSERT_EQ(AVIStreamWrite(stream, static_cast<std::int32_t>(f.position), 1, f.dib.bits.data(),
                                 static_cast<std::int32_t>(f.dib.bits.size()), AVIIF_KEYFRAME, &written, &bytes),
                  AVIERR_OK);
        EXPECT_EQ(written, 1);
        EXPECT_EQ(bytes, static_cast<std::int32_t>(f.dib.bits.size()));
    }
    AVIStreamRelease(stream);
    ASSERT_EQ(AVIFileRelease(file), AVIERR_OK);
}

TEST(AviWrite, PositionsWithGapsAndPixelsOfEveryFrame) {
    TempDir dir;
    // 33 pixels of 3 bytes are 99 bytes, padded to 100, so a frame takes 100 x 17 = 1700 bytes.
    const int w = 33, h = 17;  // odd width: rows are padded
    std::vector<Written> frames;
    for (std::int64_t pos : {0, 1, 4, 5, 7}) frames.push_back({pos, MakeDib(TestPicture(w, h, static_cast<int>(pos)), w, h, 24)});
    std::string path = dir.Path("gaps.avi");
    WriteFrames(path, w, h, frames);

    auto packets = ProbePackets(path);
    ASSERT_EQ(packets.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Five packets are expected at 0, 1, 4, 5 and 7, and none for the empty positions 2, 3 and
        // 6.
        EXPECT_EQ(packets[i].pts, frames[i].position);
        EXPECT_EQ(packets[i].size, static_cast<std::int64_t>(frames[i].dib.bits.size()));
    }
    // Empty positions count towards the length: the last frame is at 7, so it is 8 although five
    // frames were written.
    EXPECT_EQ(ProbeStreamEntry(path, "nb_frames"), "8");
    auto decoded = FrameMd5(path);
    ASSERT_EQ(decoded.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(decoded[i].pts, frames[i].position);
        EXPECT_EQ(decoded[i].md5, Md5Hex(Bgr24Of(frames[i].dib))) << "frame " << i;
    }
}

TEST(AviWrite, EveryDepthDecodesToTheSamePixels) {
    TempDir dir;
    // The width needs padding at several depths: 21 bits become 4 bytes at depth 1, 84 bits become
    // 12 bytes at depth 4 and 63 bytes become 64 at depth 24. A wrong row length would shift the
    // rows after the first.
    const int w = 21, h = 9;
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        std::vector<Written> frames;
        for (int i = 0; i < 3; ++i) frames.push_back({i, MakeDib(TestPicture(w, h, i), w, h, bits)});
        std::string path = dir.Path("depth" + std::to_string(bits) + ".avi");
        WriteFrames(path, w, h, frames);
        auto decoded = DecodeBgr24(path, w, h);
        ASSERT_EQ(decoded.size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (bits == 16) {
                // 5-bit channels are widened by the decoder its own way.
                auto ours = Bgr24Of(frames[i].dib);
                // Only the upper five bits are compared. The value 17 may become 136 by a plain
                // shift or 140 with its top bits repeated below; both give 17 again when shifted
                // down by 3.
                for (std::size_t k = 0; k < ours.size(); ++k) ASSERT_EQ(ours[k] >> 3, decoded[i][k] >> 3);
            } else {
                EXPECT_EQ(decoded[i], Bgr24Of(frames[i].dib)) << "frame " << i;
            }
        }
    }
}

TEST(AviWrite, PaletteChangesReachTheRightPackets) {
    TempDir dir;
    const int w = 16, h = 8;
    // b and c differ in a single entry, so the change at position 4 is missed unless that entry is
    // compared as well.
    auto a = TestPalette(256, 1), b = TestPalette(256, 2), c = b;
    c[7] = {1, 2, 3, 0};  // one entry differs
    std::vector<Written> frames = {
        {0, MakeDib(TestPicture(w, h, 0), w, h, 8, a)},
        {1, MakeDib(TestPicture(w, h, 1), w, h, 8, a)},
        {2, MakeDib(TestPicture(w, h, 2), w, h, 8, b)},
        {4, MakeDib(TestPicture(w, h, 3), w, h, 8, c)},
    };
    std::string path = dir.Path("pal.avi");
    WriteFrames(path, w, h, frames);
    auto packets = ProbePackets(path);
    ASSERT_EQ(packets.size(), 4u);
    // Packet 1 repeats palette a and must carry no change, while packet 2 brings b and packet 3
    // brings c. Packet 3 lies at position 4, so its change also has to come after the gap and not
    // in it.
    EXPECT_FALSE(packets[1].palette);
    EXPECT_TRUE(packets[2].palette);
    EXPECT_EQ(packets[3].pts, 4);
    EXPECT_TRUE(packets[3].palette);
    auto decoded = DecodeBgr24(path, w, h);
    ASSERT_EQ(decoded.size(), 4u);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(decoded[i], Bgr24Of(frames[i].dib)) << "frame " << i;

    // Our reader gives the same frames, and an empty position the frame
    // before it.
    PAVIFILE file;
    ASSERT_EQ(AVIFileOpen(file, path, OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM stream;
    ASSERT_EQ(AVIFileGetStream(file, stream, streamtypeVIDEO, 0), AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(stream), 5);
    auto frames8 = AVIStreamGetFrameOpen(stream, nullptr);
    ASSERT_TRUE(frames8);
    for (int pos : {0, 1, 2, 3, 4}) {
        const std::uint8_t* f = AVIStreamGetFrame(frames8, pos);
        ASSERT_NE(f, nullptr);
        // The empty position 3 shows frame 2 again, still in palette b, and position 4 is the
        // fourth frame, index 3.
        std::size_t want = pos == 3 ? 2 : (pos == 4 ? 3 : static_cast<std::size_t>(pos));
        EXPECT_EQ(Bgr24Of(f, frames8->FrameSize()), Bgr24Of(frames[want].dib)) << "position " << pos;
    }
}

// The bytes of a file, to look for a chunk that must not be there.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Buffer iterators take the bytes as they are; formatted reading would skip white space.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(AviWrite, ATrueColourStreamTakesNoPaletteChange) {
    // The format set again with other bytes after the header, as a caller
    // that takes the first pixels for a palette would set it: the stream has
    // no palette, so nothing is written for it and the format stays as set
    // first.
    TempDir dir;
    const std::string path = dir.Path("true-colour.avi");
    const int w = 16, h = 8;
    std::vector<TestDib> dibs;
    for (int i = 0; i < 3; ++i) dibs.push_back(MakeDib(TestPicture(w, h, i), w, h, 24));
    std::vector<std::uint8_t> first;
    {
        PAVIFILE file;
        ASSERT_EQ(AVIFileOpen(file, path, OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
        PAVISTREAM stream;
        ASSERT_EQ(AVIFileCreateStream(file, stream, VideoInfo(w, h, 10)), AVIERR_OK);
        for (int i = 0; i < 3; ++i) {
            std::vector<std::uint8_t> format = dibs[static_cast<std::size_t>(i)].format;
            ASSERT_EQ(format.size(), 40u);
            // Appends 256 x 4 = 1024 bytes shaped like palette entries. For k = 1 the first frame
            // gets 1, 2, 3, 4 and the second 2, 3, 4, 5, so the bytes change from one call to the
            // next.
            for (int k = 0; k < 256; ++k) {
                for (int c = 0; c < 4; ++c) format.push_back(static_cast<std::uint8_t>(k * (i + 1) + c));
            }
            if (i == 0) first = format;
            SCOPED_TRACE(i);
            ASSERT_EQ(AVIStreamSetFormat(stream, i, format.data(), static_cast<std::int32_t>(format.size())), AVIERR_OK);
            const TestDib& d = dibs[static_cast<std::size_t>(i)];
            ASSERT_EQ(AVIStreamWrite(stream, i, 1, d.bits.data(), static_cast<std::int32_t>(d.bits.size()), 0, nullptr, nullptr),
                      AVIERR_OK);
        }
        AVIStreamRelease(stream);
        ASSERT_EQ(AVIFileRelease(file), AVIERR_OK);
    }
    // 00pc is the chunk id of a palette change for stream 0. Searching the raw bytes finds it even
    // where a reader would pass over it silently.
    EXPECT_EQ(FileBytes(path).find("00pc"), std::string::npos);
    for (const ProbePacket& p : ProbePackets(path)) EXPECT_FALSE(p.palette) << "packet at " << p.pts;
    PAVIFILE file;
    ASSERT_EQ(AVIFileOpen(file, path, OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM stream;
    ASSERT_EQ(AVIFileGetStream(file, stream, streamtypeVIDEO, 0), AVIERR_OK);
    AviStreamInfo info;
    ASSERT_EQ(AVIStreamInfo(stream, info), AVIERR_OK);
    EXPECT_EQ(info.dwFlags & AVISF_VIDEO_PALCHANGES, 0u);
    EXPECT_EQ(info.dwFormatChangeCount, 0u);
    // There is room for the whole format of 40 + 1024 = 1064 bytes. Asking at position 2 must
    // still give what was set at position 0.
    std::vector<std::uint8_t> format(first.size());
    std::int32_t size = static_cast<std::int32_t>(format.size());
    ASSERT_EQ(AVIStreamReadFormat(stream, 2, format.data(), size), AVIERR_OK);
    EXPECT_EQ(format, first);
    auto decoded = DecodeBgr24(path, w, h);
    ASSERT_EQ(decoded.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(decoded[i], Bgr24Of(dibs[i])) << "frame " << i;
}

TEST(AviWrite, HeadersLargerThanTheRoomKeptForThemMoveTheData) {
    TempDir dir;
    std::string path = dir.Path("bighead.avi");
    const int w = 8, h = 4;
    std::vector<std::uint8_t> sound(400);
    // The product is cut to a byte: 36 gives 252 and 37 gives 259 - 256 = 3. The changing values
    // make sound that was shifted or overwritten show in the comparison.
    for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<std::uint8_t>(i * 7);
    {
        PAVIFILE file;
        ASSERT_EQ(AVIFileOpen(file, path, OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
        PAVISTREAM video, audio;
        ASSERT_EQ(AVIFileCreateStream(file, video, VideoInfo(w, h, 5)), AVIERR_OK);
        AviStreamInfo ai;
        ai.fccType = streamtypeAUDIO;
        ai.dwScale = 1;
        ai.dwRate = 8000;
        ai.dwSampleSize = 1;
        ASSERT_EQ(AVIFileCreateStream(file, audio, ai), AVIERR_OK);
        // PCM, 8 bits mono, with 6000 bytes of extra format data.
        std::vector<std::uint8_t> wave = {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 0x70, 0x17};
        // Brings the block to 18 + 6000 = 6018 bytes, the size read back at the end. 0xAB only
        // fills the extra part.
        wave.resize(18 + 6000, 0xAB);
        ASSERT_EQ(AVIStreamSetFormat(audio, 0, wave.data(), static_cast<std::int32_t>(wave.size())), AVIERR_OK);
        for (int i = 0; i < 2; ++i) {
            TestDib d = MakeDib(TestPicture(w, h, i), w, h, 24);
            ASSERT_EQ(AVIStreamSetFormat(video, i, d.format.data(), static_cast<std::int32_t>(d.format.size())), AVIERR_OK);
            ASSERT_EQ(AVIStreamWrite(video, i, 1, d.bits.data(), static_cast<std::int32_t>(d.bits.size()), 0, nullptr, nullptr),
                      AVIERR_OK);
        }
        ASSERT_EQ(AVIStreamWrite(audio, 0, 400, sound.data(), 400, 0, nullptr, nullptr), AVIERR_OK);
        // Sound samples must fill whole samples of the stream's size.
        AviStreamInfo a2 = ai;
        a2.dwSampleSize = 2;
        PAVISTREAM audio2;
        ASSERT_EQ(AVIFileCreateStream(file, audio2, a2), AVIERR_OK);
        ASSERT_EQ(AVIStreamSetFormat(audio2, 0, wave.data(), 18), AVIERR_OK);
        // Five bytes are no multiple of the sample size 2, so the write is refused. As this second
        // sound stream is in the file too, ffmpeg is told below to take the first one.
        EXPECT_EQ(AVIStreamWrite(audio2, 0, 3, sound.data(), 5, 0, nullptr, nullptr), AVIERR_BADSIZE);
    }
    EXPECT_EQ(ProbePackets(path).size(), 2u);
    EXPECT_EQ(RunCommand("ffmpeg -v error -i " + Quote(path) + " -map 0:a:0 -c:a copy -f u8 -"),
              std::string(sound.begin(), sound.end()));
    PAVIFILE file;
    ASSERT_EQ(AVIFileOpen(file, path, OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM audio;
    ASSERT_EQ(AVIFileGetStream(file, audio, streamtypeAUDIO, 0), AVIERR_OK);
    std::int32_t size = 0;
    ASSERT_EQ(AVIStreamReadFormat(audio, 0, nullptr, size), AVIERR_OK);
    EXPECT_EQ(size, 6018);
}

}  // namespace
}  // namespace suite
