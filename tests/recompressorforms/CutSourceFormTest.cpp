// The recompressor's window saving a source that ends early: the frames it
// holds are saved and the window says that the source ended early.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "avi/recompressor/forms/Unit1.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/video/SaveOptions.h"
#include "tests/ScratchFolder.h"
#include "tests/video/VideoTestSupport.h"

namespace suite {
namespace {

using namespace videotest;
namespace fs = std::filesystem;

// Cuts AVI and WAV files short and saves from them through the window, then checks what reached
// the disk, what ffmpeg reads back and the exact wording of the message. Both tests make a whole
// file with ffmpeg and shorten it by bytes, so its header still promises the full length. The
// scripted services stand in for the file dialogs, so their answers must be given before the
// click, in the order the dialogs come.
TEST(CutSourceForm, SavingACutSourceSaysItEndedEarly) {
    TempDir dir;
    const std::string config = dir.Path("config");
    fs::create_directory(config);
    const test::ScopedEnv configHome("XDG_CONFIG_HOME", config);
    ScriptedUiServices ui;
    ScopedUi scope{ui};
    ScriptedCompressionChooser chooser;
    chooser.Handler = mmioStringToFOURCC("MSVC", 0);
    // The chooser installed here is a local, so the previous one is kept and put back in the last
    // line.
    CompressionChooser* previous = SetCompressionChooser(&chooser);

    // Three seconds of 64 x 48 frames with sound, cut in the middle of the
    // file (inside a frame).
    const std::string whole = dir.Path("whole.avi.tmp");
    // Starts at a failing value, so a status that is never written cannot pass for success.
    int status = -1;
    // The container has to be named with -f avi, because ffmpeg would otherwise take it from the
    // file name, and .tmp names none.
    RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -f lavfi -i sine=frequency=440:sample_rate=8000 "
               "-t 3 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le -ac 1 -f avi " + Quote(whole),
               &status);
    ASSERT_EQ(status, 0);
    const std::string cut = dir.Path("cut.avi");
    fs::copy_file(whole, cut);
    // A raw frame takes 64 * 3 * 48 = 9216 bytes and its tenth of a second of sound 1600, so half
    // of the 30 frames' file ends near frame 15. That is why 11 to 15 frames are accepted below.
    fs::resize_file(cut, fs::file_size(whole) / 2 + 1);

    {
        TForm1 form;
        form.ShowDirectory(QString::fromStdString(dir.Path("")));
        ASSERT_TRUE(form.SelectSource("cut.avi"));
        const std::string target = dir.Path("saved.avi");
        ui.AnswerFile(target);
        form.ABitbtn1Click();
        ASSERT_TRUE(fs::exists(target)) << ui.LastMessage();
        // At this log level ffmpeg prints errors only, so empty output means the saved file
        // decoded to its end without one.
        EXPECT_EQ(RunCommand("ffmpeg -v error -i " + Quote(target) + " -f null - 2>&1"), "");
        const std::size_t frames = FrameMd5(target).size();
        EXPECT_GT(frames, 10u);
        EXPECT_LT(frames, 16u);
        EXPECT_EQ(ui.LastMessage(),
                  cut + " ended early: the " + std::to_string(frames) + " whole frames and the sound it holds were saved.");

        // Cut inside its first frame, it holds no whole frame: nothing is
        // saved, and the window says so.
        const std::string first = RunCommand("ffprobe -v error -select_streams v -read_intervals %+#1 -show_entries "
                                             "packet=pos,size -of csv=p=0 " + Quote(whole));
        const std::size_t comma = first.find(',');
        ASSERT_NE(comma, std::string::npos) << first;
        // ffprobe prints size before pos, whatever order was asked for, so the number after the
        // comma is the offset. A packet of 9216 bytes at offset 5000 would give 5000 + 4608 =
        // 9608, the middle of the frame.
        const std::uintmax_t inside = std::stoull(first.substr(comma + 1)) + std::stoull(first.substr(0, comma)) / 2;
        fs::resize_file(cut, inside);
        // Counting the files catches anything the refused save leaves behind, under whatever name.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path(""))) ++files;
        // Drops the first save's messages, so the whole list can be compared. No file answer is
        // given this time, as the save must stop before it asks for a target.
        ui.Clear();
        form.ABitbtn1Click();
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{cut + " ended early: it holds no whole frame, so nothing was saved."});
        EXPECT_TRUE(ui.Problems().empty()) << "no dialog was asked";
        std::size_t after = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path(""))) ++after;
        EXPECT_EQ(after, files);
    }
    SetCompressionChooser(previous);
}

TEST(CutSourceForm, ASoundFileCutShortIsSavedAsFarAsItGoesAndSaidWithHowMuch) {
    TempDir dir;
    const std::string config = dir.Path("config");
    fs::create_directory(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ScriptedUiServices ui;
    ScopedUi scope{ui};
    int status = -1;
    RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 2 -c:v rawvideo -pix_fmt bgr24 " +
                   Quote(dir.Path("src.avi")),
               &status);
    ASSERT_EQ(status, 0);
    // Two seconds of sound whose data is cut after 0.68 s; the header still
    // promises two.
    const std::string wav = dir.Path("tune.wav.tmp");
    RunCommand("ffmpeg -v error -y -f lavfi -i sine=duration=2:sample_rate=8000 -ac 1 -c:a pcm_s16le -f wav " + Quote(wav),
               &status);
    ASSERT_EQ(status, 0);
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    const std::string cut = dir.Path("tune.wav");
    // Keeps the 8 bytes of chunk tag and size, then 10880 bytes of sound: 5440 samples of 2 bytes,
    // and 5440 / 8000 = 0.68 s.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, data + 8 + 10880);

    TForm1 form;
    form.ShowDirectory(QString::fromStdString(dir.Path("")));
    ASSERT_TRUE(form.SelectSource("src.avi"));
    const std::string target = dir.Path("saved.avi");
    // The handler asks for the sound file first and for the target second.
    ui.AnswerFile(cut);
    ui.AnswerFile(target);
    form.ABitbtn3Click();
    ASSERT_TRUE(fs::exists(target)) << ui.LastMessage();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{cut + " ended early: it holds 0.68 s of the 2.00 s of sound its "
                                                            "header promises; the 0.68 s it holds were saved."});
    // 0.68 s of 16-bit sound at 8000 Hz, as ffmpeg decodes it.
    EXPECT_EQ(RunCommand("ffmpeg -v error -i " + Quote(target) + " -map 0:a -f s16le - | wc -c"), "10880\n");
    EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace
}  // namespace suite
