// What `avitool build` leaves and says when images, the disk or the
// compressor fail it: a complete AVI of what was written (read back by
// ffprobe and ffmpeg), the old target when nothing new could be made, no
// temporary file in sight, and an exit status that tells which.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "avi/builder/Dibutil.h"
#include "tests/builder/AviTestSupport.h"
#include "tests/builder/BuilderTestSupport.h"
#include "tests/video/WaveData.h"

namespace suite {
namespace {

using namespace avitest;
namespace fs = std::filesystem;

const std::string kAvitool = std::string(SUITE_BINARY_DIR) + "/tools/avitool";
const std::string kOldTarget = "the old target";

struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs avitool build on the list file list.txt of the folder as it is;
// prefix runs before it in the same shell (limits, traps).
ToolRun BuildFromListFile(const test::ScratchDir& dir, const std::string& target, const std::string& args,
                          const std::string& prefix = "") {
    ToolRun run;
    run.output = CommandOutput("sh -c " +
                                   test::Quote(prefix + test::Quote(kAvitool) + " build " +
                                               test::Quote(dir.File("list.txt")) + " " + test::Quote(target) + " " +
                                               args) +
                                   " 2>&1",
                               &run.status);
    return run;
}

// The same on a list file written first.
ToolRun Build(const test::ScratchDir& dir, const std::string& list, const std::string& target, const std::string& args,
              const std::string& prefix = "") {
    std::ofstream(dir.File("list.txt"), std::ios::binary) << list;
    return BuildFromListFile(dir, target, args, prefix);
}

// Every file of the folder, hidden ones too, with its bytes.
std::map<std::string, std::string> FilesAndBytes(const test::ScratchDir& dir);

// Files of the folder whose names do not start with a dot.
std::vector<std::string> VisibleFiles(const test::ScratchDir& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        const std::string name = e.path().filename().string();
        if (name[0] != '.') out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> FilesAndBytes(const test::ScratchDir& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        out[e.path().filename().string()] = e.is_regular_file() ? FileText(e.path().string()) : "(not a file)";
    }
    return out;
}

// What ffmpeg says when it decodes every stream of the file (nothing for a
// sound file).
std::string FfmpegComplaints(const std::string& file) {
    return CommandOutput("ffmpeg -nostdin -v error -i " + test::Quote(file) + " -f null - 2>&1");
}

std::string Frames(const std::string& avi) {
    return CommandOutput("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                         "-of default=nw=1:nk=1 " + test::Quote(avi));
}

void SaveFrames(const test::ScratchDir& dir, int count, int width = 32, int height = 24) {
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(SaveBMPFile(dir.File("f" + std::to_string(i) + ".bmp"), MakeFrame(width, height, 24, i)));
    }
}

// The build's inputs, and the old target when no new AVI was made, keep
// every byte; a target that is one of the inputs (the list file, an image,
// the sound file, under its own name or another) is refused before anything
// is read or written. "DIR/" in a text stands for the folder.
TEST(BuildOutcome, ExitStatusTellsWhetherEveryImageWasWrittenAndTheOldTargetStaysWhenNoneWas) {
    struct Case {
        const char* what;
        std::string list;
        std::string args;
        int status;
        std::vector<std::string> said;
        const char* frames;  // read back by ffprobe; "" when the old target stays
        std::string target = "out.avi";
    };
    const std::string truncatedBmp = "cut.bmp", truncatedTga = "cut.tga", brokenJpeg = "broken.jpg";
    const std::vector<Case> cases = {
        {"all written", "f1.bmp\nf2.bmp\t2\nf3.bmp\n", "", 0, {}, "3\n"},
        {"missing file", "f1.bmp\ngone.bmp\nf3.bmp\n", "", 1, {"Can't find", "1 image or hold was not written"}, "2\n"},
        {"truncated BMP", "f1.bmp\ncut.bmp\nf3.bmp\n", "", 1, {"Unable to load", "not written as asked"}, "2\n"},
        {"truncated Targa", "f1.bmp\ncut.tga\nf3.bmp\n", "", 1, {"Unable to load"}, "2\n"},
        // The images the abort kept out count too: the JPEG file and f3.
        {"JPEG library error", "f1.bmp\nf2.bmp\nbroken.jpg\nf3.bmp\n", "", 1,
         {"JPEG library error ended the build", "2 images or holds were not written as asked"}, "2\n"},
        {"another size without conforming", "f1.bmp\nbig.bmp\nf3.bmp\n", "--no-conform", 1,
         {"Error writing image #1", "not written as asked"}, "2\n"},
        {"hold past the length limit", "f1.bmp\nf2.bmp\t2147483647\nf3.bmp\n", "", 1,
         {"length limit", "1 image or hold was not written"}, "1\n"},
        // A compressor that cannot take the frames says why, as a save does.
        {"Video 1 refuses 321 x 241", "f1.bmp\n", "--size 321x241 --compressor msvc", 2,
         {"avitool: Unable to Set the Video Stream Format\nBadFormat (Microsoft Video 1 needs a width and a height "
          "that are multiples of 4, not 321 x 241)\navitool: Initialization failed.\navitool: no AVI was built"},
         ""},
        {"Video 1 refuses 66 x 50", "f1.bmp\n", "--size 66x50 --compressor MSVC", 2,
         {"BadFormat (Microsoft Video 1 needs a width and a height that are multiples of 4, not 66 x 50)"}, ""},
        {"Cinepak refuses 322 x 240", "f1.bmp\n", "--size 322x240 --compressor cvid", 2,
         {"BadFormat (Cinepak needs a width and a height that are multiples of 4, not 322 x 240)", "no AVI was built"},
         ""},
        {"HuffYUV refuses an odd width", "f1.bmp\n", "--size 321x240 --compressor hfyu", 2,
         {"BadFormat (HuffYUV needs an even width, not 321 x 240)", "no AVI was built"}, ""},
        {"RLE8 at 24 bits", "f1.bmp\n", "--bits 24 --compressor MRLE", 2,
         {"Unable to Set the Video Stream Format\nBadFormat (Microsoft RLE needs pictures of 8 bits a pixel (256 "
          "colours), not 24 bits)",
          "no AVI was built"},
         ""},
        {"RLE8 at 16 bits", "f1.bmp\n", "--bits 16 --compressor MRLE", 2,
         {"BadFormat (Microsoft RLE needs pictures of 8 bits a pixel (256 colours), not 16 bits)"}, ""},
        {"RLE8 of 4-bit frames as they are", "four.bmp\n", "--no-conform --compressor mrle", 2,
         {"BadFormat (Microsoft RLE needs pictures of 8 bits a pixel (256 colours), not 4 bits)"}, ""},
        {"RLE8 at 8 bits", "f1.bmp\nf2.bmp\n", "--bits 8 --compressor mrle", 0, {}, "2\n"},
        {"no image loads", "cut.bmp\n", "", 2, {"Unable to load the first image", "no AVI was built"}, ""},
        {"the target is the list file", "f1.bmp\nf2.bmp\n", "", 2,
         {"avitool: Unable To Open DIR/list.txt\nit is the list file of the build, DIR/list.txt\n"
          "avitool: Initialization failed.\navitool: no AVI was built"},
         "", "list.txt"},
        {"the target is an image of the list", "f1.bmp\nf2.bmp\nf3.bmp\n", "", 2,
         {"avitool: Unable To Open DIR/f2.bmp\nit is image 2 of the build, DIR/f2.bmp\n", "no AVI was built"}, "",
         "f2.bmp"},
        {"the target is an image under another name", "f1.bmp\nf2.bmp\nf3.bmp\n", "", 2,
         {"Unable To Open DIR/link-to-f3.avi\nit is image 3 of the build, DIR/f3.bmp\n", "no AVI was built"}, "",
         "link-to-f3.avi"},
        {"the target is the sound file", "f1.bmp\nf2.bmp\n", "--sound DIR/sound.wav", 2,
         {"Unable To Open DIR/sound.wav\nit is the sound file of the build, DIR/sound.wav\n", "no AVI was built"}, "",
         "sound.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDir dir;
        SaveFrames(dir, 3);
        ASSERT_TRUE(SaveBMPFile(dir.File("big.bmp"), MakeFrame(48, 24, 24, 5)));
        ASSERT_TRUE(SaveBMPFile(dir.File("four.bmp"), MakeFrame(32, 24, 4, 6)));
        std::string bmp = FileText(dir.File("f2.bmp"));
        std::ofstream(dir.File(truncatedBmp), std::ios::binary) << bmp.substr(0, bmp.size() / 2);
        ASSERT_EQ(test::Run(test::ImageMagick() + " " + test::Quote(dir.File("f2.bmp")) + " " +
                            test::Quote(dir.File("f.tga"))),
                  0);
        std::string tga = FileText(dir.File("f.tga"));
        std::ofstream(dir.File(truncatedTga), std::ios::binary) << tga.substr(0, tga.size() - 100);
        // A JPEG start marker followed by a frame header the library refuses.
        std::ofstream(dir.File(brokenJpeg), std::ios::binary)
            << std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x00\x00\x00\x01\x01\x11\x00", 15);
        ASSERT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i sine=duration=1 -ac 1 -ar 8000 -c:a pcm_s16le " +
                            test::Quote(dir.File("sound.wav"))),
                  0);
        fs::create_symlink("f3.bmp", dir.File("link-to-f3.avi"));
        const auto inDir = [&](std::string text) {
            for (std::size_t at; (at = text.find("DIR/")) != std::string::npos;) text.replace(at, 4, dir.File(""));
            return text;
        };
        const std::string target = dir.File(c.target);
        if (c.target == "out.avi") std::ofstream(target, std::ios::binary) << kOldTarget;
        std::ofstream(dir.File("list.txt"), std::ios::binary) << c.list;
        const std::map<std::string, std::string> before = FilesAndBytes(dir);

        // The private temporary folder (JPEG conversions) is made below
        // TMPDIR and must be gone when the tool ends, however the build did.
        const std::string temporary = (dir.Path().parent_path() / (dir.Path().filename().string() + "-tmp")).string();
        fs::create_directories(temporary);
        const ToolRun run = BuildFromListFile(dir, target, inDir(c.args), "TMPDIR=" + test::Quote(temporary) + " ");
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_TRUE(fs::is_empty(temporary));
        fs::remove_all(temporary);
        for (const std::string& text : c.said) {
            EXPECT_NE(run.output.find(inDir(text)), std::string::npos) << inDir(text) << "\n" << run.output;
        }
        // Nothing but a new AVI in the target's place: every input, and the
        // old target when no AVI was made, holds its bytes.
        std::map<std::string, std::string> after = FilesAndBytes(dir);
        if (c.frames[0] == '\0') {
            EXPECT_EQ(FileText(target), c.target == "out.avi" ? kOldTarget : before.at(c.target));
        } else {
            EXPECT_EQ(Frames(target), c.frames);
            EXPECT_EQ(FfmpegComplaints(target), "");
            after[c.target] = before.at(c.target);
        }
        EXPECT_TRUE(after == before);
        for (const auto& [name, bytes] : after) {
            EXPECT_TRUE(before.count(name)) << "left " << name;
        }
        EXPECT_TRUE(fs::is_empty(dir.Path()) || std::none_of(fs::directory_iterator(dir.Path()), fs::directory_iterator(),
                                                              [](const fs::directory_entry& e) {
                                                                  return e.path().extension() == ".tmp";
                                                              }));
    }
}

TEST(BuildOutcome, HelpNamesTheExitStatuses) {
    int status = -1;
    const std::string help = CommandOutput(test::Quote(kAvitool) + " build -h 2>&1", &status);
    EXPECT_EQ(status, 2);
    for (const char* text : {"exit status", "0  the AVI holds every image", "1  the AVI was made", "2  no AVI was made",
                             "--keyframes on|off"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
}

// Every frame a key frame by default; with --keyframes off the coder places
// them (Video 1 and Cinepak are asked for key frames through their interval,
// so each frame is coded once).
TEST(BuildOutcome, KeyFramesOnAndOff) {
    for (const char* compressor : {"msvc", "cvid"}) {
        SCOPED_TRACE(compressor);
        test::ScratchDir dir;
        SaveFrames(dir, 3);
        std::string list;
        for (int i = 0; i < 20; ++i) list += "f" + std::to_string(i % 3 + 1) + ".bmp\n";
        for (const char* setting : {"on", "off"}) {
            SCOPED_TRACE(setting);
            const std::string target = dir.File(std::string(setting) + ".avi");
            const ToolRun run = Build(dir, list, target, std::string("--compressor ") + compressor + " --keyframes " + setting);
            EXPECT_EQ(run.status, 0) << run.output;
            std::size_t keys = 0;
            const std::vector<Packet> packets = ProbePackets(target);
            for (const Packet& p : packets) keys += p.key;
            EXPECT_EQ(packets.size(), 20u);
            if (setting[1] == 'n') {
                EXPECT_EQ(keys, 20u);
            } else {
                EXPECT_LT(keys, 20u);
            }
        }
    }
}

// The file size limit of the shell stands in for a full disk: writes past it
// fail as a full disk's do.
TEST(BuildOutcome, AFullDiskLeavesACompleteAviOfWhatWasWrittenAndAFailure) {
    struct Case {
        const char* what;
        int limitBlocks;  // of 512 bytes
        bool sound;
        const char* said;
    };
    // 20 frames of 64 x 48 at 24 bits are 9,216 bytes each: about 190 KB.
    for (const Case& c : {Case{"frames past the limit", 200, false, "Error writing image #"},
                          Case{"the sound past the limit", 420, true, "Error Writing Audio to AVI File."}}) {
        SCOPED_TRACE(c.what);
        test::ScratchDir dir;
        SaveFrames(dir, 20, 64, 48);
        std::string list;
        for (int i = 1; i <= 20; ++i) list += "f" + std::to_string(i) + ".bmp\n";
        const std::string wave = dir.File("sound.wav");
        ASSERT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i sine=duration=1 -ac 1 -ar 22050 -c:a pcm_s16le " +
                            test::Quote(wave)),
                  0);
        const std::string target = dir.File("out.avi");
        const ToolRun run = Build(dir, list, target, c.sound ? "--sound " + test::Quote(wave) : "",
                                  "trap '' XFSZ; ulimit -f " + std::to_string(c.limitBlocks) + "; ");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Error writing " + target), std::string::npos) << run.output;
        const std::string frames = Frames(target);
        ASSERT_FALSE(frames.empty());
        const int count = std::stoi(frames);
        EXPECT_GT(count, 5);
        if (c.sound) {
            EXPECT_EQ(count, 20);
        } else {
            EXPECT_LT(count, 20);
        }
        EXPECT_EQ(FfmpegComplaints(target), "");
    }
}

// Starts avitool build on the folder's list and kills it once the temporary
// file beside the target holds at least the given bytes: the build is
// stopped first, so the kill is known to land while that file is there.
// True when it did; false when the build ended first.
bool KillBuildOnceTheTemporaryHolds(const test::ScratchDir& dir, const std::string& target, std::uintmax_t bytes) {
    const std::string list = dir.File("list.txt");
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execl(kAvitool.c_str(), kAvitool.c_str(), "build", list.c_str(), target.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return false;
    }
    const std::string prefix = "." + fs::path(target).filename().string() + "." + std::to_string(child) + ".";
    const auto temporary = [&]() -> fs::path {
        for (const auto& e : fs::directory_iterator(dir.Path())) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp") return e.path();
        }
        return {};
    };
    // However busy the machine, a minute is plenty for this build.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool landed = false;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        std::error_code error;
        const fs::path file = temporary();
        if (!file.empty() && fs::file_size(file, error) >= bytes && !error) {
            ::kill(child, SIGSTOP);
            landed = fs::exists(file);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "no temporary file of " << bytes << " bytes within a minute";
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return landed;
}

// A build killed while it writes leaves the old target as it was and no
// temporary file in sight; one that ended first leaves the new AVI.
TEST(BuildOutcome, AKilledBuildLeavesTheOldTarget) {
    test::ScratchDir dir;
    SaveFrames(dir, 4, 320, 240);
    std::string list;
    for (int i = 0; i < 60; ++i) list += "f" + std::to_string(i % 4 + 1) + ".bmp\n";
    const std::string target = dir.File("out.avi");
    // A whole build first: how large the new AVI is, and that it replaces
    // the target.
    std::ofstream(target, std::ios::binary) << kOldTarget;
    ASSERT_EQ(Build(dir, list, target, "").status, 0);
    EXPECT_EQ(Frames(target), "60\n");
    const std::uintmax_t size = fs::file_size(target);
    const std::vector<std::string> visible = VisibleFiles(dir);
    int landed = 0;
    for (double share : {0.0, 0.1, 0.3, 0.5, 0.7, 0.9}) {
        SCOPED_TRACE(share);
        std::ofstream(target, std::ios::binary | std::ios::trunc) << kOldTarget;
        if (KillBuildOnceTheTemporaryHolds(dir, target, static_cast<std::uintmax_t>(share * size))) {
            ++landed;
            EXPECT_EQ(FileText(target), kOldTarget);
        } else {
            EXPECT_EQ(Frames(target), "60\n") << "the build ended, but not with the whole new AVI";
        }
        EXPECT_EQ(VisibleFiles(dir), visible);
    }
    std::cout << landed << " of 6 kills came while the temporary file was there\n";
    EXPECT_GT(landed, 0) << "no kill came during the write";
}

// Run-length-coded BMPs as first and as later frames: every frame of the
// AVI shows what ImageMagick reads from its file.
TEST(BuildOutcome, RunLengthCodedFramesAreWrittenAsPlainRows) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* bits;
    };
    const std::vector<Case> cases = {
        {"RLE8 first", {"im-rle8.bmp", "im-bmp3-8.bmp", "im-rle8.bmp"}, "8"},
        {"RLE8 later", {"im-bmp3-8.bmp", "im-rle8.bmp", "im-bmp3-8.bmp"}, "8"},
        {"RLE4 first", {"rle4.bmp", "plain4.bmp", "rle4.bmp"}, "4"},
        {"RLE4 later", {"plain4.bmp", "rle4.bmp", "plain4.bmp"}, "4"},
    };
    auto path = [](const test::ScratchDir& dir, const std::string& name) {
        return name == "plain4.bmp" ? dir.File(name) : test::Fixture(name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDir dir;
        // A plain 4-bit frame of the RLE4 fixture's size, with its own palette.
        ASSERT_TRUE(SaveBMPFile(dir.File("plain4.bmp"), MakeFrame(8, 4, 4, 3, 2)));
        std::string list;
        for (const auto& f : c.files) list += path(dir, f) + "\n";
        const std::string target = dir.File("out.avi");
        const ToolRun run = Build(dir, list, target, std::string("--palettes --bits ") + c.bits);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(FfmpegComplaints(target), "");
        ASSERT_EQ(test::Run("ffmpeg -nostdin -v error -i " + test::Quote(target) + " -fps_mode passthrough -f image2 -c:v ppm " +
                            test::Quote(dir.File("v%d.ppm"))),
                  0);
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            SCOPED_TRACE(i);
            const BgrImage expected = test::DecodeWithImageMagick(path(dir, c.files[i]));
            const BgrImage got = test::ReadPpm(dir.File("v" + std::to_string(i + 1) + ".ppm"));
            EXPECT_EQ(got.width, expected.width);
            EXPECT_TRUE(got.bgr == expected.bgr);
        }
    }
}

// An 8-bit frame whose palette holds the given number of entries.
TDIBRecord PaletteFrame(int width, int height, int entries, int seed) {
    const std::int64_t stride = RowBytes(width, 8);
    TDIBRecord dib;
    dib.Allocate(40 + 4 * entries, static_cast<std::int32_t>(stride * height));
    BitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = 8;
    h.biSizeImage = static_cast<std::uint32_t>(stride * height);
    h.biClrUsed = static_cast<std::uint32_t>(entries);
    dib.SetHeader(h);
    for (int i = 0; i < entries; ++i) {
        dib.SetPaletteEntry(static_cast<std::uint32_t>(i),
                            {static_cast<std::uint8_t>(i * 5 + seed * 29), static_cast<std::uint8_t>(200 - i / 2 + seed),
                             static_cast<std::uint8_t>(i * 3 + seed * 53), 0});
    }
    for (std::int32_t i = 0; i < dib.BitsSize(); ++i) {
        dib.Bits()[i] = static_cast<std::uint8_t>((i * 7 + seed) % entries);
    }
    return dib;
}

// Frames whose palettes hold 2, 16, 80 and 256 entries, each size followed by
// each other: every frame of the AVI shows the colours ImageMagick reads from
// its file.
TEST(BuildOutcome, PaletteChangesBetweenPalettesOfEverySize) {
    test::ScratchDir dir;
    const std::vector<int> sizes = {2, 16, 80, 256, 2, 80, 16, 256, 80, 2, 256, 16, 2};
    std::string list;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = dir.File("p" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(SaveBMPFile(name, PaletteFrame(16, 8, sizes[i], static_cast<int>(i) + 1)));
        list += name + "\n";
    }
    const std::string target = dir.File("out.avi");
    const ToolRun run = Build(dir, list, target, "--bits 8 --palettes");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Unable to add new palette"), std::string::npos) << run.output;
    EXPECT_EQ(FfmpegComplaints(target), "");
    ASSERT_EQ(test::Run("ffmpeg -nostdin -v error -i " + test::Quote(target) + " -fps_mode passthrough -f image2 -c:v ppm " +
                        test::Quote(dir.File("v%d.ppm"))),
              0);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(i);
        const BgrImage expected = test::DecodeWithImageMagick(dir.File("p" + std::to_string(i) + ".bmp"));
        const BgrImage got = test::ReadPpm(dir.File("v" + std::to_string(i + 1) + ".ppm"));
        EXPECT_TRUE(got.bgr == expected.bgr);
    }
}

// With a sound track the file is interleaved, so ffmpeg reads it in order
// and shows the palette changes as it does without sound; the sound is the
// wave's samples.
TEST(BuildOutcome, PaletteChangesShowTheSameWithASoundTrack) {
    test::ScratchDir dir;
    std::string list;
    for (int i = 0; i < 30; ++i) {
        const std::string name = dir.File("p" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(SaveBMPFile(name, PaletteFrame(16, 8, 256, i + 1)));
        list += name + "\n";
    }
    const std::string wave = dir.File("sound.wav");
    ASSERT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i sine=duration=3 -ac 1 -ar 22050 -c:a pcm_s16le " + test::Quote(wave)), 0);
    auto videoCrcs = [](const std::string& avi) {
        return CommandOutput("ffmpeg -nostdin -v error -i " + test::Quote(avi) +
                             " -map 0:v -fps_mode passthrough -f framecrc - | grep -v '^#' | cut -d, -f6");
    };
    const std::string silent = dir.File("silent.avi"), sound = dir.File("sound.avi");
    ASSERT_EQ(Build(dir, list, silent, "--bits 8 --palettes --fps 10").status, 0);
    const ToolRun run = Build(dir, list, sound, "--bits 8 --palettes --fps 10 --sound " + test::Quote(wave));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string expected = videoCrcs(silent);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 30);
    EXPECT_EQ(videoCrcs(sound), expected);
    EXPECT_EQ(FfmpegComplaints(sound), "");
    // Sound chunks lie between the video chunks.
    const std::string order = CommandOutput("ffprobe -v error -show_entries packet=stream_index -of csv=p=0 " +
                                            test::Quote(sound) + " | cut -d, -f1 | grep . | uniq | tr -d '\n'");
    EXPECT_EQ(order.substr(0, 5), "10101") << order;
    ASSERT_EQ(test::Run("ffmpeg -v error -y -i " + test::Quote(sound) + " -map 0:a -f s16le " + test::Quote(dir.File("a.raw")) +
                        " && ffmpeg -v error -y -i " + test::Quote(wave) + " -f s16le " + test::Quote(dir.File("w.raw"))),
              0);
    EXPECT_TRUE(test::ReadFileBytes(dir.File("a.raw")) == test::ReadFileBytes(dir.File("w.raw")));
}

// MP3 sound of a variable bit rate goes into the AVI as AVI files carry
// variable-rate MPEG sound: a chunk a frame, with scale and rate that make a
// chunk last one frame, so ffmpeg reads every frame at its own time; MP3 of
// a constant rate is counted in bytes at its rate of bytes a second. Either
// way the sound keeps every byte.
TEST(BuildOutcome, Mp3SoundOfAVariableBitRateKeepsItsTimesAndItsBytes) {
    struct Case {
        const char* sampleRate;
        const char* encode;
        const char* rate;  // of the AVI's sound stream, as avitool info gives it
        const char* sampleSize;
    };
    const Case cases[] = {
        {"22050", "-ac 1 -q:a 6", "22050/576", "0"},
        {"44100", "-ac 2 -q:a 2", "44100/1152", "0"},
        {"11025", "-ac 1 -q:a 8", "11025/576", "0"},  // MPEG-2.5
        {"22050", "-ac 1 -b:a 32k", "4000/1", "1"},  // a constant bit rate
    };
    test::ScratchDir dir;
    SaveFrames(dir, 3);
    std::string list;
    for (int i = 0; i < 12; ++i) list += "f" + std::to_string(i % 3 + 1) + ".bmp\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sampleRate) + " Hz " + c.encode);
        const std::string wave = dir.File("sound.wav"), target = dir.File("out.avi");
        ASSERT_EQ(test::Run(std::string("ffmpeg -v error -y -f lavfi -i sine=frequency=330:duration=6:sample_rate=") +
                            c.sampleRate + " -c:a libmp3lame " + c.encode + " -f wav " + test::Quote(wave)),
                  0)
            << "ffmpeg needs its MP3 encoder (libmp3lame)";
        const ToolRun run = Build(dir, list, target, "--fps 2 --sound " + test::Quote(wave));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(FfmpegComplaints(target), "");
        const std::string sound =
            CommandOutput("ffmpeg -nostdin -v quiet -i " + test::Quote(target) + " -map 0:a -c:a copy -f data -");
        const std::string data = videotest::WaveData(wave);
        EXPECT_GT(data.size(), 1000u);
        EXPECT_EQ(sound.size(), data.size());
        EXPECT_TRUE(sound == data);
        const std::string info = CommandOutput(test::Quote(kAvitool) + " info " + test::Quote(target));
        EXPECT_NE(info.find(std::string("auds, handler \"????\", rate ") + c.rate + ", start 0, length "),
                  std::string::npos)
            << info;
        EXPECT_NE(info.find(std::string("sample size ") + c.sampleSize + ", name Audio Stream"), std::string::npos) << info;
    }
}

// A WAV of constant-rate MP3 cut short: build, save and recompress say the
// seconds of the bytes it holds and of the bytes its header promises, and
// the AVI's sound stream is as long as the bytes there are; ffprobe reads
// the same times from the cut WAV and from the AVI.
TEST(BuildOutcome, CutConstantRateMp3CountsTheBytesThatAreThere) {
    test::ScratchDir dir;
    SaveFrames(dir, 3);
    const std::string whole = dir.File("whole.wav"), cut = dir.File("cut.wav");
    // 64 kbit/s at 22050 Hz: 8000 bytes a second in blocks of 576 bytes.
    ASSERT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=4.9:sample_rate=22050 -ac 1 "
                        "-c:a libmp3lame -b:a 64k -f wav " + test::Quote(whole)),
              0)
        << "ffmpeg needs its MP3 encoder (libmp3lame)";
    const std::string wav = FileText(whole);
    const std::size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    const std::size_t promised = videotest::WaveData(whole).size(), present = 20997;
    std::ofstream(cut, std::ios::binary) << wav.substr(0, data + 8 + present);
    const auto seconds = [](std::size_t bytes) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(bytes) / 8000);
        return std::string(text);
    };
    EXPECT_EQ(seconds(present), "2.62 s");
    const std::string said = "cut.wav ended early: it holds " + seconds(present) + " of the " + seconds(promised) +
                             " of sound its header promises; the " + seconds(present) + " it holds were ";
    const std::string probed = CommandOutput("ffprobe -v error -show_entries stream=duration -of csv=p=0 " + test::Quote(cut));
    ASSERT_FALSE(probed.empty());

    const std::string built = dir.File("built.avi"), saved = dir.File("saved.avi"), again = dir.File("again.avi");
    const ToolRun build = Build(dir, "f1.bmp\nf2.bmp\nf3.bmp\n", built, "--fps 1 --sound " + test::Quote(cut));
    EXPECT_NE(build.output.find(said + "used."), std::string::npos) << build.output;
    const std::string silent = dir.File("silent.avi");
    ASSERT_EQ(Build(dir, "f1.bmp\nf2.bmp\nf3.bmp\n", silent, "--fps 1").status, 0);
    ToolRun save, recompress;
    save.output = CommandOutput(test::Quote(kAvitool) + " save " + test::Quote(silent) + " " + test::Quote(saved) +
                                    " -s " + test::Quote(cut) + " 2>&1",
                                &save.status);
    EXPECT_NE(save.output.find(said + "saved."), std::string::npos) << save.output;
    recompress.output = CommandOutput(test::Quote(kAvitool) + " recompress " + test::Quote(silent) + " " +
                                          test::Quote(again) + " --sound " + test::Quote(cut) + " 2>&1",
                                      &recompress.status);
    EXPECT_NE(recompress.output.find(said + "saved."), std::string::npos) << recompress.output;
    for (const std::string& avi : {built, saved, again}) {
        SCOPED_TRACE(avi);
        const std::string info = CommandOutput(test::Quote(kAvitool) + " info " + test::Quote(avi));
        EXPECT_NE(info.find("rate 8000/1, start 0, length " + std::to_string(present) + ", sample size 1"),
                  std::string::npos)
            << info;
        EXPECT_EQ(FfmpegComplaints(avi), "");
        EXPECT_EQ(CommandOutput("ffmpeg -nostdin -v quiet -i " + test::Quote(avi) + " -map 0:a -c:a copy -f data -"),
                  wav.substr(data + 8, present));
        // ffprobe's length and time base of the AVI's sound give the cut
        // WAV's duration.
        const std::string stream = CommandOutput("ffprobe -v error -select_streams a -show_entries "
                                                 "stream=nb_frames,time_base -of csv=p=0 " + test::Quote(avi));
        EXPECT_EQ(stream, "1/8000," + std::to_string(present) + "\n");
        EXPECT_NEAR(std::stod(probed), static_cast<double>(present) / 8000, 0.0005);
    }
}

// JPEG frames under the default decoding options (Quantize, 256 colours,
// fast integer DCT): a film of more than 8 bits a pixel holds the JPEGs'
// own colours, as djpeg decodes them with the same DCT; an 8-bit film holds
// them reduced to a palette, as djpeg reduces them with the options' one-pass
// ordered dither.
TEST(BuildOutcome, JpegFramesKeepTheirColoursAboveEightBitsAndAre8BitAsTheOptionsSay) {
    test::ScratchDir dir;
    ASSERT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i testsrc2=size=64x48:rate=1 -frames:v 2 -q:v 3 " +
                        test::Quote(dir.File("f%d.jpg"))),
              0);
    // The frames as djpeg decodes them, as RGB bytes one after the other.
    const auto oracle = [&](const std::string& options) {
        std::string rgb;
        for (const char* frame : {"f1", "f2"}) {
            const std::string ppm = dir.File(std::string(frame) + ".ppm");
            EXPECT_EQ(test::Run("djpeg " + options + " -outfile " + test::Quote(ppm) + " " +
                                test::Quote(dir.File(std::string(frame) + ".jpg"))),
                      0);
            rgb += CommandOutput("ffmpeg -nostdin -v error -i " + test::Quote(ppm) + " -f rawvideo -pix_fmt rgb24 -");
        }
        return rgb;
    };
    const std::string fullColour = oracle("-dct fast -ppm");
    const std::string quantised = oracle("-dct fast -colors 256 -dither ordered -onepass -bmp");
    ASSERT_EQ(fullColour.size(), 2u * 64 * 48 * 3);
    ASSERT_NE(fullColour, quantised);
    const struct {
        const char* bits;
        const std::string& expected;
    } cases[] = {{"24", fullColour}, {"32", fullColour}, {"8", quantised}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bits) + " bits");
        const std::string target = dir.File(std::string("film") + c.bits + ".avi");
        const ToolRun run = Build(dir, "f1.jpg\nf2.jpg\n", target, std::string("--bits ") + c.bits);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string frames =
            CommandOutput("ffmpeg -nostdin -v error -i " + test::Quote(target) + " -map 0:v -f rawvideo -pix_fmt rgb24 -");
        EXPECT_EQ(frames.size(), c.expected.size());
        EXPECT_TRUE(frames == c.expected);
    }
}

}  // namespace
}  // namespace suite
