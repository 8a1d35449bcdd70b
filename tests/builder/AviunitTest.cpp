// The frame builder's AVI layer: the reader, the writer and its slots, the
// build writer with flips, palettes, compression, sound, and the texts it
// shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "avi/builder/Aviunit.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/builder/AviTestSupport.h"
#include "tests/builder/BuilderTestSupport.h"

namespace suite {
namespace {

using namespace avitest;

// At 4, 8 and 24 bits a row takes 16, 32 and 96 bytes, already multiples of four, so frames have
// no row padding. A 24-bit frame is 2304 bytes, an 8-bit one 768; the size checks below build on
// this.
constexpr int kW = 32, kH = 24;

// Makes half a second of a 500 Hz tone. The extension of name picks the container and args the
// channels, rate and codec, so the same helper also makes an AVI file that holds sound only. A
// failing ffmpeg marks the test failed, but the path is still returned.
std::string MakeWave(const test::ScratchDir& dir, const std::string& name, const std::string& args) {
    std::string path = dir.File(name);
    EXPECT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i sine=frequency=500:duration=0.5 " + args + " " + test::Quote(path)),
              0);
    return path;
}

TEST(Aviunit, ErrorTexts) {
    // The texts are compared exactly, leading blanks included, because they are put together into
    // longer messages elsewhere. The last two codes have no text of their own and must both end in
    // the general answer.
    const std::pair<HRESULT, const char*> table[] = {
        {AVIERR_OK, "OK"},
        {AVIERR_USERABORT, "User Abort."},
        {AVIERR_BADSIZE, "Bad Size."},
        {AVIERR_NOCOMPRESSOR, " No Compressor error."},
        {AVIERR_BUFFERTOOSMALL, "Buffer to small."},
        {AVIERR_ERROR, " Error detected but location not found."},
        {1, " Error reported, but not described by Windows."},
        {static_cast<HRESULT>(0x80004005), " Error reported, but not described by Windows."},
    };
    for (const auto& [code, text] : table) EXPECT_EQ(AVIErrorText(code), text) << std::hex << code;
}

TEST(Aviunit, ReaderOpensWaveFilesAndReportsWhatItCannotOpen) {
    test::ScratchDir dir;
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    std::string wav = MakeWave(dir, "a.wav", "-ac 1 -ar 8000 -c:a pcm_u8");
    TAVIReader reader;
    EXPECT_TRUE(reader.Open(wav));
    EXPECT_TRUE(reader.HasAudio);
    EXPECT_FALSE(reader.HasVideo);
    EXPECT_EQ(reader.FrameCount, 0);
    // Half a second at 8000 samples per second gives 4000 samples.
    EXPECT_EQ(reader.AudioInfo.dwLength, 4000u);
    reader.Close();
    EXPECT_FALSE(reader.File);
    EXPECT_TRUE(ui.Messages().empty());

    std::string missing = dir.File("none.avi");
    // The same reader is used again after Close, so this also checks that a closed reader can take
    // another file and report its failure.
    EXPECT_FALSE(reader.Open(missing));
    EXPECT_EQ(ui.LastMessage(), "Reader: Unable to Open " + missing + " (No such file or directory)");

    // An AVI with a text stream only.
    std::string text = dir.File("text.avi");
    {
        // The handles live in this inner scope, so they are gone before the reader opens the same
        // file.
        PAVIFILE f;
        ASSERT_EQ(AVIFileOpen(f, text, OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
        AviStreamInfo info;
        info.fccType = streamtypeTEXT;
        info.dwScale = 1;
        info.dwRate = 1;
        PAVISTREAM s;
        ASSERT_EQ(AVIFileCreateStream(f, s, info), AVIERR_OK);
        std::uint8_t format[4] = {0, 0, 0, 0};
        ASSERT_EQ(AVIStreamSetFormat(s, 0, format, 4), AVIERR_OK);
    }
    EXPECT_FALSE(reader.Open(text));
    EXPECT_EQ(ui.LastMessage(), text + " Is an AVI File\nHOWEVER, it does not have any video, wave, or MIDI streams.");
}

// Writes frames held for the given flips, as the build loops do.
void Build(TWriteVideo& video, const std::string& path, const std::vector<TDIBRecord>& frames,
           const std::vector<int>& flips, const std::vector<bool>& palettes = {}) {
    // The first frame sets the format for the whole stream. frames needs an entry for each flip,
    // and so does palettes unless it is left empty, which means no palette change at all. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    bool cancelled = false;
    ASSERT_TRUE(video.Open(path, frames[0], cancelled));
    video.SetPosition(0);
    for (std::size_t i = 0; i < flips.size(); ++i) {
        EXPECT_TRUE(video.WriteFrame(frames[i], !palettes.empty() && palettes[i]));
        // The position moves after the write, so a flip count says how long the frame just written
        // is held. With flips 1, 3, 2 the frames land at 0, 1 and 4.
        video.Advance(flips[i]);
    }
}

TEST(Aviunit, FlipsLeaveEmptyPositionsAndTheStreamEndsAtTheLastFrame) {
    test::ScratchDir dir;
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    std::string path = dir.File("flips.avi");
    std::vector<TDIBRecord> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(MakeFrame(kW, kH, 24, i));
    {
        // The writer has to be destroyed before ffprobe looks at the file, hence the scope; the
        // other tests do the same.
        TWriteVideo video;
        video.Options.BitDepth = 24;
        video.Options.FPS = 12;
        Build(video, path, frames, {1, 3, 2});
    }
    std::vector<std::int64_t> pts;
    for (const auto& p : ProbePackets(path)) pts.push_back(p.pts);
    EXPECT_EQ(pts, (std::vector<std::int64_t>{0, 1, 4}));
    // The last flip of 2 moves the position to 6, but nothing is written there, so the length is
    // 5: the last written position plus one.
    EXPECT_EQ(ProbeStream(path, "nb_frames"), "5");
    EXPECT_EQ(ProbeStream(path, "r_frame_rate"), "12/1");

    // Read back: an empty position shows the frame before it.
    TAVIReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.FrameCount, 5);
    // Index of the source frame expected at each position: 2 and 3 are empty and repeat frame 1.
    const int shown[] = {0, 1, 1, 1, 2};
    for (int pos = 0; pos < 5; ++pos) {
        TDIBRecord dib;
        ASSERT_TRUE(reader.GetFrame(pos, dib));
        ASSERT_EQ(dib.BitsSize(), frames[static_cast<std::size_t>(shown[pos])].BitsSize());
        EXPECT_TRUE(std::equal(dib.Bits(), dib.Bits() + dib.BitsSize(), frames[static_cast<std::size_t>(shown[pos])].Bits()))
            << "position " << pos;
        // The record does not own the memory it points to, so the bits are compared while the
        // reader is still open.
        EXPECT_FALSE(dib.OwnsBlocks());
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(Aviunit, PaletteChangesAndStatusCaptions) {
    test::ScratchDir dir;
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    std::string path = dir.File("pal.avi");
    std::vector<TDIBRecord> frames;
    // Both the pixels and the palettes differ between the two frames, so a palette taken from the
    // wrong frame can't pass unnoticed.
    frames.push_back(MakeFrame(kW, kH, 8, 0, 1));
    frames.push_back(MakeFrame(kW, kH, 8, 1, 2));
    // The writer gets plain pointers to these labels, so they are declared outside its scope and
    // outlive it.
    TTextStatus palette, comment, size;
    {
        TWriteVideo video;
        video.Options.BitDepth = 8;
        video.Status.PaletteLabel = &palette;
        video.Status.CommentLabel = &comment;
        video.Status.FileSizeLabel = &size;
        bool cancelled = false;
        ASSERT_TRUE(video.Open(path, frames[0], cancelled));
        // A new palette on the first frame sets the format again at 0.
        EXPECT_TRUE(video.WriteFrame(frames[0], true));
        EXPECT_EQ(palette.Caption, "New palette at #0");
        video.Advance(2);
        EXPECT_TRUE(video.WriteFrame(frames[1], true));
        EXPECT_EQ(palette.Caption, "New palette at #2");
        // Two frames of 768 bytes make 1536, shown as 1KB: the division is by 1000, not 1024, and
        // drops the remainder.
        EXPECT_EQ(size.Caption, "File Size: " + std::to_string(2 * frames[0].BitsSize() / 1000) + "KB");
        // The running total is set by hand to reach a large size without writing it. The next
        // frame adds 768, giving 12346446 bytes and the caption 12346KB.
        video.Writer->TotalBytes = 12345678;
        video.Advance(1);
        video.WriteFrame(frames[1], false);
        EXPECT_EQ(size.Caption, "File Size: " + std::to_string((12345678 + frames[1].BitsSize()) / 1000) + "KB");
        // The comment label is for write errors, so it must stay untouched when each write
        // succeeds.
        EXPECT_EQ(comment.Changes, 0);
    }
    // The second frame decodes with its own palette.
    TAVIReader reader;
    ASSERT_TRUE(reader.Open(path));
    TDIBRecord dib;
    // The later frame is read first and then the reader goes back to 0, so the first palette must
    // be restored and not just kept from the start.
    ASSERT_TRUE(reader.GetFrame(2, dib));
    EXPECT_EQ(dib.Palette(), frames[1].Palette());
    ASSERT_TRUE(reader.GetFrame(0, dib));
    EXPECT_EQ(dib.Palette(), frames[0].Palette());
    std::string sizeText = "File Size: " + std::to_string(12345678 / 1000) + "KB";
    EXPECT_EQ(sizeText, "File Size: 12345KB");
}

TEST(Aviunit, CompressionChoices) {
    test::ScratchDir dir;
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    ScriptedCompressionChooser chooser;
    chooser.Handler = mmioStringToFOURCC("ZMBV", 0);
    // The chooser is a local object, so the previous one is kept and put back before this test
    // ends.
    CompressionChooser* previous = SetCompressionChooser(&chooser);
    std::vector<TDIBRecord> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(MakeFrame(kW, kH, 4, i));

    // 4 bits: never compressed, no dialog.
    {
        TWriteVideo video;
        video.Options.BitDepth = 4;
        // Asking is switched on here on purpose: the depth alone must keep the dialog away, which
        // the count of 0 calls shows.
        video.Options.AskCompression = true;
        Build(video, dir.File("four.avi"), frames, {1, 1, 1, 1});
    }
    EXPECT_EQ(chooser.Calls, 0);
    EXPECT_EQ(ProbeStream(dir.File("four.avi"), "codec_name"), "rawvideo");

    // The dialog's choice, and a cancelled dialog (no message).
    std::vector<TDIBRecord> frames24;
    for (int i = 0; i < 20; ++i) frames24.push_back(MakeFrame(kW, kH, 24, i));
    {
        TWriteVideo video;
        video.Options.BitDepth = 24;
        video.Options.AskCompression = true;
        // With the switch off the compressor decides on key frames, so the check below needs at
        // least one but fewer than all 20.
        video.Options.KeyFrames = false;
        Build(video, dir.File("asked.avi"), frames24, std::vector<int>(20, 1));
    }
    EXPECT_EQ(chooser.Calls, 1);
    EXPECT_EQ(ProbeStream(dir.File("asked.avi"), "codec_name"), "zmbv");
    // Key frames where the compressor made them: not every frame.
    int keys = 0;
    for (const auto& p : ProbePackets(dir.File("asked.avi"))) keys += p.key;
    EXPECT_GE(keys, 1);
    EXPECT_LT(keys, 20);
    chooser.Cancel = true;
    {
        TWriteVideo video;
        video.Options.BitDepth = 24;
        video.Options.AskCompression = true;
        bool cancelled = false;
        // A cancelled dialog and a failed Open both return false; the cancelled flag tells them
        // apart.
        EXPECT_FALSE(video.Open(dir.File("cancel.avi"), frames24[0], cancelled));
        EXPECT_TRUE(cancelled);
    }
    SetCompressionChooser(previous);

    // A fixed compressor with the KeyFrames switch: every frame a key frame.
    {
        TWriteVideo video;
        video.Options.BitDepth = 24;
        video.Options.FixedCompressor = true;
        video.Options.Compressor = "msvc";
        video.Options.KeyFrames = true;
        Build(video, dir.File("msvc.avi"), frames24, std::vector<int>(20, 1));
    }
    EXPECT_EQ(ProbeStream(dir.File("msvc.avi"), "codec_name"), "msvideo1");
    for (const auto& p : ProbePackets(dir.File("msvc.avi"))) EXPECT_TRUE(p.key) << p.pts;

    // An unknown compressor: a message, then uncompressed.
    {
        TWriteVideo video;
        video.Options.BitDepth = 24;
        video.Options.FixedCompressor = true;
        video.Options.Compressor = "XVID";
        Build(video, dir.File("plain.avi"), frames24, std::vector<int>(2, 1));
    }
    // The whole message list is compared, so this also proves that the cancelled dialog and the
    // earlier builds in this test showed nothing.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Unable to make stream compressed."});
    EXPECT_EQ(ProbeStream(dir.File("plain.avi"), "codec_name"), "rawvideo");
}

TEST(Aviunit, RefusedRatesSizesAndFilesPastTheLimit) {
    test::ScratchDir dir;
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TDIBRecord frame = MakeFrame(kW, kH, 24, 0);
    // Zero and a negative rate are refused alike. The writer object still exists after the failed
    // Open and holds the result code.
    for (int fps : {0, -5}) {
        TWriteVideo video;
        video.Options.FPS = fps;
        bool cancelled = false;
        EXPECT_FALSE(video.Open(dir.File("rate.avi"), frame, cancelled));
        EXPECT_EQ(ui.LastMessage(), "Unable to Create Video Stream.");
        EXPECT_EQ(video.Writer->LastResult, AVIERR_BADPARAM);
    }

    TTextStatus comment;
    TWriteVideo video;
    video.Options.BitDepth = 24;
    video.Status.CommentLabel = &comment;
    bool cancelled = false;
    std::string path = dir.File("limit.avi");
    ASSERT_TRUE(video.Open(path, frame, cancelled));
    // A frame of another size does not fit the stream's format.
    TDIBRecord other = MakeFrame(kW + 4, kH, 24, 0);
    // The refused frame is 36 pixels wide in a stream of 32. The position stays at 0, so the
    // caption names image #0 and the loop below starts there.
    EXPECT_FALSE(video.WriteFrame(other, false));
    EXPECT_EQ(video.Writer->LastResult, AVIERR_BADSIZE);
    EXPECT_EQ(comment.Caption, "Error writing image #0");
    // A file that would pass its size limit refuses the frame.
    video.Writer->OutFile->SetSizeLimit(static_cast<std::uint64_t>(4096 + 3 * (frame.BitsSize() + 24) + 100));
    for (int i = 0; i < 5; ++i) {
        bool ok = video.WriteFrame(frame, false);
        EXPECT_EQ(ok, i < 3) << i;
        // The position advances after refused frames too. Writes 3 and 4 both fail, so the caption
        // ends at #4.
        video.Advance(1);
    }
    EXPECT_EQ(video.Writer->LastResult, AVIERR_FILEWRITE);
    EXPECT_EQ(comment.Caption, "Error writing image #4");
    // The writer is released here, while video itself still lives, so that the file can be probed.
    video.Writer.reset();
    // What was written before stays readable.
    EXPECT_EQ(ProbePackets(path).size(), 3u);
}

TEST(Aviunit, WriteAudioCopiesTheSoundByteForByte) {
    test::ScratchDir dir;
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    struct Case {
        const char* name;
        const char* args;
    };
    const Case cases[] = {
        {"s16.wav", "-ac 2 -ar 22050 -c:a pcm_s16le"},
        {"mulaw.wav", "-ac 1 -ar 8000 -c:a pcm_mulaw"},
        // Variable-size samples: MP3 in an AVI file.
        {"mp3.avi", "-ac 1 -ar 22050 -c:a libmp3lame -b:a 32k"},
    };
    std::vector<TDIBRecord> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(MakeFrame(kW, kH, 24, i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sound = MakeWave(dir, c.name, c.args);
        // Copying the stream as raw data leaves out the container, so the sound of a WAV file and
        // of an AVI file can be compared directly.
        std::string expected = CommandOutput("ffmpeg -v error -i " + test::Quote(sound) + " -map 0:a -c:a copy -f data -");
        // Without this check two failed commands would give two empty strings and count as equal.
        ASSERT_FALSE(expected.empty());
        std::string path = dir.File(std::string("with-") + c.name + ".avi");
        {
            TWriteVideo video;
            video.Options.BitDepth = 24;
            Build(video, path, frames, {1, 1, 1});
            // Sound is added after the frames, while the writer is still open.
            video.WriteAudio(sound);
        }
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        std::string copied = CommandOutput("ffmpeg -v error -i " + test::Quote(path) + " -map 0:a -c:a copy -f data -");
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary
        // data.
        EXPECT_TRUE(copied == expected) << copied.size() << " bytes against " << expected.size();
        // CommandOutput keeps the line end that ProbeStream would strip, so the expected title has
        // one.
        EXPECT_EQ(CommandOutput("ffprobe -v error -select_streams a:0 -show_entries stream_tags=title -of "
                                "default=noprint_wrappers=1:nokey=1 " + test::Quote(path)),
                  "Audio Stream\n");
    }
}

TEST(Aviunit, WriteAudioFailuresShowOneMessage) {
    test::ScratchDir dir;
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    std::vector<TDIBRecord> frames;
    frames.push_back(MakeFrame(kW, kH, 24, 0));
    // A sound file without sound: an AVI with video only.
    std::string silent = dir.File("silent.avi");
    {
        TWriteVideo video;
        Build(video, silent, frames, {1});
    }
    const std::string blanks(18, ' ');
    struct Case {
        std::string file;
        std::string error;
    };
    // One file exists but has no sound stream, the other does not exist; each has its own error
    // line within the same message.
    const Case cases[] = {
        {silent, " Audio not found in " + silent},
        {dir.File("gone.wav"), dir.File("gone.wav") + " not Found. "},
    };
    for (const Case& c : cases) {
        // Messages of the case before are dropped, so the count of 1 holds for each case by
        // itself.
        ui.Clear();
        TWriteVideo video;
        Build(video, dir.File("target.avi"), frames, {1});
        video.WriteAudio(c.file);
        ASSERT_EQ(ui.Messages().size(), 1u);
        // The error and the general AVIERR_ERROR text each follow 18 blanks on a line of their
        // own. Texts that begin with a blank themselves are thus indented by 19.
        EXPECT_EQ(ui.LastMessage(), "Error Writing Audio to AVI File.\nMore information: \n" + blanks + c.error + "\n" +
                                        blanks + " Error detected but location not found.");
    }
}

}  // namespace
}  // namespace suite
