// Sources that end early and sound whose blocks do not divide its data: an
// AVI that ffmpeg wrote, cut inside a frame, inside a sound chunk and between
// chunks, is recompressed to the frames and sound it holds whole; MP3 frames
// in a WAV are copied byte for byte; a read failure names the source; and
// the messages give the system's reason when a file cannot be opened or
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "avi/recompressor/Recompressor.h"
#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/video/SaveOptions.h"
#include "tests/FifoGuard.h"
#include "tests/video/VideoTestSupport.h"
#include "tests/video/WaveData.h"

namespace suite {
namespace {

using namespace videotest;
namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A chunk as ffprobe places it: where its data starts (after the 8-byte
// chunk header) and its size.
struct Chunk {
    int stream = 0;
    std::int64_t pos = 0;
    std::int64_t size = 0;
    std::int64_t End() const { return pos + size; }
};

std::vector<Chunk> ProbeChunks(const std::string& file) {
    std::istringstream lines(RunCommand("ffprobe -v error -show_entries packet=stream_index,pos,size -of csv=p=0 " + Quote(file)));
    std::vector<Chunk> chunks;
    Chunk c;
    char comma = 0;
    while (lines >> c.stream >> comma >> c.size >> comma >> c.pos) chunks.push_back(c);
    return chunks;
}

// Answers the save dialog with one name.
class OneTarget : public RecompressHost {
public:
    explicit OneTarget(std::string target, std::optional<std::string> sound = std::nullopt)
        : target_(std::move(target)), sound_(std::move(sound)) {}
    std::optional<std::string> ChooseSoundFile() override { return sound_; }
    std::optional<std::string> ChooseTarget(const std::string&) override { return target_; }
    void SetBusy(bool) override {}
    bool SaveProgress(int) override { return false; }

private:
    std::string target_;
    std::optional<std::string> sound_;
};

struct CutFixture : ::testing::Test {
    TempDir dir;
    ScriptedUiServices ui;
    ScopedUi scope{ui};
    ScriptedCompressionChooser chooser;
    CompressionChooser* previous = nullptr;
    void SetUp() override {
        // Uncompressed frames, so the pixels can be compared exactly.
        chooser.Handler = mmioStringToFOURCC("DIB ", 0);
        previous = SetCompressionChooser(&chooser);
    }
    void TearDown() override { SetCompressionChooser(previous); }
};

TEST_F(CutFixture, ACutSourceGivesItsWholeFramesAndTheSoundItHolds) {
    const std::string source = dir.Path("whole.avi");
    int status = -1;
    RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=frequency=440:sample_rate=8000 "
               "-t 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le -ac 1 " + Quote(source),
               &status);
    ASSERT_EQ(status, 0);
    const std::vector<Chunk> chunks = ProbeChunks(source);
    std::vector<Chunk> video, sound;
    for (const Chunk& c : chunks) (c.stream == 0 ? video : sound).push_back(c);
    ASSERT_GE(video.size(), 6u);
    ASSERT_GE(sound.size(), 4u);
    const std::string bytes = ReadAll(source);
    const std::vector<DecodedFrame> sourceFrames = FrameMd5(source);
    const std::string sourceSound = RunCommand("ffmpeg -v error -i " + Quote(source) + " -map 0:a -c:a copy -f s16le -");

    struct Cut {
        const char* where;
        std::int64_t at;
    };
    const Cut cuts[] = {
        // No whole frame: nothing is saved (an AVI without video).
        {"inside the first frame", video[0].pos + video[0].size / 2},
        {"inside the second frame", video[1].pos + video[1].size / 2},
        {"inside a frame", video[4].pos + video[4].size / 2},
        {"inside a sound chunk, mid-sample", sound[3].pos + sound[3].size / 2 + 1},
        {"between chunks", video[5].pos - 8},
        {"inside a chunk header", video[5].pos - 4},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.where);
        const std::string cutFile = dir.Path("cut.avi"), target = dir.Path("saved.avi");
        WriteAll(cutFile, bytes.substr(0, static_cast<std::size_t>(cut.at)));
        std::size_t frames = 0;
        for (const Chunk& c : video) frames += c.End() <= cut.at;
        std::int64_t soundBytes = 0;
        for (const Chunk& c : sound) soundBytes += std::clamp<std::int64_t>(cut.at - c.pos, 0, c.size) / 2 * 2;

        ui.Clear();
        fs::remove(target);
        OneTarget host(target);
        const SaveRoadResult r = RunSaveRoad(SaveRoad::Compress, cutFile, host);
        EXPECT_TRUE(ReadAll(cutFile) == bytes.substr(0, static_cast<std::size_t>(cut.at))) << "the source was changed";
        if (frames == 0) {
            EXPECT_FALSE(r.saved);
            EXPECT_EQ(ui.Messages(),
                      std::vector<std::string>{cutFile + " ended early: it holds no whole frame, so nothing was saved."});
            EXPECT_FALSE(fs::exists(target));
            continue;
        }
        ASSERT_TRUE(r.saved) << ui.LastMessage();
        EXPECT_EQ(RunCommand("ffmpeg -v error -i " + Quote(target) + " -f null - 2>&1"), "");
        const std::vector<DecodedFrame> saved = FrameMd5(target);
        ASSERT_EQ(saved.size(), frames);
        for (std::size_t i = 0; i < frames; ++i) EXPECT_EQ(saved[i].md5, sourceFrames[i].md5) << i;
        const std::string savedSound = RunCommand("ffmpeg -v error -i " + Quote(target) + " -map 0:a -c:a copy -f s16le -");
        EXPECT_EQ(savedSound.size(), static_cast<std::size_t>(soundBytes));
        EXPECT_TRUE(savedSound == sourceSound.substr(0, savedSound.size()));
        EXPECT_EQ(ui.LastMessage(), cutFile + " ended early: the " + std::to_string(frames) +
                                        (frames == 1 ? " whole frame" : " whole frames") +
                                        " and the sound it holds were saved.");
    }

    // A source without sound, cut inside its first frame, gives no AVI
    // either (not one without any stream); one cut inside its second frame
    // gives its one frame.
    const std::string silent = dir.Path("silent.avi");
    RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=32x24:rate=10 -t 1 -c:v rawvideo -pix_fmt bgr24 " +
                   Quote(silent),
               &status);
    ASSERT_EQ(status, 0);
    const std::vector<Chunk> silentFrames = ProbeChunks(silent);
    ASSERT_GE(silentFrames.size(), 2u);
    const std::string silentBytes = ReadAll(silent);
    for (std::size_t whole : {0u, 1u}) {
        SCOPED_TRACE(whole);
        const std::string cutFile = dir.Path("silent-cut.avi"), target = dir.Path("silent-saved.avi");
        const Chunk& frame = silentFrames[whole];
        WriteAll(cutFile, silentBytes.substr(0, static_cast<std::size_t>(frame.pos + frame.size / 2)));
        ui.Clear();
        OneTarget host(target);
        EXPECT_EQ(RunSaveRoad(SaveRoad::Compress, cutFile, host).saved, whole == 1);
        EXPECT_EQ(ui.LastMessage(), whole == 0 ? cutFile + " ended early: it holds no whole frame, so nothing was saved."
                                               : cutFile + " ended early: the 1 whole frame it holds was saved.");
        EXPECT_EQ(fs::exists(target), whole == 1);
        if (whole == 1) {
            EXPECT_EQ(FrameMd5(target).size(), 1u);
        }
        fs::remove(target);
    }

    // The whole file saves without that message.
    ui.Clear();
    OneTarget host(dir.Path("whole-saved.avi"));
    ASSERT_TRUE(RunSaveRoad(SaveRoad::Compress, source, host).saved);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

// MP3 of a constant bit rate is counted in bytes; MP3 of a variable bit rate
// (-q:a) is written a frame a chunk, each at its own
// time, by both roads that take a sound file. ffmpeg reads every result
// without a word, and the sound keeps every byte.
TEST_F(CutFixture, Mp3FramesInAWaveAreCopiedByteForByte) {
    const std::string source = dir.Path("clip.avi");
    int status = -1;
    RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=32x24:rate=25 -t 3 -c:v rawvideo -pix_fmt bgr24 " + Quote(source),
               &status);
    ASSERT_EQ(status, 0);
    struct Case {
        const char* sampleRate;
        const char* encode;
        bool variable;
    };
    // MP3 at 22050 Hz in blocks of 576 bytes that do not divide the data;
    // without a bit rate ffmpeg leaves the WAV's byte rate 0.
    const Case cases[] = {
        {"22050", "-ac 1", false},
        {"22050", "-ac 1 -b:a 32k", false},
        {"22050", "-ac 1 -b:a 64k", false},
        {"22050", "-ac 1 -q:a 6", true},
        {"44100", "-ac 2 -q:a 2", true},
        {"11025", "-ac 1 -q:a 8", true},  // MPEG-2.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sampleRate) + " Hz " + c.encode);
        const std::string wav = dir.Path("mp3.wav");
        RunCommand(std::string("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=3:sample_rate=") + c.sampleRate +
                       " -c:a libmp3lame " + c.encode + " -f wav " + Quote(wav),
                   &status);
        ASSERT_EQ(status, 0) << "ffmpeg needs its MP3 encoder (libmp3lame)";
        const std::string data = WaveData(wav);
        ASSERT_NE(data.size() % 576, 0u) << data.size();
        for (SaveRoad road : {SaveRoad::MergeFullFrames, SaveRoad::MergeAndCompress}) {
            SCOPED_TRACE(static_cast<int>(road));
            const std::string target = dir.Path("merged.avi");
            ui.Clear();
            OneTarget host(target, wav);
            ASSERT_TRUE(RunSaveRoad(road, source, host).saved) << ui.LastMessage();
            EXPECT_EQ(RunCommand("ffmpeg -v error -i " + Quote(target) + " -f null - 2>&1"), "");
            const std::string saved = RunCommand("ffmpeg -v quiet -i " + Quote(target) + " -map 0:a -c:a copy -f data -");
            EXPECT_EQ(saved.size(), data.size());
            EXPECT_TRUE(saved == data);
            EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
            // A chunk a frame (sample size 0) only for a variable bit rate;
            // bytes (sample size 1, as the format's block size) otherwise.
            PAVIFILE file;
            PAVISTREAM sound;
            ASSERT_EQ(AVIFileOpen(file, target, OF_READ, nullptr), AVIERR_OK);
            ASSERT_EQ(AVIFileGetStream(file, sound, streamtypeAUDIO, 0), AVIERR_OK);
            AviStreamInfo info;
            AVIStreamInfo(sound, info);
            EXPECT_EQ(info.dwSampleSize, c.variable ? 0u : 1u);
            if (c.variable) {
                EXPECT_EQ(std::to_string(info.dwRate) + "/" + std::to_string(info.dwScale),
                          std::string(c.sampleRate) + (c.sampleRate[0] == '4' ? "/1152" : "/576"));
            }
        }
    }
}

// Cuts the source short once it is open, when the save dialog is answered.
class ShrinkingSource : public OneTarget {
public:
    ShrinkingSource(std::string source, std::string target) : OneTarget(std::move(target)), source_(std::move(source)) {}
    std::optional<std::string> ChooseTarget(const std::string& title) override {
        fs::resize_file(source_, fs::file_size(source_) / 2);
        return OneTarget::ChooseTarget(title);
    }

private:
    std::string source_;
};

TEST_F(CutFixture, AReadFailureNamesTheSourceNotTheTarget) {
    const std::string source = dir.Path("clip.avi"), target = dir.Path("out.avi");
    int status = -1;
    RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=32x24:rate=10 -t 1 -c:v rawvideo -pix_fmt bgr24 " + Quote(source),
               &status);
    ASSERT_EQ(status, 0);
    ShrinkingSource host(source, target);
    EXPECT_FALSE(RunSaveRoad(SaveRoad::Compress, source, host).saved);
    EXPECT_EQ(ui.LastMessage(), "Unable to read " + source + ": File Read Error\n" + target + " was not written.");
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(CutFixture, MessagesGiveTheSystemsReason) {
    const std::string folder = dir.Path("folder.avi");
    fs::create_directory(folder);
    TRecompressor avi;
    EXPECT_FALSE(avi.OpenSourceAVI(folder));
    EXPECT_EQ(ui.LastMessage(), " Unable to Open " + folder + " (Is a directory)");
    EXPECT_FALSE(avi.OpenSourceAVI(dir.Path("missing.avi")));
    EXPECT_EQ(ui.LastMessage(), " Unable to Open " + dir.Path("missing.avi") + " (No such file or directory)");
    {
        const test::FifoGuard fifo(dir.Path("fifo.avi"));
        EXPECT_FALSE(avi.OpenSourceAVI(fifo.Path()));
        EXPECT_EQ(ui.LastMessage(), " Unable to Open " + fifo.Path() + " (Is a FIFO)");
    }

    const std::string source = dir.Path("clip.avi");
    int status = -1;
    RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=32x24:rate=10 -t 0.5 -c:v rawvideo -pix_fmt bgr24 " + Quote(source),
               &status);
    ASSERT_EQ(status, 0);
    // Cut inside its headers: nothing of it can be read.
    const std::string headersCut = dir.Path("headers-cut.avi");
    WriteAll(headersCut, ReadAll(source).substr(0, 100));
    EXPECT_FALSE(avi.OpenSourceAVI(headersCut));
    EXPECT_EQ(ui.LastMessage(), " Unable to Open " + headersCut + " (the file ends inside its headers)");
    ASSERT_TRUE(avi.OpenSourceAVI(source));
    EXPECT_FALSE(avi.OpenSoundFile(dir.Path("missing.wav")));
    EXPECT_EQ(ui.LastMessage(), " Unable to Open Wave File " + dir.Path("missing.wav") + " (No such file or directory)");
    avi.ReleaseAVI();

    // Targets that cannot be written: a missing folder, a folder, a file
    // where a folder should be.
    { std::ofstream(dir.Path("plain")) << "x"; }
    const struct {
        std::string target, reason;
    } rows[] = {
        {dir.Path("no-such-folder/out.avi"), "No such file or directory"},
        {folder, "Is a directory"},
        {dir.Path("plain/out.avi"), "Not a directory"},
    };
    for (const auto& row : rows) {
        ui.Clear();
        OneTarget host(row.target);
        EXPECT_FALSE(RunSaveRoad(SaveRoad::Compress, source, host).saved);
        EXPECT_EQ(ui.LastMessage(), "Unable to save " + row.target + ": File Open Error. (" + row.reason + ")");
    }
}

}  // namespace
}  // namespace suite
