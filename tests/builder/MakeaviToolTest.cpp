// avitool build and the demo job, run as a user would run them; their AVI
// read back by ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "avi/builder/Dibutil.h"
#include "tests/builder/AviTestSupport.h"
#include "tests/builder/BuilderTestSupport.h"

namespace suite {
namespace {

using namespace avitest;

// These tests start the built command line programs as child processes through the shell and judge
// them by exit status, printed text and the files they leave. Inputs are made in a scratch folder,
// either with MakeFrame and SaveBMPFile or by an earlier run of avitool itself, and every path is
// quoted before it enters a command. Exit statuses carry meaning: 2 is a wrong command line, 1 a
// job that ran into trouble, 0 full success. Where a run must be refused, the tests also check
// that no target appears or that the existing files keep their bytes.
const std::string kAvitool = std::string(SUITE_BINARY_DIR) + "/tools/avitool";
const std::string kSuitedemo = std::string(SUITE_BINARY_DIR) + "/tools/suitedemo";

// Packet start times, where a held frame shows as a gap. The unnamed namespace keeps this helper
// apart from the one of the same name in the other test program source.
std::vector<std::int64_t> Positions(const std::string& avi) {
    std::vector<std::int64_t> out;
    for (const auto& p : ProbePackets(avi)) out.push_back(p.pts);
    return out;
}

TEST(MakeaviTool, BuildTakesFlipsFromTheListFile) {
    test::ScratchDir dir;
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(SaveBMPFile(dir.File("f" + std::to_string(i) + ".bmp"), MakeFrame(32, 24, 24, i)));
    // Names relative to the list file's folder; a missing one is passed over.
    std::ofstream(dir.File("list.txt")) << "f1.bmp\t2\r\nf2.bmp\r\ngone.bmp\r\n\r\n\x1b[2Jgone.bmp\r\nf3.bmp\t3\r\n";
    const std::string avi = dir.File("out.avi");
    // Starts at a value that no check below accepts, so a status that was never filled in cannot
    // pass.
    int status = -1;
    const std::string out = CommandOutput(test::Quote(kAvitool) + " build " + test::Quote(dir.File("list.txt")) + " " +
                                              test::Quote(avi) + " --compressor msvc --fps 10 2>&1",
                                          &status);
    // A status of 1 does not mean that there is no video: the images that were found are written,
    // and the checks below read them.
    EXPECT_EQ(status, 1) << out;  // the missing image was not written
    EXPECT_NE(out.find("Can't find " + dir.File("gone.bmp") + "\n"), std::string::npos) << out;
    // A name the terminal would act on is escaped, with its line.
    EXPECT_NE(out.find("Can't find " + dir.File("\\x1b[2Jgone.bmp") + " (line 5)\n"), std::string::npos) << out;
    // Looks for the raw escape character anywhere in the output, so printing the name unescaped in
    // some other line would fail too.
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    // Images start at 0, 2 and 3, and the last one is stored again at 5, the end of its hold. The
    // two names that were not found take no time.
    EXPECT_EQ(Positions(avi), (std::vector<std::int64_t>{0, 2, 3, 5}));
    // At a constant rate ffmpeg shows every frame for its whole hold.
    const std::string crcs = CommandOutput("ffmpeg -nostdin -v error -i " + test::Quote(avi) +
                                           " -fps_mode cfr -f framecrc - | grep -v '^#' | cut -d, -f6");
    std::vector<std::string> frames;
    std::istringstream lines(crcs);
    for (std::string line; std::getline(lines, line);) frames.push_back(line);
    ASSERT_EQ(frames.size(), 6u) << crcs;
    // Positions 3, 4 and 5 belong to the third image, so the picture filled in at 4 and the one
    // stored at 5 must both equal the one at 3.
    EXPECT_EQ(frames[3], frames[4]);
    EXPECT_EQ(frames[3], frames[5]);
    EXPECT_EQ(ProbeStream(avi, "nb_frames"), "6");
    EXPECT_EQ(ProbeStream(avi, "r_frame_rate"), "10/1");

    // Flips below 1 are refused before anything is written.
    std::ofstream(dir.File("bad.txt")) << "f1.bmp\t0\n";
    const std::string refused = CommandOutput(test::Quote(kAvitool) + " build " + test::Quote(dir.File("bad.txt")) + " " +
                                                  test::Quote(dir.File("bad.avi")) + " 2>&1",
                                              &status);
    // The exact status is left open here; what counts is that the run fails, says why and creates
    // no file.
    EXPECT_NE(status, 0);
    EXPECT_NE(refused.find("flips must be a whole number of at least 1"), std::string::npos) << refused;
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.avi")));
}

// A wrong option value of build, save or recompress is named with what the
// option allows; nothing is read or written and the exit status is 2.
TEST(MakeaviTool, BadOptionValuesSayWhatIsWrongAndWhatIsAllowed) {
    test::ScratchDir dir;
    ASSERT_TRUE(SaveBMPFile(dir.File("f1.bmp"), MakeFrame(32, 24, 24, 1)));
    std::ofstream(dir.File("list.txt")) << "f1.bmp\n";
    const std::string source = dir.File("source.avi");
    ASSERT_EQ(test::Run(test::Quote(kAvitool) + " build " + test::Quote(dir.File("list.txt")) + " " +
                        test::Quote(source) + " > /dev/null"),
              0);
    // Kept to prove after all the rows that save and recompress left their input alone.
    const std::vector<std::uint8_t> sourceBytes = test::ReadFileBytes(source);
    struct Case {
        const char* command;
        const char* args;
        const char* said;
    };
    // Kept apart from the table because several messages end in this list. A row whose text ends
    // in a space has it added before the comparison, and the help texts are searched for the same
    // words.
    const std::string compressors = "DIB, MRLE, MSVC, CVID, ZMBV, HFYU or MJPG (any letter case)";
    // Arguments go to the shell as written, so the single quotes around ' 5' protect the space and
    // are not part of the value. The rows try values just outside a range, such as 10001 for a
    // limit of 10000, text that is no number, options without their value, unknown options and
    // combinations that do not go together.
    const Case cases[] = {
        {"build", "--bits 7", "--bits \"7\": 1, 4, 8, 16, 24 or 32"},
        {"build", "--fps 0", "--fps \"0\": a whole number from 1 to 1000"},
        {"build", "--fps ' 5'", "--fps \" 5\": a whole number from 1 to 1000"},
        {"build", "--fps '5 '", "--fps \"5 \": a whole number from 1 to 1000"},
        {"build", "--flips 0", "--flips \"0\": a whole number from 1 to 2147483647"},
        {"build", "--quality 20000", "--quality \"20000\": a whole number from 0 to 10000"},
        {"build", "--size 0x10", "--size \"0x10\": WxH, each from 1 to 16384"},
        {"build", "--keyframes maybe", "--keyframes \"maybe\": on or off"},
        {"build", "--effect sepia", "--effect \"sepia\": negative, random, scale, maximum, adjust or two-colours"},
        {"build", "--colour 12345G", "--colour \"12345G\": six hexadecimal digits RRGGBB"},
        {"build", "--effect scale", "--effect scale needs --colour RRGGBB"},
        {"build", "--fps", "--fps needs a value: a whole number from 1 to 1000"},
        {"build", "--speed 3", "unknown option --speed"},
        {"save", "-q abc", "-q \"abc\": a whole number from 0 to 10000"},
        {"save", "-q 20000", "-q \"20000\": a whole number from 0 to 10000"},
        {"save", "-q -5", "-q \"-5\": a whole number from 0 to 10000"},
        {"save", "-k abc", "-k \"abc\": a whole number from 1 to 2147483647"},
        {"save", "-k 0", "-k \"0\": a whole number from 1 to 2147483647"},
        {"save", "-k -3", "-k \"-3\": a whole number from 1 to 2147483647"},
        {"save", "-c xyz", "-c \"xyz\": a compressor: "},
        {"save", "-s", "-s needs a value: a WAV or AVI file"},
        {"save", "-x 1", "unknown option -x"},
        {"recompress", "--quality abc", "--quality \"abc\": a whole number from 0 to 10000"},
        {"recompress", "--quality 10001", "--quality \"10001\": a whole number from 0 to 10000"},
        {"recompress", "--compressor xyz", "--compressor \"xyz\": a compressor: "},
        {"recompress", "--compressor", "--compressor needs a value: a compressor: "},
        {"recompress", "--uncompressed", "--uncompressed needs --sound FILE"},
        {"recompress", "--sound s.wav --uncompressed --compressor mrle",
         "--uncompressed writes the frames with no compressor: it takes no --compressor or --quality"},
        {"recompress", "--speed 3", "unknown option --speed"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        // A target of its own, so that a row which writes one fails alone.
        const std::string avi = dir.File("out" + std::to_string(++row) + ".avi");
        const std::string command = c.command;
        // build reads a list of images while the other two commands read a video; both exist and
        // are valid, so the option is the sole thing wrong with the command.
        const std::string input = command == "build" ? dir.File("list.txt") : source;
        int status = -1;
        const std::string out = CommandOutput(test::Quote(kAvitool) + " " + command + " " + test::Quote(input) + " " +
                                                  test::Quote(avi) + " " + c.args + " 2>&1",
                                              &status);
        EXPECT_EQ(status, 2) << out;
        std::string said = "avitool " + command + ": " + c.said;
        if (said.back() == ' ') said += compressors;
        // The whole output is compared, standard error included, so one mistake must give exactly
        // one message and the hint, with nothing printed before or after.
        EXPECT_EQ(out, said + "\n(avitool " + command + " -h lists the options)\n");
        // Options have to be checked before the target is opened; even an empty file left there
        // would fail the row.
        EXPECT_FALSE(std::filesystem::exists(avi));
    }
    EXPECT_TRUE(test::ReadFileBytes(source) == sourceBytes);
    // The lists of options say what each allows.
    for (const char* command : {"build", "save", "recompress"}) {
        SCOPED_TRACE(command);
        int status = -1;
        const std::string help = CommandOutput(test::Quote(kAvitool) + " " + command + " -h 2>&1", &status);
        // Asking for help ends with 2 as well, the same status as a wrong command line, so scripts
        // cannot tell the two apart by status.
        EXPECT_EQ(status, 2);
        EXPECT_NE(help.find("usage: avitool " + std::string(command)), std::string::npos) << help;
        // The first letter is enough to tell build from the other two commands. Its help is
        // checked for the usage line alone, as the list of compressors is expected word for word
        // just from save and recompress.
        if (command[0] != 'b') {
            EXPECT_NE(help.find(compressors), std::string::npos) << help;
        }
    }
}

// avitool save names the target it cannot write and the system's reason; a
// target that is the source or the sound file of the save is refused too,
// under any of its names. Nothing is written and every file keeps its bytes.
TEST(MakeaviTool, SaveNamesATargetItCannotWriteWithTheReason) {
    test::ScratchDir dir;
    ASSERT_TRUE(SaveBMPFile(dir.File("f1.bmp"), MakeFrame(32, 24, 24, 1)));
    std::ofstream(dir.File("list.txt")) << "f1.bmp\n";
    const std::string source = dir.File("source.avi"), sound = dir.File("sound.wav");
    ASSERT_EQ(test::Run(test::Quote(kAvitool) + " build " + test::Quote(dir.File("list.txt")) + " " +
                        test::Quote(source) + " > /dev/null"),
              0);
    ASSERT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i sine=duration=1 -ac 1 -ar 8000 -c:a pcm_s16le " + test::Quote(sound)),
              0);
    // A second name for the same file. Comparing path texts would not notice it, so the command
    // has to compare the files themselves.
    std::filesystem::create_hard_link(source, dir.File("hard-link.avi"));
    const std::string readOnly = dir.File("rotarget.avi");
    std::ofstream(readOnly) << "the old file";
    // The owner may still read the file, which the byte comparison needs, but not write it. The
    // row holds for an ordinary user; root is not bound by these permissions and would be able to
    // open the file.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    // Used twice: as a target that is a folder, and as a step in folder.avi/../source.avi, a path
    // that resolves only while the folder exists.
    std::filesystem::create_directories(dir.File("folder.avi"));
    struct Case {
        std::string target;
        std::string reason;
        std::string args;
    };
    // Each reason is matched word for word. Some come from the system and some from avitool, which
    // names the file that would be overwritten by its given path, whichever alias the target used.
    // The sound file row needs its -s option, for without it the WAV would have no part in the
    // save.
    const Case cases[] = {
        {readOnly, "Permission denied", ""},
        {dir.File("folder.avi"), "it is a folder", ""},
        {dir.File("nowhere/new.avi"), "No such file or directory", ""},
        {source, "it is the source of the save, " + source, ""},
        {dir.File("folder.avi/../source.avi"), "it is the source of the save, " + source, ""},
        {dir.File("hard-link.avi"), "it is the source of the save, " + source, ""},
        {sound, "it is the sound file of the save, " + sound, "-s " + test::Quote(sound)},
    };
    // Reads the files afresh at each call, so the copy taken before the loop can be compared with
    // one taken after it. The hard link needs no entry, since it shares its bytes with the source.
    const auto bytes = [&] {
        std::vector<std::vector<std::uint8_t>> all;
        for (const std::string& file : {source, sound, readOnly}) all.push_back(test::ReadFileBytes(file));
        return all;
    };
    const auto before = bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        int status = -1;
        const std::string out = CommandOutput(test::Quote(kAvitool) + " save " + test::Quote(source) + " " +
                                                  test::Quote(c.target) + " " + c.args + " 2>&1",
                                              &status);
        EXPECT_EQ(status, 1) << out;
        // The target is repeated as the user typed it, not in a resolved form, and the message has
        // to be the entire output.
        EXPECT_EQ(out, "avitool: File Open Error. " + c.target + ": " + c.reason + "\n");
    }
    EXPECT_TRUE(bytes() == before);
    // Looks for hidden files that a refused save might have left beside its target. The iterator
    // does not report the "." and ".." entries, so any name with a leading dot is a leftover.
    // Subfolders are not searched.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_NE(e.path().filename().string()[0], '.') << "left " << e.path();
    }
}

TEST(MakeaviTool, DemoJobMakesMapFramesSoundAndVideo) {
    test::ScratchDir dir;
    int status = -1;
    // Both XDG folders are moved into the scratch folder, so the demo neither reads the settings
    // of the person running the tests nor writes into them.
    const std::string out = CommandOutput("XDG_CONFIG_HOME=" + test::Quote(dir.File("config")) + " XDG_DATA_HOME=" +
                                              test::Quote(dir.File("data")) + " " + test::Quote(kSuitedemo) + " " +
                                              test::Quote(dir.File("demo")) + " 2>&1",
                                          &status);
    // Ends the test at once on failure, with the program's output in the report, because all later
    // checks read files the demo should have made.
    ASSERT_EQ(status, 0) << out;
    const std::string avi = dir.File("demo/demo.avi");
    EXPECT_NE(out.find(avi), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir.File("demo/demo.lem")));
    EXPECT_EQ(ProbeStream(avi, "nb_frames"), "13");
    EXPECT_EQ(ProbeStream(avi, "width") + "x" + ProbeStream(avi, "height"), "320x240");
    // The video's first frame is the first view within JPEG's loss, and
    // much further from the fourth: the orbit moves.
    const BgrImage first = test::DecodeWithImageMagick(dir.File("demo/frames/f001.bmp"));
    const BgrImage fourth = test::DecodeWithImageMagick(dir.File("demo/frames/f004.bmp"));
    ASSERT_EQ(test::Run("ffmpeg -v error -y -i " + test::Quote(avi) + " -frames:v 1 " + test::Quote(dir.File("v0.ppm"))), 0);
    const BgrImage video = test::ReadPpm(dir.File("v0.ppm"));
    // Mean difference per colour byte. Pictures of unequal size, or empty ones, give 255, the
    // largest mean that byte values allow, so a video frame that failed to decode cannot pass as
    // close to the first view.
    auto meanDifference = [](const BgrImage& a, const BgrImage& b) {
        if (a.bgr.size() != b.bgr.size() || a.bgr.empty()) return 255.0;
        double sum = 0;
        for (std::size_t i = 0; i < a.bgr.size(); ++i) sum += std::abs(a.bgr[i] - b.bgr[i]);
        return sum / static_cast<double>(a.bgr.size());
    };
    // JPEG changes pixels slightly, so the pictures are compared by distance and not for equality.
    EXPECT_LT(meanDifference(video, first), 3.0);
    // The bound grows with the measured loss: if the first view is 2.0 away from the video, the
    // fourth has to be more than 6.0 away. This rules out a video whose frames all look alike.
    EXPECT_GT(meanDifference(video, fourth), 3 * meanDifference(video, first));
    // The sound track is the tune's samples.
    const std::string fromAvi = dir.File("avi.raw"), fromWave = dir.File("wav.raw");
    // As raw samples the two sound tracks can be compared byte for byte, which requires that the
    // tune went into the video with no loss and no padding.
    ASSERT_EQ(test::Run("ffmpeg -v error -y -i " + test::Quote(avi) + " -map 0:a -f s16le " + test::Quote(fromAvi)), 0);
    ASSERT_EQ(test::Run("ffmpeg -v error -y -i " + test::Quote(dir.File("demo/tune.wav")) + " -f s16le " +
                        test::Quote(fromWave)),
              0);
    EXPECT_TRUE(test::ReadFileBytes(fromAvi) == test::ReadFileBytes(fromWave));
}

}  // namespace
}  // namespace suite
