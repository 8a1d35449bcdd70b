// The recompressor's save roads over AVIs and WAVs that ffmpeg writes, read
// back by ffprobe and ffmpeg; its size texts; and its refusal to save over
// the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "avi/recompressor/Recompressor.h"
#include "avi/recompressor/SizeReport.h"
#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/video/SaveOptions.h"
#include "tests/video/VideoTestSupport.h"

namespace suite {
namespace {

using namespace videotest;

// Must agree with the ffmpeg command in Sources: 2 seconds at 10 frames a second.
constexpr int kFrames = 20;

// A source of 20 frames of 64 x 48 at 10 frames a second with a 440 Hz
// sound, and a WAV of another tone, both written by ffmpeg.
struct Sources {
    // Both names are set before the commands run. EXPECT is used because the ASSERT macros return
    // from the function, which a constructor does not allow, so a failed ffmpeg run is recorded
    // and the test goes on.
    explicit Sources(const TempDir& dir) : avi(dir.Path("source.avi")), wav(dir.Path("tone.wav")) {
        int status = -1;
        RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -f lavfi -i sine=frequency=440:sample_rate=8000 "
                   "-t 2 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le -ac 1 " + Quote(avi),
                   &status);
        EXPECT_EQ(status, 0);
        RunCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=660:sample_rate=8000 -t 2 -c:a pcm_s16le -ac 1 " + Quote(wav),
                   &status);
        EXPECT_EQ(status, 0);
    }
    std::string avi, wav;
};

// Answers the road's dialogs as a user would and counts the progress calls;
// cancels at a given percentage.
class TestHost : public RecompressHost {
public:
    // Left empty, it stands for a sound dialog that the user cancelled.
    std::optional<std::string> sound;
    std::vector<std::string> targets;  // answers of the save dialog, in order
    // A negative value never cancels.
    int cancelAt = -1;
    // One entry for each time the save dialog is asked, including the asks that get no answer, so
    // its size tells how often the road asked.
    std::vector<std::string> titles;
    std::vector<bool> busy;

    std::optional<std::string> ChooseSoundFile() override { return sound; }
    // The title is recorded first, so the number of titles selects the answer: the first call
    // takes targets[0]. Once the list runs out the dialog counts as cancelled, which also ends a
    // road that keeps asking.
    std::optional<std::string> ChooseTarget(const std::string& title) override {
        titles.push_back(title);
        if (titles.size() > targets.size()) return std::nullopt;
        return targets[titles.size() - 1];
    }
    void SetBusy(bool b) override { busy.push_back(b); }
    // True asks the save to stop. With cancelAt 50 the first report of 50 percent or more does so.
    bool SaveProgress(int percent) override { return cancelAt >= 0 && percent >= cancelAt; }
};

// Member order matters: dir must exist before src writes its files there, and ui before scope
// refers to it. Destruction runs the other way round.
struct RoadFixture : ::testing::Test {
    TempDir dir;
    Sources src{dir};
    ScriptedUiServices ui;
    ScopedUi scope{ui};
    ScriptedCompressionChooser chooser;
    CompressionChooser* previous = nullptr;
    void SetUp() override {
        chooser.Handler = mmioStringToFOURCC("MSVC", 0);
        chooser.Quality = 7500;
        // The chooser is a member and goes away with the fixture, so the earlier one is kept here
        // and put back in TearDown.
        previous = SetCompressionChooser(&chooser);
    }
    void TearDown() override { SetCompressionChooser(previous); }
};

// Copies the first sound stream without re-encoding, so two results can be compared byte for byte.
// Both files must hold 16-bit PCM for that.
std::string SoundBytes(const std::string& file) {
    return RunCommand("ffmpeg -v error -i " + Quote(file) + " -map 0:a:0 -c:a copy -f s16le -");
}

// The streams of the chunks in file order: 'v' or 'a' for each packet.
std::string ChunkOrder(const std::string& file) {
    // ffprobe need not list packets in file order, so each is kept with its byte position and
    // sorted by it below.
    std::istringstream lines(RunCommand("ffprobe -v error -show_entries packet=stream_index,pos -of csv=p=0 " + Quote(file)));
    std::vector<std::pair<long long, char>> chunks;
    std::string line;
    while (std::getline(lines, line)) {
        int stream = -1;
        long long pos = -1;
        // A line without a numeric position gives fewer than two fields and is skipped. Stream 0
        // counts as video and any other stream as sound.
        if (std::sscanf(line.c_str(), "%d,%lld", &stream, &pos) == 2) chunks.push_back({pos, stream == 0 ? 'v' : 'a'});
    }
    std::sort(chunks.begin(), chunks.end());
    std::string order;
    for (const auto& c : chunks) order += c.second;
    return order;
}

TEST_F(RoadFixture, CompressWithVideo1KeepsEveryFrameAndTheSound) {
    TestHost host;
    host.targets = {dir.Path("new.avi")};
    SaveRoadResult r = RunSaveRoad(SaveRoad::Compress, src.avi, host);
    ASSERT_TRUE(r.saved) << ui.LastMessage();
    // The compression dialog is offered the video and the sound stream.
    EXPECT_EQ(chooser.LastStreamCount, 2u);
    EXPECT_EQ(host.titles, std::vector<std::string>{"Save New Compressed AVI as ..."});
    EXPECT_EQ(host.busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(ProbeStreamEntry(r.target, "codec_tag_string"), "MSVC");
    EXPECT_EQ(ProbeStreamEntry(r.target, "nb_frames"), std::to_string(kFrames));
    int status = -1;
    // Standard error is joined to the output, so an empty text means ffmpeg decoded the whole file
    // without complaint; the exit status is checked separately.
    EXPECT_EQ(RunCommand("ffmpeg -v error -i " + Quote(r.target) + " -f null - 2>&1", &status), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(SoundBytes(r.target), SoundBytes(src.avi));
}

// The sound must come from the WAV and not from the source AVI, whose tone differs, and its chunks
// must be spread among the frames rather than stored in one run.
TEST_F(RoadFixture, FullFramesWithAWaveTakeItsSamplesInterleavedEveryFiveFrames) {
    TestHost host;
    host.sound = src.wav;
    host.targets = {dir.Path("merged.avi")};
    SaveRoadResult r = RunSaveRoad(SaveRoad::MergeFullFrames, src.avi, host);
    ASSERT_TRUE(r.saved) << ui.LastMessage();
    EXPECT_EQ(chooser.Calls, 0);  // no compression dialog on this road
    EXPECT_EQ(host.titles, std::vector<std::string>{"Save New Compressed AVI As ..."});
    // Full frames, uncompressed: the prepared video block is no valid choice.
    EXPECT_EQ(ProbeStreamEntry(r.target, "codec_name"), "rawvideo");
    std::string wavSamples = RunCommand("ffmpeg -v error -i " + Quote(src.wav) + " -c:a copy -f s16le -");
    // If ffmpeg failed on both files, two empty strings would compare equal; this rules that out.
    ASSERT_FALSE(wavSamples.empty());
    EXPECT_EQ(SoundBytes(r.target), wavSamples);
    // Sound chunks stand between the frames, one after every five of them.
    std::string order = ChunkOrder(r.target);
    EXPECT_EQ(std::count(order.begin(), order.end(), 'v'), kFrames);
    // The two searches work together: the first finds five frames followed by sound, the second
    // shows that no run is longer than five.
    EXPECT_NE(order.find("vvvvva"), std::string::npos) << order;
    EXPECT_EQ(order.find("vvvvvv"), std::string::npos) << order;
}

// The donor differs from the source in size, rate and length. Its one second of sound replaces the
// source's two, yet all 20 frames of the source stay: the shorter sound does not cut the video.
TEST_F(RoadFixture, MergeTakesTheSoundOfAnotherAvi) {
    TempDir other;
    std::string donor = other.Path("donor.avi");
    int status = -1;
    RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=32x32:rate=5 -f lavfi -i sine=frequency=880:sample_rate=8000 "
               "-t 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le -ac 1 " + Quote(donor),
               &status);
    ASSERT_EQ(status, 0);
    TestHost host;
    host.sound = donor;
    host.targets = {dir.Path("merged.avi")};
    SaveRoadResult r = RunSaveRoad(SaveRoad::MergeAndCompress, src.avi, host);
    ASSERT_TRUE(r.saved) << ui.LastMessage();
    EXPECT_EQ(SoundBytes(r.target), SoundBytes(donor));
    EXPECT_EQ(ProbeStreamEntry(r.target, "nb_frames"), std::to_string(kFrames));
}

// The target exists beforehand, so a cancelled save has something to spoil. It must keep its old
// text, and no .tmp file may stay behind in its folder.
TEST_F(RoadFixture, CancelHalfWayWritesNothingAndKeepsAnOldTarget) {
    std::string target = dir.Path("old.avi");
    { std::ofstream(target) << "the old file"; }
    TestHost host;
    host.targets = {target};
    host.cancelAt = 50;
    SaveRoadResult r = RunSaveRoad(SaveRoad::Compress, src.avi, host);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.result, AVIERR_USERABORT);
    EXPECT_NE(ui.LastMessage().find("cancelled"), std::string::npos);
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "the old file");
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path()))
        EXPECT_TRUE(e.path().filename() == "old.avi" || e.path().extension() != ".tmp") << e.path();
}

// With no targets set, each save dialog that is reached counts as cancelled, so the number of
// titles shows how far the road got. SetBusy is not called in these cases, and a cancelled dialog
// gives no message.
TEST_F(RoadFixture, RoadsEndQuietlyWhenTheUserCancelsADialog) {
    struct Case {
        SaveRoad road;
        bool cancelCompression;
        bool giveSound;
        int expectedTitles;
    } cases[] = {
        {SaveRoad::Compress, true, false, 0},           // compression dialog cancelled
        {SaveRoad::MergeFullFrames, false, false, 0},   // sound dialog cancelled: nothing saved
        {SaveRoad::MergeAndCompress, false, false, 1},  // without sound it goes on; the save dialog is cancelled
    };
    for (const auto& c : cases) {
        // The chooser is shared by all cases, so the flag is set anew each time.
        chooser.Cancel = c.cancelCompression;
        TestHost host;
        if (c.giveSound) host.sound = src.wav;
        SaveRoadResult r = RunSaveRoad(c.road, src.avi, host);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(static_cast<int>(host.titles.size()), c.expectedTitles);
        EXPECT_TRUE(host.busy.empty());
    }
    EXPECT_TRUE(ui.Messages().empty());
}

// Four spellings of one file are tried: the same path, another letter case, a path through a
// subfolder, and a symbolic link. The refusal must hold for each, and the second answer then lets
// the save succeed.
TEST_F(RoadFixture, TheSourceItselfIsRefusedAndTheSaveDialogAsksAgain) {
    std::string upper = dir.Path("SOURCE.AVI");
    std::string dotted = dir.Path("./sub/../source.avi");
    // The dotted path resolves only if this folder exists.
    std::filesystem::create_directory(dir.Path("sub"));
    std::string link = dir.Path("link.avi");
    std::filesystem::create_symlink(src.avi, link);
    for (const std::string& same : {src.avi, upper, dotted, link}) {
        ui.Clear();
        TestHost host;
        host.targets = {same, dir.Path("fine.avi")};
        SaveRoadResult r = RunSaveRoad(SaveRoad::Compress, src.avi, host);
        EXPECT_TRUE(r.saved) << same;
        // Two titles prove that the dialog came back after the refusal instead of the road ending.
        EXPECT_EQ(host.titles.size(), 2u) << same;
        EXPECT_EQ(ui.LastMessage(), src.avi + " must be save to a new file.") << same;
    }
    // Another name in the same folder is not taken for the source.
    EXPECT_FALSE(SameFileName(src.avi, dir.Path("fine2.avi")));
    // Nor is the sound file that the save reads written over.
    const std::vector<std::uint8_t> wave = ReadWholeFile(src.wav);
    for (SaveRoad road : {SaveRoad::MergeAndCompress, SaveRoad::MergeFullFrames}) {
        ui.Clear();
        TestHost host;
        host.sound = src.wav;
        host.targets = {src.wav, dir.Path("fine.avi")};
        EXPECT_TRUE(RunSaveRoad(road, src.avi, host).saved);
        EXPECT_EQ(host.titles.size(), 2u);
        EXPECT_EQ(ui.LastMessage(), "The new AVI would replace its sound file " + src.wav + ": it must be saved to a new file.");
        EXPECT_TRUE(ReadWholeFile(src.wav) == wave);
    }
}

TEST_F(RoadFixture, UnreadableSourceAndSoundAreReported) {
    std::string junk = dir.Path("junk.avi");
    { std::ofstream(junk) << "not an avi"; }
    TestHost host;
    host.targets = {dir.Path("x.avi")};
    EXPECT_FALSE(RunSaveRoad(SaveRoad::Compress, junk, host).saved);
    EXPECT_EQ(ui.LastMessage(), " Unable to Open " + junk);

    // A sound file that cannot be opened: the road goes on with the video.
    host.sound = junk;
    // The same host serves again: the first call failed before its save dialog, so targets[0] is
    // still unused.
    SaveRoadResult r = RunSaveRoad(SaveRoad::MergeAndCompress, src.avi, host);
    EXPECT_TRUE(r.saved);
    // The messages were not cleared, so index 0 still holds the one about the source.
    EXPECT_EQ(ui.Messages().at(1), " Unable to Open Wave File " + junk);
    // The result has no sound stream at all; the source's own sound is not used in place of the
    // unreadable file.
    EXPECT_EQ(ProbeStreamEntry(r.target, "codec_type", "a"), "");
}

// Units step by 1000, not 1024. KB values are cut, not rounded, so 999999 gives 999KB, while MB
// values carry one decimal. A size of -1, which GetFileSize gives for a missing file, reads as 0
// without a unit.
TEST(SizeReport, SizeAndPercentTexts) {
    struct SizeCase {
        std::int64_t size;
        const char* text;
    } sizes[] = {{-1, "0"},          {0, "0Bytes"},      {999, "999Bytes"},   {1000, "1KB"},
                 {999999, "999KB"},  {1000000, "1.0MB"}, {2400000, "2.4MB"},  {5'000'000'000LL, "5000.0MB"}};
    for (const auto& c : sizes) EXPECT_EQ(SizeText(c.size), c.text) << c.size;

    // The percentage is the change relative to the old size, with the fraction cut: from 3 to 1 is
    // 2 * 100 / 3 = 66. An old size of 0 cannot be divided by, so growth from it reads as 100 and
    // 0 to 0 as equal. The last row needs 64-bit sizes.
    struct PercentCase {
        std::int64_t newSize, oldSize;
        const char* text;
    } percents[] = {
        {1200000, 2400000, " %50 smaller than "}, {3000, 2000, " %50 bigger than "}, {700, 700, " %0 equal to "},
        {1, 3, " %66 smaller than "},             {10, 0, " %100 bigger than "},  {0, 0, " %0 equal to "},
        {6'000'000'000LL, 3'000'000'000LL, " %100 bigger than "},
    };
    for (const auto& c : percents) EXPECT_EQ(PercentText(c.newSize, c.oldSize), c.text) << c.newSize << " " << c.oldSize;
}

TEST(SizeReport, ReportNamesBothFiles) {
    TempDir dir;
    std::string oldFile = dir.Path("old.avi"), newFile = dir.Path("new.avi");
    { std::ofstream(oldFile) << std::string(2400000, 'x'); }
    { std::ofstream(newFile) << std::string(1200000, 'x'); }
    // Only the file names appear, without their folder. The new size comes first, and (2400000 -
    // 1200000) * 100 / 2400000 gives the 50.
    EXPECT_EQ(SizeReportText(oldFile, newFile), "new.avi 1.2MB is now %50 smaller than old.avi 2.4MB");
    EXPECT_EQ(GetFileSize(dir.Path("none.avi")), -1);
}

}  // namespace
}  // namespace suite
