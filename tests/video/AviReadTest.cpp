// What ffmpeg writes, we read: the frames of AVIs in several codings and the
// samples of WAVE files equal what ffmpeg decodes from the same files.
#include <gtest/gtest.h>

#include "platform/video/AviFile.h"
#include "platform/video/GetFrame.h"
#include "tests/video/VideoTestSupport.h"

namespace suite {
namespace {

using namespace videotest;

// Makes small media files with ffmpeg or a script, opens them through the AVIFile calls and
// compares the result with ffmpeg's own decoding or raw copy. Video goes from file to stream to
// frame reader, while sound is read from the stream directly. The last test hands over a missing,
// a foreign and an empty file and expects the matching error.
constexpr int kW = 64, kH = 48, kFrames = 12;

// Has ffmpeg draw its test picture at 10 frames a second and code it with codecArgs. The path
// comes back even when ffmpeg fails, because EXPECT only records the failure. status starts at -1
// so that a command that never ran is not taken for a success.
std::string MakeWithFfmpeg(const TempDir& dir, const std::string& name, const std::string& codecArgs) {
    std::string path = dir.Path(name);
    int status = -1;
    RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=" + std::to_string(kW) + "x" + std::to_string(kH) +
            ":rate=10 -frames:v " + std::to_string(kFrames) + " " + codecArgs + " " + Quote(path),
        &status);
    EXPECT_EQ(status, 0) << "ffmpeg could not make " << name;
    return path;
}

// A coding to try: the file name, ffmpeg's output arguments and the least likeness in decibels
// asked of our frames against ffmpeg's.
struct Case {
    const char* name;
    const char* args;
    double minPsnr;  // 0: exact
};

TEST(AviRead, FramesOfFfmpegFilesEqualWhatFfmpegDecodes) {
    TempDir dir;
    const Case cases[] = {
        {"bgr24.avi", "-c:v rawvideo -pix_fmt bgr24", 0},
        {"pal8.avi", "-c:v rawvideo -pix_fmt pal8", 0},
        {"msvc.avi", "-c:v msvideo1", 0},
        {"cvid.avi", "-c:v cinepak", 0},
        {"mjpg.avi", "-c:v mjpeg -q:v 3", 45},
        {"zmbv.avi", "-c:v zmbv -pix_fmt bgr0 -g 5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = MakeWithFfmpeg(dir, c.name, c.args);
        auto expected = DecodeBgr24(path, kW, kH);
        // The count is settled first, since the loop below indexes expected with numbers up to 11.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(kFrames));

        PAVIFILE file;
        ASSERT_EQ(AVIFileOpen(file, path, OF_READ, nullptr), AVIERR_OK);
        PAVISTREAM stream;
        ASSERT_EQ(AVIFileGetStream(file, stream, streamtypeVIDEO, 0), AVIERR_OK);
        AviStreamInfo info;
        ASSERT_EQ(AVIStreamInfo(stream, info), AVIERR_OK);
        EXPECT_EQ(info.dwLength, static_cast<std::uint32_t>(kFrames));
        auto frames = AVIStreamGetFrameOpen(stream, nullptr);
        ASSERT_TRUE(frames);
        // In order, then backwards (each one from its key frame).
        std::vector<int> order;
        for (int i = 0; i < kFrames; ++i) order.push_back(i);
        // Gives 11, 8, 5, 2. The ZMBV file has key frames at most 5 frames apart, so going back to
        // 8 means starting from an earlier key frame instead of going on from 11.
        for (int i = kFrames - 1; i >= 0; i -= 3) order.push_back(i);
        for (int i : order) {
            const std::uint8_t* f = AVIStreamGetFrame(frames, i);
            ASSERT_NE(f, nullptr) << "frame " << i;
            auto ours = Bgr24Of(f, frames->FrameSize());
            if (c.minPsnr == 0) {
                EXPECT_EQ(ours, expected[static_cast<std::size_t>(i)]) << "frame " << i;
            } else {
                // JPEG decoders may round differently, so this file only has to come within 45 dB
                // of ffmpeg's frames.
                EXPECT_GE(Psnr(ours, expected[static_cast<std::size_t>(i)]), c.minPsnr) << "frame " << i;
            }
        }
    }
}

// A RIFF AVI followed by a RIFF AVIX (as writers lay out files above 1 GiB),
// made by tests/fixtures/make-opendml-avi.py: every frame of both parts is
// read, equal to ffmpeg's decoding, with the key-frame flags of the
// OpenDML standard indexes (every third frame after the first is none).
TEST(AviRead, OpenDmlContinuationsAndTheirIndexesAreRead) {
    TempDir dir;
    // Four frames go into the first RIFF part and six into the continuation, so frames 4 to 9 are
    // found only if the reader goes on past the first part.
    constexpr int kFirst = 4, kRest = 6, kAll = kFirst + kRest;
    const std::string path = dir.Path("odml.avi");
    int status = -1;
    RunCommand("python3 " + Quote(std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/make-opendml-avi.py") + " " + Quote(path) +
                   " " + std::to_string(kFirst) + " " + std::to_string(kRest),
               &status);
    ASSERT_EQ(status, 0);
    auto expected = DecodeBgr24(path, 8, 6);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kAll)) << "ffmpeg does not read every frame of the fixture";

    PAVIFILE file;
    ASSERT_EQ(AVIFileOpen(file, path, OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM stream;
    ASSERT_EQ(AVIFileGetStream(file, stream, streamtypeVIDEO, 0), AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(stream), kAll);
    auto frames = AVIStreamGetFrameOpen(stream, nullptr);
    ASSERT_TRUE(frames);
    for (int i = 0; i < kAll; ++i) {
        const std::uint8_t* f = AVIStreamGetFrame(frames, i);
        ASSERT_NE(f, nullptr) << "frame " << i;
        EXPECT_EQ(Bgr24Of(f, frames->FrameSize()), expected[static_cast<std::size_t>(i)]) << "frame " << i;
    }
    // The key-frame flags are read from the chunk list of the reading class, so the general stream
    // handle is cast first; the cast gives null for another class.
    auto read = std::dynamic_pointer_cast<AviReadStream>(stream);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Media().chunks.size(), static_cast<std::size_t>(kAll));
    for (int i = 0; i < kAll; ++i) {
        const bool key = (read->Media().chunks[static_cast<std::size_t>(i)].flags & AVIIF_KEYFRAME) != 0;
        // Frames 3, 6 and 9 must be without the flag. Frame 0 is a multiple of 3 too but has it.
        EXPECT_EQ(key, i == 0 || i % 3 != 0) << "frame " << i;
    }
}

// blockAlign is the bytes of one sample over all channels: 2 x 2 = 4 for s16 stereo, 1 for u8 mono
// and 6 x 3 = 18 for six channels of s24.
struct WaveCase {
    const char* name;
    const char* args;
    const char* rawFormat;
    std::uint32_t blockAlign;
};

TEST(AviRead, WaveFilesGiveTheirSamplesByteForByte) {
    TempDir dir;
    const WaveCase cases[] = {
        // ffmpeg puts a LIST INFO chunk before the data.
        {"s16.wav", "-ac 2 -ar 22050 -c:a pcm_s16le", "s16le", 4},
        {"u8.wav", "-ac 1 -ar 8000 -c:a pcm_u8", "u8", 1},
        // More than two channels: an extensible format block.
        {"s24x6.wav", "-ac 6 -ar 11025 -c:a pcm_s24le", "s24le", 18},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.Path(c.name);
        int status = -1;
        RunCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.7 " + std::string(c.args) + " " + Quote(path),
            &status);
        ASSERT_EQ(status, 0);
        std::string raw = RunCommand("ffmpeg -v error -i " + Quote(path) + " -c:a copy -f " + c.rawFormat + " -");
        ASSERT_FALSE(raw.empty());

        PAVIFILE file;
        ASSERT_EQ(AVIFileOpen(file, path, OF_READ, nullptr), AVIERR_OK);
        AviFileInfo fileInfo;
        ASSERT_EQ(AVIFileInfo(file, fileInfo), AVIERR_OK);
        EXPECT_EQ(fileInfo.dwStreams, 1u);
        PAVISTREAM video, audio;
        // The file opens although it has no video; asking for that stream gives AVIERR_NODATA.
        EXPECT_EQ(AVIFileGetStream(file, video, streamtypeVIDEO, 0), AVIERR_NODATA);
        ASSERT_EQ(AVIFileGetStream(file, audio, streamtypeAUDIO, 0), AVIERR_OK);
        AviStreamInfo info;
        ASSERT_EQ(AVIStreamInfo(audio, info), AVIERR_OK);
        EXPECT_EQ(info.dwSampleSize, c.blockAlign);
        EXPECT_EQ(static_cast<std::size_t>(info.dwLength) * c.blockAlign, raw.size());
        std::int32_t size = 0;
        ASSERT_EQ(AVIStreamReadFormat(audio, 0, nullptr, size), AVIERR_OK);
        EXPECT_GE(size, 16);
        // Read in pieces that do not fall on chunk borders.
        std::string ours;
        std::vector<std::uint8_t> buffer(1000 * c.blockAlign);
        std::int32_t pos = 0, bytes = 0, samples = 0;
        // The end may show as an error or as zero samples; without the second test a successful
        // empty read would repeat forever. pos moves by the samples delivered, not by the 1000
        // asked for, as the last piece may be shorter.
        while (AVIStreamRead(audio, pos, 1000, buffer.data(), static_cast<std::int32_t>(buffer.size()), &bytes, &samples) ==
                   AVIERR_OK &&
               samples > 0) {
            ours.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(bytes));
            pos += samples;
        }
        EXPECT_TRUE(ours == raw);
    }
}

TEST(AviRead, RefusesWhatIsNoMediaFile) {
    TempDir dir;
    PAVIFILE file;
    EXPECT_EQ(AVIFileOpen(file, dir.Path("missing.avi"), OF_READ, nullptr), AVIERR_FILEOPEN);
    EXPECT_FALSE(file);
    std::string text = dir.Path("text.avi");
    RunCommand("printf 'RIFF\\x04\\x00\\x00\\x00TEXTdata' > " + Quote(text));
    // This file can be opened and begins with RIFF but has neither an AVI nor a WAVE form, so the
    // answer is AVIERR_BADFORMAT and not AVIERR_FILEOPEN.
    EXPECT_EQ(AVIFileOpen(file, text, OF_READ, nullptr), AVIERR_BADFORMAT);
    std::string empty = dir.Path("empty.avi");
    // The shell's empty command with a redirection makes a file of zero bytes.
    RunCommand(": > " + Quote(empty));
    EXPECT_EQ(AVIFileOpen(file, empty, OF_READ, nullptr), AVIERR_BADFORMAT);
}

}  // namespace
}  // namespace suite
