// The build loops: frames held for their flips, skipped files, palette
// changes, cancel, sound, the messages that end a build; checked with
// ffprobe and ffmpeg reading the AVI we wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "avi/builder/FrameListFile.h"
#include "avi/builder/JpegOptions.h"
#include "avi/builder/Makeavi.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/builder/AviTestSupport.h"
#include "tests/FifoGuard.h"
#include "tests/builder/BuilderTestSupport.h"

namespace suite {
namespace {

using namespace avitest;

// Each test builds an AVI from small generated stills through BuildFromList, BuildFromSelection or
// BuildFromFileList, then checks the outcome on two sides: what the build told the user, and what
// is in the written file. A fresh Fixture supplies a scratch folder, a scripted message recorder,
// the status controls and the options, so one build leaves nothing behind for the next test. Times
// are counted in frame positions: an image's flips say how many positions it holds, so a hold
// appears as a gap between packet times and not as repeated packets. Most failures are read from
// the captions, the recorded messages and BuildCancelled together, because the builders use
// different mixes of them.
constexpr int kW = 32, kH = 24;

// A status control that keeps every caption it was given.
class TCaptionLog : public TStatusControl {
public:
    // Appends instead of replacing, so a test can still see a caption that a later one has
    // overwritten on screen, and can check the order in which they came.
    void SetCaption(const std::string& text) override { Captions.push_back(text); }
    // Matches whole captions, not parts of them: "Image:  3" would not match "Image:  3 out of 3".
    bool Saw(const std::string& text) const {
        return std::find(Captions.begin(), Captions.end(), text) != Captions.end();
    }
    std::vector<std::string> Captions;
};

// The order of the members matters, as they are built from top to bottom and destroyed in reverse.
// ui has to exist before scope takes a reference to it, and the captions and gauge come before
// status, which is given their addresses. dir comes first, so the scratch folder outlasts all the
// rest.
struct Fixture {
    test::ScratchDir dir;
    ScriptedUiServices ui;
    ScopedUi scope{ui};
    TBuildContext context;
    TCaptionLog fileName, number, decode, comment, fileSize, palette;
    TValueGauge gauge;
    TBuildStatus status{&fileName, &number, &decode, &comment, &fileSize, &palette, &gauge};
    TAVIOptions options;

    // Defaults shared by the tests: 24-bit frames at 15 a second. Tests change single options
    // after construction, before they call a builder.
    Fixture() {
        options.FPS = 15;
        options.BitDepth = 24;
        options.Conform = true;
        options.KeyFrames = true;
    }
    // Writes one still and returns its path, ready to go into a list. seed varies the picture and
    // paletteSeed the palette, so two 8-bit frames can differ in picture while they share a
    // palette. A failed save is recorded by EXPECT_TRUE but does not stop the test, and the path
    // is returned all the same.
    std::string Frame(const std::string& name, int bits, int seed, int paletteSeed = 0, int w = kW, int h = kH) {
        const std::string path = dir.File(name);
        TDIBRecord dib = MakeFrame(w, h, bits, seed, paletteSeed);
        EXPECT_TRUE(SaveBMPFile(path, dib));
        return path;
    }
    // Makes 0.6 seconds of mono 16-bit sound at 11025 samples a second, which is 0.6 * 11025 =
    // 6615 samples or 13230 bytes. The sound track test counts on these numbers. A second call on
    // the same fixture would overwrite the first file.
    std::string Wave() {
        const std::string path = dir.File("sound.wav");
        EXPECT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.6 -ac 1 -ar 11025 "
                            "-c:a pcm_s16le " + test::Quote(path)),
                  0);
        return path;
    }
    // Adds to what the list already holds, so callers start from an empty one. Values are not
    // checked here; a list that has not been through LimitFlips can take a 0.
    static void Flips(TIntegerList& list, const std::vector<int>& values) {
        for (int v : values) list.Add(v);
    }
};

// Start times of the stored packets in file order. With flips of 2, 1 and 3 the images start at 0,
// 2 and 3, and the positions between them have no entry.
std::vector<std::int64_t> Positions(const std::string& avi) {
    std::vector<std::int64_t> out;
    for (const auto& p : ProbePackets(avi)) out.push_back(p.pts);
    return out;
}

// Packet times that carry a palette, as ffprobe reports them.
std::vector<std::int64_t> PalettePositions(const std::string& avi) {
    // The compact writer puts each packet and its side data on one line, which lets the loop below
    // decide packet by packet with plain text searches.
    const std::string text = CommandOutput(
        "ffprobe -v error -select_streams v:0 -show_entries packet=pts:packet_side_data=side_data_type -of compact " +
        test::Quote(avi));
    std::vector<std::int64_t> out;
    std::size_t at = 0;
    // Each round cuts out the line that starts at the next "packet|" and then moves to the end of
    // that line, so the search cannot find the same packet twice. When the last line has no
    // newline, the position becomes the text's size and the next search ends the loop.
    while ((at = text.find("packet|", at)) != std::string::npos) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Skips the four characters of "pts=" and lets stoll stop at the first character that is
        // no digit, so the rest of the line needs no parsing.
        if (line.find("Palette") != std::string::npos) out.push_back(std::stoll(line.substr(line.find("pts=") + 4)));
        at = end == std::string::npos ? text.size() : end;
    }
    return out;
}

TEST(Makeavi, FlipsHoldEachFrameAndTheLastFrameCounts) {
    struct Case {
        const char* compressor;
        int bits;
    };
    // The rows pair a depth with a fixed compressor, or with an empty name that leaves
    // FixedCompressor off. The expected times are the same for all rows: how long a frame is held
    // must not depend on how it is stored.
    for (const Case& c : {Case{"msvc", 24}, Case{"MJPG", 24}, Case{"mrle", 8}, Case{"", 24}, Case{"", 8}}) {
        SCOPED_TRACE(c.compressor);
        Fixture f;
        f.options.BitDepth = static_cast<std::int8_t>(c.bits);
        f.options.FixedCompressor = c.compressor[0] != '\0';
        f.options.Compressor = c.compressor;
        std::vector<std::string> list = {f.Frame("a.bmp", c.bits, 1, 1), f.Frame("b.bmp", c.bits, 2, 1),
                                         f.Frame("c.bmp", c.bits, 3, 1)};
        TIntegerList flips;
        // The holds add up to 2 + 1 + 3 = 6 positions, numbered 0 to 5. The third image starts at
        // 3 and is stored again at 5, since a gap after the last packet would otherwise have
        // nothing to mark its end.
        Fixture::Flips(flips, {2, 1, 3});
        const std::string avi = f.dir.File("out.avi");
        BuildFromList(f.context, avi, list, f.status, flips, f.options);
        EXPECT_FALSE(f.context.BuildCancelled);
        EXPECT_TRUE(f.ui.Messages().empty());
        // The last position holds the last picture again.
        EXPECT_EQ(Positions(avi), (std::vector<std::int64_t>{0, 2, 3, 5}));
        // The stream's frame count covers held positions too, so it is 6 although four packets are
        // stored.
        EXPECT_EQ(ProbeStream(avi, "nb_frames"), "6");
        EXPECT_TRUE(f.fileName.Saw("Building out.avi"));
        EXPECT_TRUE(f.number.Saw("Image:  3 out of 3"));
        EXPECT_EQ(f.gauge.Progress, 100);
    }
}

TEST(Makeavi, MissingAndUnreadableItemsAreSkippedWithTheirComments) {
    Fixture f;
    const std::string bad = f.dir.File("bad.bmp");
    std::ofstream(bad) << "not a picture";
    const std::string missing0 = f.dir.File("gone0.bmp"), missing1 = f.dir.File("gone1.bmp");
    const std::string missing4 = f.dir.File("gone4.bmp");
    // Names that are there but no picture file: not missing, and the
    // system says why they cannot be loaded.
    const test::FifoGuard guard(f.dir.File("fifo.bmp"));
    const std::string& fifo = guard.Path();
    const std::string folder = f.dir.File("folder.bmp");
    std::filesystem::create_directory(folder);
    std::vector<std::string> list = {missing0, missing1, bad,    f.Frame("a.bmp", 24, 1), missing4,
                                     fifo,     folder,   "/dev/zero", f.Frame("b.bmp", 24, 2)};
    // Just the two good frames take up time. The first has flips of 2, so the second starts at 2;
    // the flips of the skipped entries around them do not move it. As the second has flips of 1,
    // its start is also the last position and no repeat follows.
    TIntegerList flips;
    Fixture::Flips(flips, {1, 1, 1, 2, 1, 1, 1, 1, 1});
    const std::string avi = f.dir.File("skip.avi");
    BuildFromList(f.context, avi, list, f.status, flips, f.options);
    EXPECT_FALSE(f.context.BuildCancelled);
    EXPECT_TRUE(f.ui.Messages().empty());
    EXPECT_EQ(Positions(avi), (std::vector<std::int64_t>{0, 2}));
    // The first number caption is already for item 3: the two missing names at the head of the
    // list are passed over before numbering starts, while bad.bmp exists and so is counted before
    // loading it fails. The total remains 9, the length of the list given.
    EXPECT_EQ(f.number.Captions.front(), "Image:  3 out of 9");
    // Nine items less the two written: three missing names, one file that is no picture, and the
    // FIFO, the folder and the device.
    EXPECT_EQ(f.context.NotWritten, 7);
    // Every skipped item has to be named, so the captions are searched one by one. Files of a
    // wrong kind carry the reason in brackets, while a plain file with unreadable contents does
    // not.
    for (const std::string& text :
         {"Can't find " + missing0, "Can't find " + missing1, "Unable to load " + bad, "Can't find " + missing4,
          "Unable to load " + fifo + " (Is a FIFO)", "Unable to load " + folder + " (Is a directory)",
          std::string("Unable to load /dev/zero (Is a device)"), std::string("Writing Images.")}) {
        EXPECT_TRUE(f.comment.Saw(text)) << text;
    }
}

TEST(Makeavi, PaletteChangesExactlyWhereThePaletteDiffers) {
    Fixture f;
    f.options.BitDepth = 8;
    f.options.WritePalettes = true;
    // Palettes A A B B A: changes before the third and the fifth frame.
    const int palettes[] = {1, 1, 2, 2, 1};
    std::vector<std::string> list;
    for (int i = 0; i < 5; ++i) list.push_back(f.Frame("p" + std::to_string(i) + ".bmp", 8, i, palettes[i]));
    TIntegerList flips;
    Fixture::Flips(flips, {1, 1, 1, 1, 1});
    const std::string avi = f.dir.File("pal.avi");
    BuildFromList(f.context, avi, list, f.status, flips, f.options);
    EXPECT_TRUE(f.ui.Messages().empty());
    // Captions number frames from 0, so the third and fifth frames are #2 and #4. Comparing the
    // whole list also proves that no other change was announced, the opening palette included.
    EXPECT_EQ(f.palette.Captions, (std::vector<std::string>{"New palette at #2", "New palette at #4"}));
    // ffmpeg hands the stream's own palette with the first packet, then each change.
    EXPECT_EQ(PalettePositions(avi), (std::vector<std::int64_t>{0, 2, 4}));
}

TEST(Makeavi, CancelAtFrameKLeavesKFramesAndNoSound) {
    // Cancelling after one frame and after three covers a stop right after the start and one in
    // the middle of five images.
    for (int k : {1, 3}) {
        SCOPED_TRACE(k);
        Fixture f;
        f.options.InsertAudio = true;
        f.options.AudioFile = f.Wave();
        std::vector<std::string> list;
        TIntegerList flips;
        for (int i = 0; i < 5; ++i) {
            list.push_back(f.Frame("c" + std::to_string(i) + ".bmp", 24, i));
            flips.Add(1);
        }
        // Starting at -1 makes the counter equal the number of frames written when the callback
        // runs. For k = 1 the first call raises it to 0 and the second to 1, which sets the flag
        // after one frame is in the file.
        int written = -1;  // the first call comes after opening
        f.context.ProcessMessages = [&] {
            if (++written == k) f.context.BuildCancelled = true;
        };
        const std::string avi = f.dir.File("cancel.avi");
        BuildFromList(f.context, avi, list, f.status, flips, f.options);
        EXPECT_TRUE(f.context.BuildCancelled);
        // With flips of 1 each image is one packet, so the packet count and the stream's frame
        // count must agree on k. That ffprobe can read both shows that a cancelled build still
        // leaves a finished file.
        EXPECT_EQ(static_cast<int>(Positions(avi).size()), k);
        EXPECT_EQ(ProbeStream(avi, "nb_frames"), std::to_string(k));
        // InsertAudio was on, so one stream means the sound was left out altogether, not added as
        // an empty track.
        EXPECT_EQ(CommandOutput("ffprobe -v error -show_entries format=nb_streams -of default=nw=1:nk=1 " +
                                test::Quote(avi)),
                  "1\n");
        EXPECT_FALSE(f.comment.Saw("Writing Audio."));
    }
}

TEST(Makeavi, SoundTrackEqualsTheWaveSamples) {
    Fixture f;
    f.options.InsertAudio = true;
    f.options.AudioFile = f.Wave();
    std::vector<std::string> list = {f.Frame("a.bmp", 24, 1), f.Frame("b.bmp", 24, 2)};
    TIntegerList flips;
    // Nine positions at 15 frames a second last 0.6 seconds, the same as the sound, so neither
    // track is longer than the other.
    Fixture::Flips(flips, {4, 5});
    const std::string avi = f.dir.File("sound.avi");
    BuildFromList(f.context, avi, list, f.status, flips, f.options);
    EXPECT_TRUE(f.ui.Messages().empty());
    EXPECT_TRUE(f.comment.Saw("Writing Audio."));
    const std::string fromAvi = f.dir.File("avi.raw"), fromWave = f.dir.File("wav.raw");
    // Both files are decoded to bare 16-bit samples, which removes the containers' headers and
    // leaves bytes that can be compared directly. ASSERT is used because the comparison means
    // nothing if either command failed.
    ASSERT_EQ(test::Run("ffmpeg -v error -y -i " + test::Quote(avi) + " -map 0:a -f s16le " + test::Quote(fromAvi)), 0);
    ASSERT_EQ(test::Run("ffmpeg -v error -y -i " + test::Quote(f.options.AudioFile) + " -f s16le " +
                        test::Quote(fromWave)),
              0);
    const auto a = test::ReadFileBytes(fromAvi), w = test::ReadFileBytes(fromWave);
    // Fixes the amount of sound as well: without it, two empty outputs would compare as equal.
    EXPECT_EQ(w.size(), 6615u * 2);
    EXPECT_TRUE(a == w);
}

// The three inputs differ on purpose: 32x24 at 24 bits, 48x40 at 24 bits and 32x24 at 8 bits. With
// Conform on all three must fit into one stream; with it off the odd ones meet the stream as they
// are.
TEST(Makeavi, ConformTakesTheFirstFramesSizeAndDepth) {
    struct Case {
        bool conform;
        int targetBits;
        std::string codec;  // ffprobe's codec_name
        std::string size;   // every frame's size, as ffprobe reads the stream
        std::vector<std::int64_t> positions;
        bool writeError;  // a frame of another size is refused by the stream
    };
    const Case cases[] = {
        {true, 24, "rawvideo", "32x24", {0, 1, 2}, false},
        {true, 8, "rawvideo", "32x24", {0, 1, 2}, false},
        // The second frame has another size, the third another depth.
        // The first frame is held to the end.
        {false, 24, "rawvideo", "32x24", {0, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.conform) + " " + std::to_string(c.targetBits));
        Fixture f;
        f.options.Conform = c.conform;
        f.options.BitDepth = static_cast<std::int8_t>(c.targetBits);
        // A size of 0 x 0 leaves the choice to the build, which has to take it from the first
        // image. A size set here would hide whether it does.
        f.options.Width = 0;
        f.options.Height = 0;
        std::vector<std::string> list = {f.Frame("a.bmp", 24, 1), f.Frame("b.bmp", 24, 2, 0, 48, 40),
                                         f.Frame("c.bmp", 8, 3, 3)};
        TIntegerList flips;
        Fixture::Flips(flips, {1, 1, 1});
        const std::string avi = f.dir.File("conform.avi");
        BuildFromList(f.context, avi, list, f.status, flips, f.options);
        EXPECT_EQ(ProbeStream(avi, "codec_name"), c.codec);
        EXPECT_EQ(ProbeStream(avi, "width") + "x" + ProbeStream(avi, "height"), c.size);
        std::vector<std::int64_t> nonEmpty;
        for (const auto& p : ProbePackets(avi)) nonEmpty.push_back(p.pts);
        // In the row without Conform, 2 is not the third image's own packet but the repeat that
        // holds the first one to the end of the three positions. Position 1 has no packet because
        // that image was refused.
        EXPECT_EQ(nonEmpty, c.positions);
        // Image numbers in this caption start at 0, so #1 is the second image.
        EXPECT_EQ(f.comment.Saw("Error writing image #1"), c.writeError);
        if (c.targetBits == 24) {
            // The first frame goes in as it is: ffmpeg's first frame is the
            // first still, pixel for pixel.
            ASSERT_EQ(test::Run("ffmpeg -v error -y -i " + test::Quote(avi) + " -frames:v 1 " +
                                test::Quote(f.dir.File("v0.ppm"))),
                      0);
            EXPECT_EQ(test::ReadPpm(f.dir.File("v0.ppm")).bgr, test::DecodeWithImageMagick(list[0]).bgr);
        }
        // The main window's record keeps its 0 x 0 for the next build.
        EXPECT_EQ(f.options.Width, 0);
    }
}

// A table of builds that cannot begin, run through all three builders. The paths and flips live in
// the outer fixture's scope and the lambdas capture them by reference, while each build writes
// into a fixture of its own. The outer objects must therefore outlive the loop at the end.
TEST(Makeavi, BuildsThatEndBeforeWritingSayWhy) {
    Fixture f;
    const std::string a = f.Frame("a.bmp", 24, 1);
    const std::string missing = f.dir.File("gone.bmp");
    const std::string bad = f.dir.File("bad.bmp");
    std::ofstream(bad) << "junk";
    const std::string allMissing = f.dir.File("missing.txt");
    std::ofstream(allMissing) << missing << "\r\n" << f.dir.File("gone2.bmp") << "\r\n";
    const std::string noList = f.dir.File("none.txt");
    const std::string badFirst = f.dir.File("bad.txt");
    // The first name is missing and is passed over, so the first image that exists is the
    // unreadable one. The good image behind it does not rescue the build: a list file has to start
    // with a picture that loads.
    std::ofstream(badFirst) << missing << "\n" << bad << "\n" << a << "\n";
    // Files that are no list: refused at once, before anything is read.
    const test::FifoGuard guard(f.dir.File("fifo.txt"));
    const std::string& fifo = guard.Path();
    const std::string folder = f.dir.File("folder.txt"), huge = f.dir.File("huge.txt");
    std::filesystem::create_directory(folder);
    std::ofstream(huge) << a << "\n";
    // One byte past the limit, the smallest size that has to be refused. Growing the file keeps
    // its valid first line, so the size alone is the reason.
    std::filesystem::resize_file(huge, kMaxFrameListBytes + 1);
    const std::string tooLarge = " (it is larger than the 64 MB a frame list may hold)";

    struct Case {
        const char* what;
        std::function<void(Fixture&)> build;
        std::string message;  // "" when the build ends silently
    };
    // The first list has two entries so that it also covers the rows which pass two images. The
    // other has not been through LimitFlips, so its 0 gets as far as the build's own check.
    TIntegerList one, zero;
    one.Add(1);
    one.Add(1);
    zero.Add(0);
    const Case cases[] = {
        {"list with no file", [&](Fixture& x) { BuildFromList(x.context, x.dir.File("o.avi"), {missing}, x.status, one, x.options); },
         "Unable to locate any image file that exits."},
        {"list with no readable file",
         [&](Fixture& x) { BuildFromList(x.context, x.dir.File("o.avi"), {bad}, x.status, one, x.options); },
         "Unable to load the first image.\nConstruction terminated."},
        {"flips of 0", [&](Fixture& x) { BuildFromList(x.context, x.dir.File("o.avi"), {a}, x.status, zero, x.options); },
         "Image 1 has no flips of at least 1.\nConstruction terminated."},
        {"nothing selected",
         [&](Fixture& x) { BuildFromSelection(x.context, x.dir.File("o.avi"), {{a, a}, {false, false}}, x.status, one, x.options); },
         ""},
        {"selection with no file",
         [&](Fixture& x) { BuildFromSelection(x.context, x.dir.File("o.avi"), {{a, missing}, {false, true}}, x.status, one, x.options); },
         "Unable to locate an image file that exits."},
        {"list file missing",
         [&](Fixture& x) { BuildFromFileList(x.context, x.dir.File("o.avi"), noList, x.status, x.options); },
         noList + " does not exist. (No such file or directory)"},
        {"list file that is a FIFO",
         [&](Fixture& x) { BuildFromFileList(x.context, x.dir.File("o.avi"), fifo, x.status, x.options); },
         "Unable to read " + fifo + " (Is a FIFO)"},
        {"list file that is a device",
         [&](Fixture& x) { BuildFromFileList(x.context, x.dir.File("o.avi"), "/dev/zero", x.status, x.options); },
         "Unable to read /dev/zero (Is a device)"},
        {"list file that is a folder",
         [&](Fixture& x) { BuildFromFileList(x.context, x.dir.File("o.avi"), folder, x.status, x.options); },
         "Unable to read " + folder + " (Is a directory)"},
        {"list file larger than any list",
         [&](Fixture& x) { BuildFromFileList(x.context, x.dir.File("o.avi"), huge, x.status, x.options); },
         "Unable to read " + huge + tooLarge},
        {"list file naming missing files",
         [&](Fixture& x) { BuildFromFileList(x.context, x.dir.File("o.avi"), allMissing, x.status, x.options); },
         "Unable to locate any image file that exits."},
        {"list file whose first image is unreadable",
         [&](Fixture& x) { BuildFromFileList(x.context, x.dir.File("o.avi"), badFirst, x.status, x.options); },
         "Unable to load image " + bad + "\nfrom the text file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture x;
        // Cleared before the call, so that the true expected afterwards can only have been set by
        // the build.
        x.context.BuildCancelled = false;
        c.build(x);
        EXPECT_TRUE(x.context.BuildCancelled);
        // Compares the whole list of messages, so a second message or an unexpected one fails the
        // row too. An empty message in the table stands for no message at all, not for a blank
        // one.
        EXPECT_EQ(x.ui.Messages(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        // The build must give up before it creates its target; an empty AVI left behind would fail
        // here.
        EXPECT_FALSE(std::filesystem::exists(x.dir.File("o.avi")));
    }
}

// LimitFlips has to run before values are added, as the list then refuses bad ones itself. Both
// ways in are tried, appending and replacing, and the count afterwards shows that a refused Add
// left nothing behind. The largest 32-bit value is still accepted: the length of a whole video is
// a matter for the build.
TEST(Makeavi, FlipsBelowOneAreRefusedWhenTheListIsBuilt) {
    TIntegerList flips;
    LimitFlips(flips);
    flips.Add(1);
    flips.Add(0x7FFFFFFF);
    EXPECT_THROW(flips.Add(0), EOutOfRange);
    EXPECT_THROW(flips.Put(0, -3), EOutOfRange);
    EXPECT_EQ(flips.Count(), 2);
}

TEST(Makeavi, ABuildThatWouldPassTheLengthLimitStops) {
    Fixture f;
    f.options.InsertAudio = true;
    f.options.AudioFile = f.Wave();
    std::vector<std::string> list = {f.Frame("a.bmp", 24, 1), f.Frame("b.bmp", 24, 2), f.Frame("c.bmp", 24, 3)};
    TIntegerList flips;
    // 0x7FFFFFF0 is 2147483632, which alone is below the limit of 2147483647. Another 0x20 = 32
    // would make 2147483664, which is 17 too many, so the build has to stop at the second image. A
    // sum held in 32 signed bits would overflow here, so the check needs care with its arithmetic.
    Fixture::Flips(flips, {0x7FFFFFF0, 0x20, 1});
    const std::string avi = f.dir.File("long.avi");
    BuildFromList(f.context, avi, list, f.status, flips, f.options);
    EXPECT_TRUE(f.context.BuildCancelled);
    ASSERT_EQ(f.ui.Messages().size(), 1u);
    EXPECT_EQ(f.ui.Messages()[0], "The video would pass the AVI length limit of 2147483647 frames at image " + list[1] +
                                      ".\nConstruction stopped.");
    // The first image stays in the file, without the repeat that ends a normal build: its hold
    // would have ended at 2147483631, and no packet is there.
    EXPECT_EQ(Positions(avi), (std::vector<std::int64_t>{0}));
}

TEST(Makeavi, SelectionAndFileListTakeTheirImages) {
    Fixture f;
    const std::string missing = f.dir.File("gone.bmp");
    std::vector<std::string> items = {f.Frame("a.bmp", 24, 1), f.Frame("b.bmp", 24, 2), missing, f.Frame("d.bmp", 24, 4)};
    TIntegerList flips;
    Fixture::Flips(flips, {1, 3, 1, 2});
    f.options.FixedCompressor = true;
    f.options.Compressor = "MJPG";
    const std::string sel = f.dir.File("sel.avi");
    // The first item is not selected, so its flips take no time. Item 2 starts at 0 and holds for
    // 3, the missing item adds nothing, and item 4 starts at 3 with its repeat at 4. Flips are
    // looked up by place in the full list, not among the selected items.
    BuildFromSelection(f.context, sel, {items, {false, true, true, true}}, f.status, flips, f.options);
    EXPECT_FALSE(f.context.BuildCancelled);
    EXPECT_EQ(Positions(sel), (std::vector<std::int64_t>{0, 3, 4}));
    EXPECT_EQ(ProbeStream(sel, "nb_frames"), "5");
    // Captions give the item's place in the full list, counted from 1, so a skipped or unselected
    // item leaves a gap in the numbers.
    EXPECT_TRUE(f.number.Saw("Adding Image:  2"));
    EXPECT_TRUE(f.number.Saw("Adding Image:  4"));
    EXPECT_TRUE(f.comment.Saw("Can't find " + missing));
    // Three items were selected and two written; 100 * 2 / 3 in whole numbers is 66. A missing
    // file therefore keeps the gauge short of 100 although the build succeeded.
    EXPECT_EQ(f.gauge.Progress, 66);

    const std::string listFile = f.dir.File("frames.txt");
    // The missing name comes first and again later, with a blank line between, to show that
    // neither stops the reading. The lines end in CR LF, and the names must be found without the
    // CR.
    std::ofstream(listFile) << missing << "\r\n" << items[0] << "\r\n\r\n" << missing << "\r\n" << items[3] << "\r\n";
    const std::string fromFile = f.dir.File("file.avi");
    // The same fixture serves both builds, so the captions of the first are dropped before the
    // second; otherwise the exact list and the count below would include them.
    f.number.Captions.clear();
    f.comment.Captions.clear();
    BuildFromFileList(f.context, fromFile, listFile, f.status, f.options);
    EXPECT_FALSE(f.context.BuildCancelled);
    // This builder gets no flips list: both images take one position each.
    EXPECT_EQ(Positions(fromFile), (std::vector<std::int64_t>{0, 1}));
    // Here the numbers count images added, not lines of the file, so they run on without gaps.
    EXPECT_EQ(f.number.Captions, (std::vector<std::string>{"Adding #1", "Adding #2"}));
    EXPECT_EQ(std::count(f.comment.Captions.begin(), f.comment.Captions.end(), "Can't find " + missing), 2);
    EXPECT_TRUE(f.ui.Messages().empty());
}

}  // namespace
}  // namespace suite

namespace suite {
namespace {

// Unlike a damaged bitmap, which is skipped with a caption, an error of this kind leaves the
// builder as an exception. The file must be closed on the way out all the same, or the probes at
// the end could not read it.
TEST(Makeavi, AJpegLibraryErrorEndsTheBuildSilentlyWithTheVideoClosed) {
    Fixture f;
    f.options.InsertAudio = true;
    f.options.AudioFile = f.Wave();
    const std::string jpeg = f.dir.File("broken.jpg");
    // A JPEG start marker followed by a frame header the library refuses.
    std::ofstream(jpeg, std::ios::binary) << std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x00\x00\x00\x01\x01\x11\x00", 15);
    std::vector<std::string> list = {f.Frame("a.bmp", 24, 1), jpeg, f.Frame("b.bmp", 24, 2)};
    TIntegerList flips;
    Fixture::Flips(flips, {2, 1, 1});
    const std::string avi = f.dir.File("abort.avi");
    EXPECT_THROW(BuildFromList(f.context, avi, list, f.status, flips, f.options), EJpegAbort);
    // The caller learns of the end from the exception alone: the flag remains clear and no message
    // is shown, so code that checks just these two would take the build for a success.
    EXPECT_FALSE(f.context.BuildCancelled);
    EXPECT_TRUE(f.ui.Messages().empty());
    // The first image has flips of 2, yet no repeat is stored at 1, as the steps that end a normal
    // build are not reached. The sound, which comes after the images, is missing for the same
    // reason.
    EXPECT_EQ(Positions(avi), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(CommandOutput("ffprobe -v error -show_entries format=nb_streams -of default=nw=1:nk=1 " + test::Quote(avi)),
              "1\n");
}

}  // namespace
}  // namespace suite
