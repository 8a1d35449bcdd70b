// MPEG sound read a frame a sample: every frame of every version, layer,
// sample rate, bit rate and padding is found at the length the standard's
// tables give it (ISO 11172-3 and 13818-3) and ffprobe finds in the same
// bytes; what MP3 and MP2 encoders write at every bit rate they allow, and
// at a variable rate, is cut where ffprobe cuts it; headers whose length no
// table gives end the run of frames.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/video/AviFile.h"
#include "tests/video/VideoTestSupport.h"

namespace suite {
namespace {

using namespace videotest;
using Bytes = std::vector<std::uint8_t>;

// The header's version field as coded, and the tables' rows.
enum class Version { Mpeg1, Mpeg2, Mpeg25 };
constexpr Version kVersions[] = {Version::Mpeg1, Version::Mpeg2, Version::Mpeg25};

// Bit rates in kbit/s by [MPEG-1 or not][layer I, II, III][index].
constexpr int kBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

int Row(Version v) { return static_cast<int>(v); }
std::string Name(Version v) { return v == Version::Mpeg1 ? "MPEG-1" : v == Version::Mpeg2 ? "MPEG-2" : "MPEG-2.5"; }
int SampleRate(Version v, int rateIndex) { return kSampleRates[Row(v)][rateIndex]; }

int SamplesPerFrame(Version v, int layer) {
    if (layer == 1) return 384;
    return layer == 3 && v != Version::Mpeg1 ? 576 : 1152;
}

// Layer I: (12 * bit rate / sample rate + padding) * 4; layers II and III:
// 144 * bit rate / sample rate + padding, 72 for layer III of MPEG-2 and 2.5.
int FrameLength(Version v, int layer, int bitRateIndex, int rateIndex, int padding) {
    const long bitRate = 1000L * kBitRates[v == Version::Mpeg1 ? 0 : 1][layer - 1][bitRateIndex];
    const long rate = SampleRate(v, rateIndex);
    if (layer == 1) return static_cast<int>((12 * bitRate / rate + padding) * 4);
    return static_cast<int>(SamplesPerFrame(v, layer) / 8 * bitRate / rate + padding);
}

// A frame of silence-like zero bytes behind a header of the given fields
// (single channel, no CRC); versionBits and layerBits as coded, so that
// reserved values can be written too.
Bytes Frame(int versionBits, int layerBits, int bitRateIndex, int rateIndex, int padding, int length) {
    Bytes f(static_cast<std::size_t>(length), 0);
    f[0] = 0xFF;
    f[1] = static_cast<std::uint8_t>(0xE0 | versionBits << 3 | layerBits << 1 | 1);
    f[2] = static_cast<std::uint8_t>(bitRateIndex << 4 | rateIndex << 2 | padding << 1);
    f[3] = 0xC4;
    return f;
}
int VersionBits(Version v) { return v == Version::Mpeg1 ? 3 : v == Version::Mpeg2 ? 2 : 0; }

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutU16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

constexpr unsigned kTagMpeg = 0x0050, kTagMpegLayer3 = 0x0055;

// A WAVE file of MPEG sound as AVI tools write one: block size 1, the given
// byte rate (0: none given), the frames as its data.
void WriteMpegWave(const std::string& path, unsigned tag, int sampleRate, std::uint32_t bytesPerSecond, const Bytes& data) {
    Bytes fmt;
    PutU16(fmt, tag);
    PutU16(fmt, 1);  // channels
    PutU32(fmt, static_cast<std::uint32_t>(sampleRate));
    PutU32(fmt, bytesPerSecond);
    PutU16(fmt, 1);  // block size
    PutU16(fmt, 0);  // bits per sample
    PutU16(fmt, 0);  // no more format bytes
    Bytes w = {'R', 'I', 'F', 'F'};
    PutU32(w, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size() + (data.size() & 1)));
    Append(w, {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(w, static_cast<std::uint32_t>(fmt.size()));
    Append(w, fmt);
    Append(w, {'d', 'a', 't', 'a'});
    PutU32(w, static_cast<std::uint32_t>(data.size()));
    Append(w, data);
    if (data.size() & 1) w.push_back(0);
    WriteFile(path, w);
}

// The sound stream of a WAVE file as the reader gives it: its header and
// the size of each of its samples.
struct ReadSound {
    AviStreamInfo info;
    std::vector<int> sizes;
};

ReadSound ReadWave(const std::string& path, bool sizes = true) {
    ReadSound r;
    PAVIFILE file;
    EXPECT_EQ(AVIFileOpen(file, path, OF_READ, nullptr), AVIERR_OK);
    if (!file) return r;
    PAVISTREAM audio;
    EXPECT_EQ(AVIFileGetStream(file, audio, streamtypeAUDIO, 0), AVIERR_OK);
    if (!audio) return r;
    EXPECT_EQ(AVIStreamInfo(audio, r.info), AVIERR_OK);
    const std::int32_t length = AVIStreamLength(audio);
    for (std::int32_t pos = 0; sizes && pos < length; ++pos) {
        std::int32_t bytes = 0, samples = 0;
        EXPECT_EQ(AVIStreamRead(audio, pos, 1, nullptr, 0, &bytes, &samples), AVIERR_OK);
        EXPECT_EQ(samples, 1) << "sample " << pos;
        r.sizes.push_back(bytes);
    }
    return r;
}

// The frames ffprobe's MPEG audio demuxer finds in each raw stream; the
// streams are probed side by side.
std::vector<std::vector<int>> ProbeFrameSizes(const std::vector<std::string>& paths) {
    std::string command = "for f in";
    for (const std::string& path : paths) command += " " + Quote(path);
    command += "; do ffprobe -v error -f mp3 -show_entries packet=size -of csv=p=0 \"$f\" > \"$f.sizes\" & done; wait";
    RunCommand(command);
    std::vector<std::vector<int>> all;
    for (const std::string& path : paths) {
        std::ifstream in(path + ".sizes");
        all.emplace_back();
        for (int size; in >> size;) all.back().push_back(size);
    }
    return all;
}

// Each version, layer and sample rate: a stream of one frame at each bit rate
// index 1..14, unpadded and padded. The tables give each frame's length,
// ffprobe agrees, and the reader makes each frame a sample of that size that
// plays for the frame's time.
TEST(MpegFrames, EveryEntryOfTheStandardsTablesGivesItsFrameLength) {
    TempDir dir;
    struct Group {
        Version version;
        int layer, rateIndex;
        Bytes stream;
        std::vector<int> lengths;
        std::string raw;
    };
    std::vector<Group> groups;
    for (Version v : kVersions) {
        for (int layer = 1; layer <= 3; ++layer) {
            for (int rateIndex = 0; rateIndex < 3; ++rateIndex) {
                Group g{v, layer, rateIndex, {}, {}, dir.Path("frames" + std::to_string(groups.size()) + ".mpa")};
                for (int index = 1; index <= 14; ++index) {
                    for (int padding = 0; padding <= 1; ++padding) {
                        g.lengths.push_back(FrameLength(v, layer, index, rateIndex, padding));
                        Append(g.stream, Frame(VersionBits(v), 4 - layer, index, rateIndex, padding, g.lengths.back()));
                    }
                }
                WriteFile(g.raw, g.stream);
                groups.push_back(std::move(g));
            }
        }
    }
    std::vector<std::string> raws;
    for (const Group& g : groups) raws.push_back(g.raw);
    const std::vector<std::vector<int>> probed = ProbeFrameSizes(raws);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        const int rate = SampleRate(g.version, g.rateIndex);
        SCOPED_TRACE(Name(g.version) + " layer " + std::to_string(g.layer) + ", " +
                     std::to_string(rate) + " Hz");
        EXPECT_EQ(probed[i], g.lengths) << "the tables here differ from ffprobe's";
        const std::string wave = dir.Path("frames.wav");
        WriteMpegWave(wave, g.layer == 3 ? kTagMpegLayer3 : kTagMpeg, rate, 16000, g.stream);
        const ReadSound read = ReadWave(wave);
        EXPECT_EQ(read.sizes, g.lengths);
        EXPECT_EQ(read.info.dwSampleSize, 0u);
        EXPECT_EQ(read.info.dwScale, static_cast<std::uint32_t>(SamplesPerFrame(g.version, g.layer)));
        EXPECT_EQ(read.info.dwRate, static_cast<std::uint32_t>(rate));
    }
}

struct EncoderCase {
    const char* codec;  // ffmpeg's encoder
    int sampleRate;
    std::vector<int> bitRates;  // every constant bit rate it allows there, in kbit/s
    std::vector<const char*> variable;  // its variable-rate settings
};

// What the encoders write, at every sample rate each takes: a stream of a
// few frames at each constant bit rate it allows and at variable rates, one
// after the other. The reader cuts it into the frames ffprobe finds.
TEST(MpegFrames, EncodedFramesAtEveryBitRateAreCutWhereFfprobeCutsThem) {
    TempDir dir;
    const std::vector<int> mp3Mpeg1 = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    const std::vector<int> mp3Mpeg2 = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const std::vector<int> mp3Mpeg25 = {8, 16, 24, 32, 40, 48, 56, 64};  // what libmp3lame takes at these rates
    const std::vector<int> mp2Mpeg1 = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    const std::vector<int> mp2Mpeg2 = mp3Mpeg2;
    const std::vector<const char*> lameVariable = {"-q:a 0", "-q:a 4", "-q:a 9"};
    const EncoderCase cases[] = {
        {"libmp3lame", 44100, mp3Mpeg1, lameVariable}, {"libmp3lame", 48000, mp3Mpeg1, lameVariable},
        {"libmp3lame", 32000, mp3Mpeg1, lameVariable}, {"libmp3lame", 22050, mp3Mpeg2, lameVariable},
        {"libmp3lame", 24000, mp3Mpeg2, lameVariable}, {"libmp3lame", 16000, mp3Mpeg2, lameVariable},
        {"libmp3lame", 11025, mp3Mpeg25, lameVariable}, {"libmp3lame", 12000, mp3Mpeg25, lameVariable},
        {"libmp3lame", 8000, mp3Mpeg25, lameVariable},  {"mp2", 44100, mp2Mpeg1, {}},
        {"mp2", 48000, mp2Mpeg1, {}},                   {"mp2", 32000, mp2Mpeg1, {}},
        {"mp2", 22050, mp2Mpeg2, {}},                   {"mp2", 24000, mp2Mpeg2, {}},
        {"mp2", 16000, mp2Mpeg2, {}},
    };
    // One ffmpeg run writes every case's streams at every setting, raw
    // frames only.
    std::string command = "ffmpeg -v error -y";
    for (const EncoderCase& c : cases)
        command += " -f lavfi -i sine=frequency=440:duration=0.2:sample_rate=" + std::to_string(c.sampleRate);
    std::vector<std::vector<std::string>> parts;
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const EncoderCase& c = cases[n];
        const bool mp3 = std::string(c.codec) == "libmp3lame";
        std::vector<std::string> settings;
        for (int kbps : c.bitRates) settings.push_back("-b:a " + std::to_string(kbps) + "k");
        for (const char* v : c.variable) settings.push_back(v);
        parts.emplace_back();
        for (std::size_t i = 0; i < settings.size(); ++i) {
            parts.back().push_back(dir.Path("part" + std::to_string(n) + "-" + std::to_string(i) + ".mpa"));
            command += " -map " + std::to_string(n) + " -ac 2 -c:a " + c.codec + " " + settings[i] +
                       (mp3 ? " -write_xing 0 -id3v2_version 0 -write_id3v1 0 -f mp3 " : " -f mp2 ") +
                       Quote(parts.back().back());
        }
    }
    int status = -1;
    RunCommand(command, &status);
    ASSERT_EQ(status, 0) << "ffmpeg needs its libmp3lame and mp2 encoders";
    // Each case's streams one after the other.
    std::vector<Bytes> streams;
    std::vector<std::string> raws;
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        streams.emplace_back();
        for (const std::string& part : parts[n]) Append(streams.back(), ReadFile(part));
        raws.push_back(dir.Path("all" + std::to_string(n) + ".mpa"));
        WriteFile(raws.back(), streams.back());
    }
    const std::vector<std::vector<int>> probed = ProbeFrameSizes(raws);

    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const EncoderCase& c = cases[n];
        const Bytes& stream = streams[n];
        const bool mp3 = std::string(c.codec) == "libmp3lame";
        SCOPED_TRACE(std::string(c.codec) + " at " + std::to_string(c.sampleRate) + " Hz");
        ASSERT_GT(probed[n].size(), 2 * parts[n].size());
        // Every bit rate index the encoder allows is in its constant-rate
        // streams.
        std::size_t constantBytes = 0;
        for (std::size_t i = 0; i < c.bitRates.size(); ++i) constantBytes += ReadFile(parts[n][i]).size();
        std::set<int> indexes;
        std::size_t at = 0;
        for (int size : probed[n]) {
            ASSERT_LE(at + 4, stream.size());
            if (at < constantBytes) indexes.insert(stream[at + 2] >> 4);
            at += static_cast<std::size_t>(size);
        }
        ASSERT_EQ(at, stream.size()) << "bytes outside ffprobe's frames";
        EXPECT_EQ(indexes.size(), c.bitRates.size());

        const std::string wave = dir.Path("all.wav");
        WriteMpegWave(wave, mp3 ? kTagMpegLayer3 : kTagMpeg, c.sampleRate, 16000, stream);
        const ReadSound read = ReadWave(wave);
        EXPECT_EQ(read.sizes, probed[n]);
        EXPECT_EQ(read.info.dwRate, static_cast<std::uint32_t>(c.sampleRate));

        // A WAVE of MP3 frames at one bit rate that gives no byte rate plays
        // at the rate of its frames' bit rate.
        for (std::size_t i = 0; mp3 && i < c.bitRates.size(); ++i) {
            SCOPED_TRACE(std::to_string(c.bitRates[i]) + " kbit/s");
            WriteMpegWave(wave, kTagMpegLayer3, c.sampleRate, 0, ReadFile(parts[n][i]));
            const ReadSound constant = ReadWave(wave, false);
            EXPECT_EQ(constant.info.dwSampleSize, 1u);
            EXPECT_EQ(constant.info.dwRate, static_cast<std::uint32_t>(c.bitRates[i] * 1000 / 8));
        }
    }
}

// A header whose frame length no table gives ends the run of frames: free
// format (bit rate index 0) and the bad index 15 after two frames leave the
// rest of the data one last sample; a reserved version, layer or sample rate
// in the first header leaves the sound in blocks.
TEST(MpegFrames, HeadersWithoutALengthEndTheFrames) {
    TempDir dir;
    const std::string wave = dir.Path("bad.wav");
    const int a = FrameLength(Version::Mpeg2, 3, 1, 0, 0), b = FrameLength(Version::Mpeg2, 3, 5, 0, 0);
    for (int badIndex : {0, 15}) {
        SCOPED_TRACE("bit rate index " + std::to_string(badIndex));
        Bytes stream = Frame(2, 1, 1, 0, 0, a);
        Append(stream, Frame(2, 1, 5, 0, 0, b));
        Append(stream, Frame(2, 1, badIndex, 0, 0, 100));
        Append(stream, Frame(2, 1, 1, 0, 0, a));
        Append(stream, Frame(2, 1, 5, 0, 0, b));
        WriteMpegWave(wave, kTagMpegLayer3, 22050, 0, stream);
        const ReadSound read = ReadWave(wave);
        EXPECT_EQ(read.sizes, (std::vector<int>{a, b, 100 + a + b}));
    }
    struct Reserved {
        const char* what;
        int versionBits, layerBits, rateIndex;
    };
    for (const Reserved& r : {Reserved{"version", 1, 1, 0}, Reserved{"layer", 2, 0, 0}, Reserved{"sample rate", 2, 1, 3}}) {
        SCOPED_TRACE(std::string("reserved ") + r.what);
        Bytes stream;
        for (int index : {1, 5, 1, 5}) Append(stream, Frame(r.versionBits, r.layerBits, index, r.rateIndex, 0, index == 1 ? a : b));
        WriteMpegWave(wave, kTagMpegLayer3, 22050, 0, stream);
        const ReadSound read = ReadWave(wave, false);
        EXPECT_EQ(read.info.dwSampleSize, 1u);
        EXPECT_EQ(read.info.dwLength, stream.size());
    }
}

}  // namespace
}  // namespace suite
