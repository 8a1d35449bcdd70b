// AVI layouts other writers make: 'rec ' lists, JUNK and LIST INFO chunks,
// odd chunk sizes with their pad byte, top-down frames, palette changes, an
// index that marks the key frames and files without an index. Each file is
// built chunk by chunk here and read by ffprobe too, so the layout itself is
// checked by a reader we did not write.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/Stream.h"
#include "platform/video/AviFile.h"
#include "platform/video/GetFrame.h"
#include "tests/video/VideoTestSupport.h"

namespace suite {
namespace {

using namespace videotest;

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }
Bytes Chunk(const char* id, const Bytes& data) {
    Bytes b;
    PutId(b, id);
    Put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) b.push_back(0);
    return b;
}
Bytes List(const char* type, const Bytes& body, const char* id = "LIST") {
    Bytes data;
    PutId(data, type);
    data.insert(data.end(), body.begin(), body.end());
    Bytes b;
    PutId(b, id);
    Put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes StreamHeader(const char* type, std::uint32_t scale, std::uint32_t rate, std::uint32_t length,
                   std::uint32_t sampleSize) {
    Bytes h;
    PutId(h, type);
    Put32(h, 0);  // handler
    Put32(h, 0);  // flags
    Put32(h, 0);  // priority, language
    Put32(h, 0);  // initial frames
    Put32(h, scale);
    Put32(h, rate);
    Put32(h, 0);
    Put32(h, length);
    Put32(h, 0);
    Put32(h, 0xFFFFFFFF);
    Put32(h, sampleSize);
    for (int i = 0; i < 4; ++i) Put16(h, 0);
    return h;
}

Bytes MainHeader(std::uint32_t frames, std::uint32_t streams, std::uint32_t w, std::uint32_t h) {
    Bytes a;
    Put32(a, 100000);
    Put32(a, 0);
    Put32(a, 0);
    Put32(a, 0x10);
    Put32(a, frames);
    Put32(a, 0);
    Put32(a, streams);
    Put32(a, 0);
    Put32(a, w);
    Put32(a, h);
    for (int i = 0; i < 4; ++i) Put32(a, 0);
    return a;
}

// An 8-bit 4 x 2 picture: the header (height negative for top-down) and a
// 4-entry palette.
Bytes PaletteFormat(bool topDown) {
    Bytes f;
    Put32(f, 40);
    Put32(f, 4);
    Put32(f, static_cast<std::uint32_t>(topDown ? -2 : 2));
    Put16(f, 1);
    Put16(f, 8);
    for (int i = 0; i < 4; ++i) Put32(f, 0);
    Put32(f, 4);  // colours used
    Put32(f, 0);
    const std::uint8_t pal[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};  // b, g, r
    for (auto& p : pal) f.insert(f.end(), {p[0], p[1], p[2], 0});
    return f;
}

Bytes Wave8(std::uint32_t rate) {
    Bytes w;
    Put16(w, 1);
    Put16(w, 1);
    Put32(w, rate);
    Put32(w, rate);
    Put16(w, 1);
    Put16(w, 8);
    Put16(w, 0);
    return w;
}

Bytes Riff(const Bytes& body) { return List("AVI ", body, "RIFF"); }

void Save(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct Layout {
    std::string path;
    Bytes frames[3];
    Bytes sound;
};

// Three frames of an 8-bit top-down stream and odd-sized sound chunks, in
// 'rec ' lists, with JUNK and LIST INFO chunks about, and a palette change
// before the third frame.
Layout MakeLayout(const TempDir& dir, bool withIndex) {
    Layout l;
    l.path = dir.Path(withIndex ? "rec.avi" : "noindex.avi");
    l.frames[0] = {1, 1, 2, 2, 3, 3, 0, 0};
    l.frames[1] = {0, 1, 2, 3, 3, 2, 1, 0};
    l.frames[2] = {3, 3, 3, 3, 1, 1, 1, 1};
    l.sound = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    Bytes strl0 = Chunk("strh", StreamHeader("vids", 1, 10, 3, 0)) + Chunk("strf", PaletteFormat(true));
    Bytes strl1 = Chunk("strh", StreamHeader("auds", 1, 30, 9, 1)) + Chunk("strf", Wave8(30)) + Chunk("JUNK", {1, 2, 3});
    Bytes hdrl = Chunk("avih", MainHeader(3, 2, 4, 2)) + List("strl", strl0) + List("strl", strl1);
    Bytes pc;
    pc.insert(pc.end(), {1, 1, 0, 0});         // first entry 1, one entry, flags
    pc.insert(pc.end(), {255, 255, 255, 0});   // entry 1 becomes white (r, g, b)
    // The data list, with each chunk's offset from the 'movi' type code for
    // the index (only the first frame a key frame there).
    Bytes movi, idx;
    auto add = [&](const char* id, const Bytes& data, std::uint32_t flags) {
        PutId(idx, id);
        Put32(idx, flags);
        Put32(idx, static_cast<std::uint32_t>(4 + movi.size()));
        Put32(idx, static_cast<std::uint32_t>(data.size()));
        movi = movi + Chunk(id, data);
    };
    auto rec = [&](const Bytes& frame, const Bytes& sound, std::uint32_t key) {
        Bytes before = movi;
        movi.clear();
        Bytes recIdx;
        // A 'rec ' list: its header first, then the chunks inside it.
        std::size_t listAt = before.size();
        movi = before;
        PutId(movi, "LIST");
        std::size_t sizeAt = movi.size();
        Put32(movi, 0);
        PutId(movi, "rec ");
        add("00db", frame, key);
        add("01wb", sound, 0x10);
        std::uint32_t listSize = static_cast<std::uint32_t>(movi.size() - listAt - 8);
        for (int i = 0; i < 4; ++i) movi[sizeAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(listSize >> (8 * i));
    };
    rec(l.frames[0], {10, 20, 30}, 0x10);
    movi = movi + Chunk("JUNK", Bytes(5, 0));
    rec(l.frames[1], {40, 50, 60, 70, 80}, 0);
    add("00pc", pc, 0x100);
    rec(l.frames[2], {90}, 0);
    Bytes file = List("hdrl", hdrl) + Chunk("JUNK", Bytes(7, 0)) + List("INFO", Chunk("ISFT", {'t', 'e', 's', 't', 0})) +
                 List("movi", movi);
    if (withIndex) file = file + Chunk("idx1", idx);
    Save(l.path, Riff(file));
    return l;
}

TEST(RiffLayout, RecListsJunkInfoPaddingTopDownAndPaletteChanges) {
    TempDir dir;
    for (bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "with index" : "without index");
        Layout l = MakeLayout(dir, withIndex);
        // ffprobe sees the same three frames and nine sound bytes.
        EXPECT_EQ(ProbePackets(l.path).size(), 3u);
        std::string sound = RunCommand("ffmpeg -v error -i " + Quote(l.path) + " -map 0:a -c:a copy -f u8 -");
        EXPECT_EQ(sound, std::string(l.sound.begin(), l.sound.end()));

        PAVIFILE file;
        ASSERT_EQ(AVIFileOpen(file, l.path, OF_READ, nullptr), AVIERR_OK);
        PAVISTREAM video, audio;
        ASSERT_EQ(AVIFileGetStream(file, video, streamtypeVIDEO, 0), AVIERR_OK);
        ASSERT_EQ(AVIFileGetStream(file, audio, streamtypeAUDIO, 0), AVIERR_OK);
        EXPECT_EQ(AVIStreamLength(video), 3);
        EXPECT_EQ(AVIStreamLength(audio), 9);
        std::vector<std::uint8_t> buffer(16);
        std::int32_t bytes = 0, samples = 0;
        ASSERT_EQ(AVIStreamRead(audio, 2, 5, buffer.data(), 16, &bytes, &samples), AVIERR_OK);
        EXPECT_EQ(samples, 5);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{30, 40, 50, 60, 70}));
        // A buffer too small for one sample of the frame.
        EXPECT_EQ(AVIStreamRead(video, 0, 1, buffer.data(), 4, &bytes, &samples), AVIERR_BUFFERTOOSMALL);

        auto frames = AVIStreamGetFrameOpen(video, nullptr);
        ASSERT_TRUE(frames);
        for (int i = 0; i < 3; ++i) {
            const std::uint8_t* f = AVIStreamGetFrame(frames, i);
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(frames->FrameSize(), 40u + 16u + 8u);
            // Bottom-up now: the rows of the top-down frame swap.
            const std::uint8_t* bits = f + 56;
            EXPECT_EQ(Bytes(bits, bits + 4), Bytes(l.frames[i].begin() + 4, l.frames[i].end()));
            EXPECT_EQ(Bytes(bits + 4, bits + 8), Bytes(l.frames[i].begin(), l.frames[i].begin() + 4));
            // Entry 1 is blue until the palette change before frame 2.
            const std::uint8_t* entry1 = f + 40 + 4;
            EXPECT_EQ(Bytes(entry1, entry1 + 3), i < 2 ? (Bytes{255, 0, 0}) : (Bytes{255, 255, 255})) << "frame " << i;
        }
        auto decoded = DecodeBgr24(l.path, 4, 2);
        ASSERT_EQ(decoded.size(), 3u);
        // ffmpeg shows the change on the third frame too (its lower row is
        // entry 1).
        EXPECT_EQ(Bytes(decoded[2].begin() + 12, decoded[2].begin() + 15), (Bytes{255, 255, 255}));
        EXPECT_EQ(Bytes(decoded[1].begin() + 3, decoded[1].begin() + 6), (Bytes{255, 0, 0}));
    }
}

TEST(RiffLayout, DamagedFilesAreRefusedOrReadAsFarAsTheyGo) {
    TempDir dir;
    Layout l = MakeLayout(dir, true);
    Bytes whole;
    {
        TMemoryStream m;
        m.LoadFromFile(l.path);
        whole = m.Bytes();
    }
    // Cut inside the header list; inside the data (the frames there stay).
    for (std::size_t keep : {std::size_t{11}, std::size_t{40}, whole.size() - 60}) {
        SCOPED_TRACE(keep);
        std::string cut = dir.Path("cut.avi");
        Save(cut, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep)));
        PAVIFILE file;
        HRESULT hr = AVIFileOpen(file, cut, OF_READ, nullptr);
        if (keep < 100) {
            EXPECT_NE(hr, AVIERR_OK);
            continue;
        }
        ASSERT_EQ(hr, AVIERR_OK);
        PAVISTREAM video;
        ASSERT_EQ(AVIFileGetStream(file, video, streamtypeVIDEO, 0), AVIERR_OK);
        EXPECT_LE(AVIStreamLength(video), 3);
        auto frames = AVIStreamGetFrameOpen(video, nullptr);
        EXPECT_NE(AVIStreamGetFrame(frames, 0), nullptr);
    }
    // A stream list that declares a format bigger than the file.
    Bytes big = whole;
    for (std::size_t i = 0; i + 8 < big.size(); ++i) {
        if (std::equal(big.begin() + static_cast<std::ptrdiff_t>(i), big.begin() + static_cast<std::ptrdiff_t>(i + 4), "strf")) {
            big[i + 7] = 0x7F;
            break;
        }
    }
    Save(dir.Path("big.avi"), big);
    PAVIFILE file;
    EXPECT_NE(AVIFileOpen(file, dir.Path("big.avi"), OF_READ, nullptr), AVIERR_OK);
}

}  // namespace
}  // namespace suite
