// AVISaveV: re-saving streams with compression, sound interleaved and copied
// byte for byte, progress after each frame and a stop that leaves no file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/video/AviSave.h"
#include "platform/video/GetFrame.h"
#include "platform/video/SaveOptions.h"
#include "tests/video/VideoTestSupport.h"

namespace suite {
namespace {

using namespace videotest;

// Builds a source AVI from generated frames and a WAV file, saves its streams again with AVISaveV
// and compares pictures, positions and sound through ffmpeg. Where both streams are saved, they
// are passed in the order video, sound, with the options pointer for each at the same index. The
// compression chooser is shared by the whole process: a test puts in its own and must put the
// former one back before its chooser goes out of scope.
constexpr int kW = 48, kH = 32;

// A source AVI: 24-bit frames at positions 0, 1, 3, 4, 5 and the sound of a
// WAV file made by ffmpeg.
struct Source {
    std::string avi, wav;
    std::string sound;  // the WAV's sample bytes
};

// The sound ends up in the AVI and also as raw bytes in the result, for comparing after the save.
// The AVI's handles are local and not released by hand, so they go at the return, before Open
// reads the file.
Source MakeSource(const TempDir& dir) {
    Source s;
    s.wav = dir.Path("sound.wav");
    int status = -1;
    RunCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=300:duration=0.6 -ac 1 -ar 8000 -c:a pcm_s16le " + Quote(s.wav),
               &status);
    EXPECT_EQ(status, 0);
    s.sound = RunCommand("ffmpeg -v error -i " + Quote(s.wav) + " -c:a copy -f s16le -");
    s.avi = dir.Path("source.avi");
    PAVIFILE out, wave;
    EXPECT_EQ(AVIFileOpen(out, s.avi, OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    AviStreamInfo vi;
    vi.fccType = streamtypeVIDEO;
    vi.dwScale = 1;
    vi.dwRate = 10;
    PAVISTREAM video, audio, waveAudio;
    EXPECT_EQ(AVIFileCreateStream(out, video, vi), AVIERR_OK);
    // Position 2 gets no frame, which leaves the gap the save test looks for. The picture depends
    // on the position, so a frame that lands in the wrong place shows.
    for (int pos : {0, 1, 3, 4, 5}) {
        TestDib d = MakeDib(TestPicture(kW, kH, pos), kW, kH, 24);
        AVIStreamSetFormat(video, pos, d.format.data(), static_cast<std::int32_t>(d.format.size()));
        EXPECT_EQ(AVIStreamWrite(video, pos, 1, d.bits.data(), static_cast<std::int32_t>(d.bits.size()), AVIIF_KEYFRAME,
                                 nullptr, nullptr),
                  AVIERR_OK);
    }
    EXPECT_EQ(AVIFileOpen(wave, s.wav, OF_READ, nullptr), AVIERR_OK);
    EXPECT_EQ(AVIFileGetStream(wave, waveAudio, streamtypeAUDIO, 0), AVIERR_OK);
    AviStreamInfo ai;
    AVIStreamInfo(waveAudio, ai);
    EXPECT_EQ(AVIFileCreateStream(out, audio, ai), AVIERR_OK);
    // The sound format is fetched in two calls, first its size with a null buffer and then its
    // bytes, and it is set on the new stream before the samples are written.
    std::int32_t size = 0;
    AVIStreamReadFormat(waveAudio, 0, nullptr, size);
    std::vector<std::uint8_t> format(static_cast<std::size_t>(size));
    AVIStreamReadFormat(waveAudio, 0, format.data(), size);
    AVIStreamSetFormat(audio, 0, format.data(), size);
    EXPECT_EQ(AVIStreamWrite(audio, 0, static_cast<std::int32_t>(ai.dwLength), s.sound.data(),
                             static_cast<std::int32_t>(s.sound.size()), 0, nullptr, nullptr),
              AVIERR_OK);
    return s;
}

// Keeps the file handle together with its streams for as long as they are used.
struct OpenSource {
    PAVIFILE file;
    PAVISTREAM streams[2];
};

OpenSource Open(const std::string& path) {
    OpenSource o;
    EXPECT_EQ(AVIFileOpen(o.file, path, OF_READ, nullptr), AVIERR_OK);
    EXPECT_EQ(AVIFileGetStream(o.file, o.streams[0], streamtypeVIDEO, 0), AVIERR_OK);
    EXPECT_EQ(AVIFileGetStream(o.file, o.streams[1], streamtypeAUDIO, 0), AVIERR_OK);
    return o;
}

TEST(AviSave, RecompressesFramesKeepsGapsAndCopiesSound) {
    TempDir dir;
    Source src = MakeSource(dir);
    OpenSource o = Open(src.avi);

    // The chooser picks ZMBV for the video; the sound keeps its format.
    ScriptedCompressionChooser chooser;
    chooser.Handler = mmioStringToFOURCC("ZMBV", 0);
    // Until the former chooser is back only EXPECT is used. A failing ASSERT would leave the test
    // with the shared pointer still on a local object that is gone.
    CompressionChooser* previous = SetCompressionChooser(&chooser);
    AviCompressOptions videoOptions, audioOptions;
    audioOptions.dwFlags = 0xFFFFFFF7u;
    audioOptions.dwInterleaveEvery = 2;
    AviCompressOptions* options[2] = {&videoOptions, &audioOptions};
    EXPECT_EQ(AVISaveOptions(0, ICMF_CHOOSE_PREVIEW, 2, o.streams, options), 1);
    SetCompressionChooser(previous);
    EXPECT_EQ(chooser.LastStreamCount, 2u);

    std::vector<int> percents;
    std::string target = dir.Path("saved.avi");
    // The callback returns 0 to go on. It is called for the empty position 2 as well, so positions
    // 0 to 5 give six calls for five frames.
    ASSERT_EQ(AVISaveV(target, nullptr, [&](int p) { percents.push_back(p); return 0; }, 2, o.streams, options),
              AVIERR_OK);
    EXPECT_EQ(percents.size(), 6u);  // one call for each position
    EXPECT_EQ(percents.back(), 100);

    EXPECT_EQ(ProbeStreamEntry(target, "codec_name"), "zmbv");
    std::vector<std::int64_t> pts;
    // One time unit is one frame here, so packet times are positions. 2 is missing: the gap was
    // kept and not filled with a repeated frame.
    for (const auto& p : ProbePackets(target)) pts.push_back(p.pts);
    EXPECT_EQ(pts, (std::vector<std::int64_t>{0, 1, 3, 4, 5}));
    auto decoded = DecodeBgr24(target, kW, kH);
    ASSERT_EQ(decoded.size(), 5u);
    // Index 2 of the decoded frames is position 3, because the empty position has no packet.
    EXPECT_EQ(decoded[2], Bgr24Of(MakeDib(TestPicture(kW, kH, 3), kW, kH, 24)));
    std::string sound = RunCommand("ffmpeg -v error -i " + Quote(target) + " -map 0:a -c:a copy -f s16le -");
    EXPECT_TRUE(sound == src.sound);
    // The sound is spread between the frames, not written after them.
    EXPECT_GT(ProbePackets(target, "a:0").size(), 1u);
}

TEST(AviSave, ATrueColourFrameGivesItsHeaderAloneAsTheFormat) {
    // Frames whose first pixels differ from frame to frame: those pixels are
    // no palette, so the saved stream's format is the 40-byte header and
    // the saved frames are the source's.
    TempDir dir;
    const std::string source = dir.Path("source.avi"), target = dir.Path("saved.avi");
    std::vector<TestDib> dibs;
    {
        PAVIFILE file;
        ASSERT_EQ(AVIFileOpen(file, source, OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
        AviStreamInfo vi;
        vi.fccType = streamtypeVIDEO;
        vi.dwScale = 1;
        vi.dwRate = 10;
        PAVISTREAM video;
        ASSERT_EQ(AVIFileCreateStream(file, video, vi), AVIERR_OK);
        for (int pos = 0; pos < 3; ++pos) {
            dibs.push_back(MakeDib(TestPicture(kW, kH, pos), kW, kH, 24));
            const TestDib& d = dibs.back();
            ASSERT_EQ(AVIStreamSetFormat(video, pos, d.format.data(), static_cast<std::int32_t>(d.format.size())), AVIERR_OK);
            ASSERT_EQ(AVIStreamWrite(video, pos, 1, d.bits.data(), static_cast<std::int32_t>(d.bits.size()), 0, nullptr, nullptr),
                      AVIERR_OK);
        }
        AVIStreamRelease(video);
        ASSERT_EQ(AVIFileRelease(file), AVIERR_OK);
    }
    // 1024 bytes are the room of 256 palette entries of 4 bytes. If the first two frames agreed
    // there, pixels taken for a palette would not look like a change and the test would prove
    // nothing.
    ASSERT_NE(std::vector<std::uint8_t>(dibs[0].bits.begin(), dibs[0].bits.begin() + 1024),
              std::vector<std::uint8_t>(dibs[1].bits.begin(), dibs[1].bits.begin() + 1024));
    {
        PAVIFILE file;
        ASSERT_EQ(AVIFileOpen(file, source, OF_READ, nullptr), AVIERR_OK);
        PAVISTREAM video;
        ASSERT_EQ(AVIFileGetStream(file, video, streamtypeVIDEO, 0), AVIERR_OK);
        AviCompressOptions options;
        AviCompressOptions* list[1] = {&options};
        // The options keep their defaults and there is no callback. The single stream is passed by
        // its address, as an array of one.
        ASSERT_EQ(AVISaveV(target, nullptr, nullptr, 1, &video, list), AVIERR_OK);
    }
    PAVIFILE file;
    ASSERT_EQ(AVIFileOpen(file, target, OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM video;
    ASSERT_EQ(AVIFileGetStream(file, video, streamtypeVIDEO, 0), AVIERR_OK);
    std::int32_t size = 0;
    ASSERT_EQ(AVIStreamReadFormat(video, 0, nullptr, size), AVIERR_OK);
    // A size of 1064 would mean that 1024 pixel bytes had been taken along as a palette.
    EXPECT_EQ(size, 40);
    std::vector<std::uint8_t> format(static_cast<std::size_t>(size));
    ASSERT_EQ(AVIStreamReadFormat(video, 0, format.data(), size), AVIERR_OK);
    EXPECT_EQ(format, dibs[0].format);
    auto decoded = DecodeBgr24(target, kW, kH);
    ASSERT_EQ(decoded.size(), dibs.size());
    for (std::size_t i = 0; i < dibs.size(); ++i) EXPECT_EQ(decoded[i], Bgr24Of(dibs[i])) << "frame " << i;
}

TEST(AviSave, StopFromTheCallbackLeavesNoFile) {
    TempDir dir;
    Source src = MakeSource(dir);
    OpenSource o = Open(src.avi);
    AviCompressOptions videoOptions, audioOptions;
    AviCompressOptions* options[2] = {&videoOptions, &audioOptions};
    std::string target = dir.Path("stopped.avi");
    int calls = 0;
    // Calls 1 and 2 return 0 and the third returns 1, after which no further call may come.
    EXPECT_EQ(AVISaveV(target, nullptr, [&](int) { return ++calls == 3 ? 1 : 0; }, 2, o.streams, options),
              AVIERR_USERABORT);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(std::filesystem::exists(target));
    // The two entries left are sound.wav and source.avi, so no working file stays behind under
    // another name either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), std::filesystem::directory_iterator()), 2);
    // A cancelled choice.
    ScriptedCompressionChooser chooser;
    // With this set the choice must return 0, where the accepted choice in the first test returned
    // 1.
    chooser.Cancel = true;
    CompressionChooser* previous = SetCompressionChooser(&chooser);
    EXPECT_EQ(AVISaveOptions(0, 0, 2, o.streams, options), 0);
    SetCompressionChooser(previous);
}

}  // namespace
}  // namespace suite
