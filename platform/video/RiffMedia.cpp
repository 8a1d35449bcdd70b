#include "platform/video/RiffMedia.h"

#include <algorithm>
#include <limits>

#include "platform/base/Errors.h"
#include "platform/raster/DibTypes.h"

namespace suite {

namespace {

constexpr FourCC kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr FourCC kList = MakeFourCC('L', 'I', 'S', 'T');
constexpr FourCC kAvi = MakeFourCC('A', 'V', 'I', ' ');
constexpr FourCC kWave = MakeFourCC('W', 'A', 'V', 'E');
constexpr FourCC kHdrl = MakeFourCC('h', 'd', 'r', 'l');
constexpr FourCC kStrl = MakeFourCC('s', 't', 'r', 'l');
constexpr FourCC kMovi = MakeFourCC('m', 'o', 'v', 'i');
constexpr FourCC kAvih = MakeFourCC('a', 'v', 'i', 'h');
constexpr FourCC kStrh = MakeFourCC('s', 't', 'r', 'h');
constexpr FourCC kStrf = MakeFourCC('s', 't', 'r', 'f');
constexpr FourCC kStrn = MakeFourCC('s', 't', 'r', 'n');
constexpr FourCC kIdx1 = MakeFourCC('i', 'd', 'x', '1');
constexpr FourCC kFmt = MakeFourCC('f', 'm', 't', ' ');
constexpr FourCC kData = MakeFourCC('d', 'a', 't', 'a');
constexpr FourCC kAvix = MakeFourCC('A', 'V', 'I', 'X');
constexpr FourCC kIndx = MakeFourCC('i', 'n', 'd', 'x');
constexpr std::uint8_t kIndexOfIndexes = 0, kIndexOfChunks = 1;
constexpr std::uint32_t kNotKeyFrame = 0x80000000u;

struct Chunk {
    FourCC id = 0;
    std::int64_t dataStart = 0;
    std::int64_t dataEnd = 0;   // clamped to the enclosing list
    std::uint32_t size = 0;     // as declared
    std::int64_t next = 0;      // start of the following chunk
    bool Cut() const { return dataStart + size > dataEnd; }
};

// Walks the chunks between begin and end; a chunk that runs past the end is
// clamped to it (a file cut short keeps what it holds).
class ChunkWalker {
public:
    ChunkWalker(TStream& s, std::int64_t begin, std::int64_t end) : s_(s), pos_(begin), end_(end) {}
    bool Next(Chunk& c) {
        if (pos_ + 8 > end_) return false;
        s_.SetPosition(pos_);
        c.id = s_.ReadU32();
        c.size = s_.ReadU32();
        c.dataStart = pos_ + 8;
        c.dataEnd = std::min<std::int64_t>(c.dataStart + c.size, end_);
        c.next = c.dataStart + c.size + (c.size & 1);
        pos_ = c.next;
        return true;
    }

private:
    TStream& s_;
    std::int64_t pos_;
    std::int64_t end_;
};

std::vector<std::uint8_t> ReadChunkBytes(TStream& s, const Chunk& c) {
    if (c.Cut()) throw EFileInvalid("Header chunk runs past its list");
    std::int64_t n = c.dataEnd - c.dataStart;
    if (n < 0 || static_cast<std::uint64_t>(n) > kMaxFormatBytes) throw EFileInvalid("Format block too large");
    s.SetPosition(c.dataStart);
    return s.ReadBytes(static_cast<std::size_t>(n));
}

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    if (at + 4 > b.size()) return 0;
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    if (at + 2 > b.size()) return 0;
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

AviStreamInfo ReadStreamHeader(TStream& s, const Chunk& c) {
    if (c.Cut()) throw EFileInvalid("Stream header runs past its list");
    std::int64_t n = c.dataEnd - c.dataStart;
    if (n < 48) throw EFileInvalid("Stream header too short");
    s.SetPosition(c.dataStart);
    AviStreamInfo h;
    h.fccType = s.ReadU32();
    h.fccHandler = s.ReadU32();
    h.dwFlags = s.ReadU32();
    h.wPriority = s.ReadU16();
    h.wLanguage = s.ReadU16();
    h.dwInitialFrames = s.ReadU32();
    h.dwScale = s.ReadU32();
    h.dwRate = s.ReadU32();
    h.dwStart = s.ReadU32();
    h.dwLength = s.ReadU32();
    h.dwSuggestedBufferSize = s.ReadU32();
    h.dwQuality = s.ReadU32();
    h.dwSampleSize = s.ReadU32();
    if (n >= 64) {
        h.rcFrame = {s.ReadI32(), s.ReadI32(), s.ReadI32(), s.ReadI32()};
    } else if (n >= 56) {
        h.rcFrame = {s.ReadI16(), s.ReadI16(), s.ReadI16(), s.ReadI16()};
    }
    // A start far out would make every position overflow; such a file is
    // not one anybody wrote on purpose.
    if (h.dwStart > (1u << 30)) h.dwStart = 0;
    return h;
}

bool IsUncompressedVideo(const MediaStream& st) {
    const auto& f = st.formats.front().format;
    std::uint32_t compression = U32At(f, 16);
    return compression == BI_RGB || compression == BI_BITFIELDS;
}

// Applies a palette-change chunk to the stream's last format.
void ApplyPaletteChange(TStream& s, const Chunk& c, MediaStream& st) {
    std::int64_t n = c.dataEnd - c.dataStart;
    if (n < 4 || st.formats.empty()) return;
    s.SetPosition(c.dataStart);
    unsigned first = s.ReadU8();
    unsigned count = s.ReadU8();
    if (count == 0) count = 256;
    s.ReadU16();  // flags
    if (4 + 4 * static_cast<std::int64_t>(count) > n) count = static_cast<unsigned>((n - 4) / 4);
    std::vector<std::uint8_t> format = st.formats.back().format;
    std::uint32_t headerSize = std::min<std::uint32_t>(U32At(format, 0), static_cast<std::uint32_t>(format.size()));
    for (unsigned i = 0; i < count; ++i) {
        std::uint8_t r = s.ReadU8(), g = s.ReadU8(), b = s.ReadU8();
        s.ReadU8();
        std::size_t at = headerSize + 4 * static_cast<std::size_t>(first + i);
        if (first + i >= 256 || at + 4 > format.size()) break;
        format[at] = b;
        format[at + 1] = g;
        format[at + 2] = r;
        format[at + 3] = 0;
    }
    std::int64_t position = static_cast<std::int64_t>(st.info.dwStart) + st.length;
    if (st.formats.back().position == position) {
        st.formats.back().format = std::move(format);
    } else {
        st.formats.push_back({position, std::move(format)});
    }
}

int StreamNumber(FourCC id) {
    char a = static_cast<char>(id & 0xFF), b = static_cast<char>((id >> 8) & 0xFF);
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

void AddSampleChunk(MediaStream& st, const Chunk& c, MediaFile& file) {
    MediaChunk m;
    m.offset = c.dataStart;
    m.size = static_cast<std::uint32_t>(c.dataEnd - c.dataStart);
    m.start = st.info.dwStart + st.length;
    bool perChunk = st.info.fccType != streamtypeAUDIO || st.info.dwSampleSize == 0;
    if (c.Cut()) {
        // The end of the file cut through this chunk: a frame (or a sound
        // block of its own chunk) is not whole and is left out; sound of
        // fixed-size samples keeps the samples that are whole.
        file.cutShort = true;
        if (perChunk) return;
        m.size -= m.size % st.info.dwSampleSize;
    } else if (!perChunk && WholeSoundBlocks(st.formats.front().format)) {
        m.size -= m.size % st.info.dwSampleSize;
    }
    m.samples = perChunk ? 1 : (m.size + st.info.dwSampleSize - 1) / st.info.dwSampleSize;
    st.length += m.samples;
    st.chunks.push_back(m);
}

void WalkMovi(TStream& s, std::int64_t begin, std::int64_t end, MediaFile& file, int depth) {
    ChunkWalker w(s, begin, end);
    Chunk c;
    while (w.Next(c)) {
        if (c.id == kList) {
            if (depth < 4 && c.dataEnd - c.dataStart >= 4) WalkMovi(s, c.dataStart + 4, c.dataEnd, file, depth + 1);
            continue;
        }
        int n = StreamNumber(c.id);
        if (n < 0 || static_cast<std::size_t>(n) >= file.streams.size()) continue;
        MediaStream& st = file.streams[static_cast<std::size_t>(n)];
        char t0 = static_cast<char>((c.id >> 16) & 0xFF), t1 = static_cast<char>((c.id >> 24) & 0xFF);
        if (t0 == 'p' && t1 == 'c') {
            ApplyPaletteChange(s, c, st);
        } else {
            AddSampleChunk(st, c, file);
        }
    }
}

// Takes the key-frame flags from the index: the k-th entry of a stream
// belongs to the k-th data chunk of that stream.
void ApplyIndex(TStream& s, const Chunk& idx, MediaFile& file) {
    std::vector<std::size_t> next(file.streams.size(), 0);
    std::int64_t entries = (idx.dataEnd - idx.dataStart) / 16;
    s.SetPosition(idx.dataStart);
    for (std::int64_t i = 0; i < entries; ++i) {
        FourCC id = s.ReadU32();
        std::uint32_t flags = s.ReadU32();
        s.ReadU32();
        s.ReadU32();
        int n = StreamNumber(id);
        if (n < 0 || static_cast<std::size_t>(n) >= file.streams.size() || (flags & AVIIF_LIST)) continue;
        char t0 = static_cast<char>((id >> 16) & 0xFF), t1 = static_cast<char>((id >> 24) & 0xFF);
        if (t0 == 'p' && t1 == 'c') continue;
        MediaStream& st = file.streams[static_cast<std::size_t>(n)];
        std::size_t& k = next[static_cast<std::size_t>(n)];
        if (k < st.chunks.size()) st.chunks[k++].flags = flags;
    }
}

void MarkKeyFramesWithoutIndex(MediaStream& st) {
    bool everyChunk = st.info.fccType != streamtypeVIDEO || IsUncompressedVideo(st);
    bool first = true;
    for (auto& c : st.chunks) {
        if (everyChunk || (first && c.size > 0)) c.flags = AVIIF_KEYFRAME;
        if (c.size > 0) first = false;
    }
}

// OpenDML: the super index of a stream ('indx' in its header list) names the
// places of its standard indexes ('ix##' chunks); each of those gives the
// data offset, size and key-frame bit of a run of the stream's chunks.
void ReadSuperIndex(TStream& s, const Chunk& c, std::vector<std::int64_t>& standardIndexes) {
    if (c.dataEnd - c.dataStart < 24) return;
    s.SetPosition(c.dataStart);
    const std::uint16_t longsPerEntry = s.ReadU16();
    s.ReadU8();  // sub type
    const std::uint8_t type = s.ReadU8();
    const std::uint32_t entries = s.ReadU32();
    if (type != kIndexOfIndexes || longsPerEntry != 4) return;
    const std::int64_t room = (c.dataEnd - c.dataStart - 24) / 16;
    for (std::int64_t i = 0; i < std::min<std::int64_t>(entries, room); ++i) {
        s.SetPosition(c.dataStart + 24 + 16 * i);
        const std::uint64_t offset = s.ReadU64();
        if (offset > 0 && offset < (std::uint64_t{1} << 62)) standardIndexes.push_back(static_cast<std::int64_t>(offset));
    }
}

// The key-frame flags a standard index gives, by the data offset of each
// chunk.
void ReadStandardIndex(TStream& s, std::int64_t at, std::int64_t fileEnd, std::vector<std::pair<std::int64_t, std::uint32_t>>& flags) {
    if (at < 0 || at + 8 + 24 > fileEnd) return;
    s.SetPosition(at);
    s.ReadU32();  // ix##
    const std::uint32_t size = s.ReadU32();
    const std::int64_t end = std::min<std::int64_t>(at + 8 + size, fileEnd);
    const std::uint16_t longsPerEntry = s.ReadU16();
    s.ReadU8();  // sub type
    const std::uint8_t type = s.ReadU8();
    const std::uint32_t entries = s.ReadU32();
    s.ReadU32();  // chunk id
    const std::uint64_t base = s.ReadU64();
    s.ReadU32();  // reserved
    if (type != kIndexOfChunks || longsPerEntry != 2 || base >= (std::uint64_t{1} << 62)) return;
    const std::int64_t room = (end - (at + 8 + 24)) / 8;
    for (std::int64_t i = 0; i < std::min<std::int64_t>(entries, room); ++i) {
        const std::uint32_t offset = s.ReadU32();
        const std::uint32_t chunkSize = s.ReadU32();
        flags.emplace_back(static_cast<std::int64_t>(base) + offset, (chunkSize & kNotKeyFrame) ? 0u : AVIIF_KEYFRAME);
    }
}

void ApplyStandardIndexes(TStream& s, const std::vector<std::vector<std::int64_t>>& superIndexes, std::int64_t fileEnd,
                          MediaFile& file) {
    for (std::size_t n = 0; n < superIndexes.size() && n < file.streams.size(); ++n) {
        if (superIndexes[n].empty()) continue;
        std::vector<std::pair<std::int64_t, std::uint32_t>> flags;
        for (std::int64_t at : superIndexes[n]) ReadStandardIndex(s, at, fileEnd, flags);
        std::sort(flags.begin(), flags.end());
        for (auto& chunk : file.streams[n].chunks) {
            auto it = std::lower_bound(flags.begin(), flags.end(), std::make_pair(chunk.offset, std::uint32_t{0}));
            if (it != flags.end() && it->first == chunk.offset) chunk.flags = it->second;
        }
    }
}

// The movi lists of the RIFF AVIX continuations that follow the first RIFF.
void WalkContinuations(TStream& s, std::int64_t from, std::int64_t fileEnd, MediaFile& file) {
    ChunkWalker riffs(s, from, fileEnd);
    Chunk r;
    while (riffs.Next(r)) {
        if (r.id != kRiff || r.dataEnd - r.dataStart < 4) break;
        s.SetPosition(r.dataStart);
        if (s.ReadU32() != kAvix) break;
        ChunkWalker inner(s, r.dataStart + 4, r.dataEnd);
        Chunk c;
        while (inner.Next(c)) {
            if (c.id != kList || c.dataEnd - c.dataStart < 4) continue;
            s.SetPosition(c.dataStart);
            if (s.ReadU32() == kMovi) WalkMovi(s, c.dataStart + 4, c.dataEnd, file, 0);
        }
    }
}

MediaFile ParseAvi(TStream& s, std::int64_t end, std::int64_t fileEnd, bool cut) {
    MediaFile file;
    ChunkWalker top(s, 12, end);
    Chunk c, idx1;
    bool haveIndex = false, haveHeader = false;
    std::int64_t moviBegin = -1, moviEnd = -1;
    std::uint32_t microSecPerFrame = 0, totalFrames = 0;
    std::vector<std::vector<std::int64_t>> superIndexes;
    while (top.Next(c)) {
        if (c.id == kList && c.dataEnd - c.dataStart >= 4) {
            s.SetPosition(c.dataStart);
            FourCC type = s.ReadU32();
            if (type == kHdrl) {
                // Headers cut short cannot be trusted; data cut short is
                // read as far as it goes.
                if (c.Cut()) throw EHeadersCut("Header list cut short");
                haveHeader = true;
                ChunkWalker hw(s, c.dataStart + 4, c.dataEnd);
                Chunk h;
                while (hw.Next(h)) {
                    if (h.id == kAvih && h.dataEnd - h.dataStart >= 40) {
                        s.SetPosition(h.dataStart);
                        microSecPerFrame = s.ReadU32();
                        file.info.dwMaxBytesPerSec = s.ReadU32();
                        s.ReadU32();  // padding granularity
                        file.info.dwFlags = s.ReadU32();
                        totalFrames = s.ReadU32();
                        s.ReadU32();  // initial frames
                        s.ReadU32();  // streams (counted below)
                        file.info.dwSuggestedBufferSize = s.ReadU32();
                        file.info.dwWidth = s.ReadU32();
                        file.info.dwHeight = s.ReadU32();
                    } else if (h.id == kList && h.dataEnd - h.dataStart >= 4) {
                        s.SetPosition(h.dataStart);
                        if (s.ReadU32() != kStrl) continue;
                        if (file.streams.size() >= kMaxStreams) throw EFileInvalid("Too many streams");
                        MediaStream st;
                        std::vector<std::int64_t> standardIndexes;
                        bool haveStrh = false, haveStrf = false;
                        ChunkWalker sw(s, h.dataStart + 4, h.dataEnd);
                        Chunk e;
                        while (sw.Next(e)) {
                            if (e.id == kStrh && !haveStrh) {
                                std::string name = st.info.szName;
                                st.info = ReadStreamHeader(s, e);
                                st.info.szName = name;
                                haveStrh = true;
                            } else if (e.id == kStrf && !haveStrf) {
                                st.formats.push_back({0, ReadChunkBytes(s, e)});
                                haveStrf = true;
                            } else if (e.id == kStrn) {
                                auto bytes = ReadChunkBytes(s, e);
                                std::string name;
                                for (auto b : bytes) {
                                    if (b == 0 || name.size() >= AviStreamInfo::kMaxName) break;
                                    name += static_cast<char>(b);
                                }
                                st.info.szName = name;
                            } else if (e.id == kIndx) {
                                ReadSuperIndex(s, e, standardIndexes);
                            }
                        }
                        if (!haveStrh) throw EFileInvalid("Stream without a header");
                        if (!haveStrf) st.formats.push_back({0, {}});
                        if (st.info.fccType == streamtypeVIDEO && st.formats.front().format.size() < 40)
                            throw EFileInvalid("Video format too short");
                        if (st.info.fccType == streamtypeAUDIO && st.formats.front().format.size() < 14)
                            throw EFileInvalid("Audio format too short");
                        file.streams.push_back(std::move(st));
                        superIndexes.push_back(std::move(standardIndexes));
                    }
                }
            } else if (type == kMovi && moviBegin < 0) {
                moviBegin = c.dataStart + 4;
                moviEnd = c.dataEnd;
            }
        } else if (c.id == kIdx1) {
            idx1 = c;
            haveIndex = true;
        }
    }
    if (!haveHeader && cut) throw EHeadersCut("AVI file cut before its header list");
    if (!haveHeader) throw EFileInvalid("AVI file without a header list");
    if (moviBegin >= 0) WalkMovi(s, moviBegin, moviEnd, file, 0);
    WalkContinuations(s, end + (end & 1), fileEnd, file);
    bool superIndexed = false;
    for (const auto& list : superIndexes) superIndexed = superIndexed || !list.empty();
    if (superIndexed) {
        for (auto& st : file.streams) MarkKeyFramesWithoutIndex(st);
        ApplyStandardIndexes(s, superIndexes, fileEnd, file);
    } else if (haveIndex) {
        ApplyIndex(s, idx1, file);
    } else {
        for (auto& st : file.streams) MarkKeyFramesWithoutIndex(st);
    }
    for (auto& st : file.streams) {
        st.promised = st.info.dwLength;
        st.info.dwLength = static_cast<std::uint32_t>(std::min<std::int64_t>(st.length, 0xFFFFFFFF));
        st.info.dwFormatChangeCount = static_cast<std::uint32_t>(st.formats.size() - 1);
        std::uint32_t largest = 0;
        for (const auto& ch : st.chunks) largest = std::max(largest, ch.size);
        st.info.dwSuggestedBufferSize = std::max(st.info.dwSuggestedBufferSize, largest);
    }
    file.info.dwStreams = static_cast<std::uint32_t>(file.streams.size());
    file.info.dwScale = microSecPerFrame;
    file.info.dwRate = 1000000;
    file.info.dwLength = totalFrames;
    for (const auto& st : file.streams) {
        if (st.info.fccType == streamtypeVIDEO) {
            file.info.dwScale = st.info.dwScale;
            file.info.dwRate = st.info.dwRate;
            file.info.dwLength = st.info.dwLength;
            break;
        }
    }
    file.info.szFileType = "AVI File";
    return file;
}

constexpr std::uint16_t kMpegLayer3Tag = 0x0055;

// The byte rate of MP3 sound from the bit rate in the header of its first
// frame (ISO 11172-3 and 13818-3, layer III); 0 when the data does not start
// with one. Sound of MP3 frames keeps its pace only by this rate.
std::uint32_t Mp3BytesPerSecond(TStream& s, const Chunk& data) {
    static constexpr std::uint16_t kMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr std::uint16_t kMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    if (data.dataEnd - data.dataStart < 4) return 0;
    s.SetPosition(data.dataStart);
    const std::uint8_t sync = s.ReadU8(), mode = s.ReadU8(), rate = s.ReadU8();
    const unsigned version = (mode >> 3) & 3, layer = (mode >> 1) & 3;
    if (sync != 0xFF || (mode & 0xE0) != 0xE0 || version == 1 || layer != 1) return 0;
    const std::uint16_t kbps = (version == 3 ? kMpeg1 : kMpeg2)[rate >> 4];
    return kbps * 1000u / 8u;
}

// One MPEG audio frame header (ISO 11172-3 and 13818-3, layers I to III,
// MPEG-2.5 too).
struct MpegFrame {
    unsigned version = 0;      // as coded: 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    unsigned layer = 0;        // as coded: 3 layer I, 2 layer II, 1 layer III
    unsigned bitRateIndex = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t samples = 0;  // per frame
    std::uint32_t bytes = 0;    // the whole frame, header included
    bool SameKind(const MpegFrame& o) const {
        return version == o.version && layer == o.layer && sampleRate == o.sampleRate;
    }
};

bool ParseMpegFrame(const std::uint8_t h[4], MpegFrame& f) {
    static constexpr std::uint16_t kMpeg1[3][16] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},       // layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},      // layer II
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}};  // layer I
    static constexpr std::uint16_t kMpeg2[3][16] = {
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}};
    static constexpr std::uint32_t kRates[3] = {44100, 48000, 32000};
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    f.version = (h[1] >> 3) & 3;
    f.layer = (h[1] >> 1) & 3;
    f.bitRateIndex = h[2] >> 4;
    const unsigned rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    // Reserved values, and free-format frames whose length no header gives.
    if (f.version == 1 || f.layer == 0 || f.bitRateIndex == 0 || f.bitRateIndex == 15 || rateIndex == 3) return false;
    const bool mpeg1 = f.version == 3;
    f.sampleRate = kRates[rateIndex] >> (mpeg1 ? 0 : f.version == 2 ? 1 : 2);
    const std::uint32_t bitRate = 1000u * (mpeg1 ? kMpeg1 : kMpeg2)[f.layer - 1][f.bitRateIndex];
    if (f.layer == 3) {
        f.samples = 384;
        f.bytes = (12 * bitRate / f.sampleRate + padding) * 4;
    } else {
        f.samples = f.layer == 1 && !mpeg1 ? 576 : 1152;
        f.bytes = f.samples / 8 * bitRate / f.sampleRate + padding;
    }
    return true;
}

// MPEG sound of variable bit rate as AVI files carry it: one MPEG frame a
// sample, each a chunk of its own. Empty when the data is not a run of
// frames of one kind from its first byte, or when every frame has the same
// bit rate (such sound stays in blocks of the WAVE's block size, as it always
// was). The end of a data chunk cut short leaves out the frame it cut
// through; a few bytes after the last frame of a whole file are a last
// sample of their own, so that every byte is kept.
std::vector<MediaChunk> VariableRateFrames(TStream& s, const Chunk& data, MpegFrame& first) {
    constexpr std::int64_t kMostTrailingBytes = 4096;
    std::vector<MediaChunk> frames;
    bool varies = false;
    std::int64_t at = data.dataStart;
    while (at + 4 <= data.dataEnd) {
        std::uint8_t header[4];
        s.SetPosition(at);
        s.ReadBuffer(header, 4);
        MpegFrame f;
        if (!ParseMpegFrame(header, f) || (!frames.empty() && !f.SameKind(first))) break;
        if (at + f.bytes > data.dataEnd) break;
        if (frames.empty()) first = f;
        varies = varies || f.bitRateIndex != first.bitRateIndex;
        MediaChunk c;
        c.offset = at;
        c.size = f.bytes;
        c.flags = AVIIF_KEYFRAME;
        c.start = static_cast<std::int64_t>(frames.size());
        c.samples = 1;
        frames.push_back(c);
        at += f.bytes;
    }
    if (frames.size() < 2 || !varies) return {};
    const std::int64_t rest = data.dataEnd - at;
    if (rest > 0 && !data.Cut()) {
        if (rest > kMostTrailingBytes) return {};
        MediaChunk c;
        c.offset = at;
        c.size = static_cast<std::uint32_t>(rest);
        c.flags = AVIIF_KEYFRAME;
        c.start = static_cast<std::int64_t>(frames.size());
        c.samples = 1;
        frames.push_back(c);
    }
    return frames;
}

MediaFile ParseWave(TStream& s, std::int64_t end, bool cut) {
    MediaFile file;
    file.isWave = true;
    ChunkWalker w(s, 12, end);
    Chunk c, data;
    std::vector<std::uint8_t> format;
    bool haveFormat = false, haveData = false;
    while (w.Next(c)) {
        if (c.id == kFmt && !haveFormat) {
            format = ReadChunkBytes(s, c);
            haveFormat = true;
        } else if (c.id == kData && !haveData) {
            data = c;
            haveData = true;
        }
    }
    if ((!haveFormat || !haveData) && cut) throw EHeadersCut("WAVE file cut before its data");
    if (!haveFormat || format.size() < 14) throw EFileInvalid("WAVE file without a format");
    if (!haveData) throw EFileInvalid("WAVE file without data");
    std::uint32_t samplesPerSec = U32At(format, 4);
    std::uint32_t bytesPerSec = U32At(format, 8);
    std::uint16_t blockAlign = U16At(format, 12);
    if (blockAlign == 0) throw EFileInvalid("WAVE format without a block size");
    if (bytesPerSec == 0 && U16At(format, 0) == kMpegLayer3Tag) bytesPerSec = Mp3BytesPerSecond(s, data);
    if (bytesPerSec == 0) bytesPerSec = samplesPerSec * blockAlign;
    if (bytesPerSec == 0) throw EFileInvalid("WAVE format without a rate");

    MediaStream st;
    st.info.fccType = streamtypeAUDIO;
    st.info.dwScale = blockAlign;
    st.info.dwRate = bytesPerSec;
    st.info.dwSampleSize = blockAlign;
    st.info.dwQuality = 0xFFFFFFFFu;
    st.formats.push_back({0, std::move(format)});
    file.cutShort = data.Cut();
    MpegFrame first;
    if (!WholeSoundBlocks(st.formats.front().format)) st.chunks = VariableRateFrames(s, data, first);
    if (!st.chunks.empty()) {
        // Variable-rate MPEG sound: a sample is a frame, and scale and rate
        // make a sample last as long as a frame plays, so that every frame
        // (and every chunk written from it) has its own time.
        st.info.dwScale = first.samples;
        st.info.dwRate = first.sampleRate;
        st.info.dwSampleSize = 0;
        for (const MediaChunk& c : st.chunks) st.info.dwSuggestedBufferSize = std::max(st.info.dwSuggestedBufferSize, c.size);
    } else {
        // Other sound keeps its whole blocks. Constant-rate MPEG sound is
        // counted in bytes, at its rate of bytes a second: its frames do not
        // fill whole blocks, so every byte is kept, and its time and length
        // are those of the bytes there are, not of a last block rounded up.
        // Its format then gives the block size 1 too (as MPEG sound formats
        // may), so that readers of an AVI it is copied into count the same
        // samples.
        std::vector<std::uint8_t>& streamFormat = st.formats.front().format;
        const bool wholeBlocks = WholeSoundBlocks(streamFormat);
        const std::uint32_t unit = wholeBlocks ? blockAlign : 1;
        if (!wholeBlocks) {
            st.info.dwScale = 1;
            st.info.dwSampleSize = 1;
            streamFormat[12] = 1;
            streamFormat[13] = 0;
        }
        MediaChunk m;
        m.offset = data.dataStart;
        m.size = static_cast<std::uint32_t>(data.dataEnd - data.dataStart);
        m.size -= m.size % unit;
        m.samples = static_cast<std::int64_t>(m.size) / unit;
        m.flags = AVIIF_KEYFRAME;
        st.chunks.push_back(m);
        st.info.dwSuggestedBufferSize = m.size;
        // The samples of the data size declared, as the samples held are
        // counted; a writer that could not go back to fill the size in
        // leaves all ones, which promises nothing.
        if (data.size != 0xFFFFFFFFu) st.promised = data.size / unit;
    }
    st.length = 0;
    for (const MediaChunk& c : st.chunks) st.length += c.samples;
    st.info.dwLength = static_cast<std::uint32_t>(st.length);
    file.info.dwStreams = 1;
    file.info.dwScale = st.info.dwScale;
    file.info.dwRate = st.info.dwRate;
    file.info.dwLength = st.info.dwLength;
    file.info.dwMaxBytesPerSec = bytesPerSec;
    file.info.szFileType = "Wave File";
    file.streams.push_back(std::move(st));
    return file;
}

}  // namespace

const std::vector<std::uint8_t>& MediaStream::FormatAt(std::int64_t position) const {
    static const std::vector<std::uint8_t> kNone;
    if (formats.empty()) return kNone;
    const MediaFormatChange* at = &formats.front();
    for (const auto& f : formats) {
        if (f.position <= position) at = &f;
    }
    return at->format;
}

std::int64_t MediaStream::ChunkOf(std::int64_t position) const {
    auto it = std::upper_bound(chunks.begin(), chunks.end(), position,
                               [](std::int64_t p, const MediaChunk& c) { return p < c.start; });
    while (it != chunks.begin()) {
        --it;
        if (it->samples == 0) continue;  // an empty chunk holds no position
        if (position < it->start + it->samples) return it - chunks.begin();
        return -1;
    }
    return -1;
}

MediaFile ParseMediaFile(TStream& s) {
    std::int64_t fileSize = s.Size();
    if (fileSize < 4) throw EFileInvalid("Not a RIFF file");
    s.SetPosition(0);
    if (s.ReadU32() != kRiff) throw EFileInvalid("Not a RIFF file");
    if (fileSize < 12) throw EHeadersCut("RIFF header cut short");
    std::uint32_t riffSize = s.ReadU32();
    FourCC form = s.ReadU32();
    // Writers that were cut off leave the size 0 or too large: the file's
    // own end then bounds the walk.
    std::int64_t end = std::min<std::int64_t>(8 + static_cast<std::int64_t>(riffSize), fileSize);
    if (riffSize < 4) end = fileSize;
    // One byte of slack: writers often count the pad byte of an odd last
    // chunk that they never wrote.
    const bool cut = riffSize >= 4 && 8 + static_cast<std::int64_t>(riffSize) > fileSize + 1;
    MediaFile file;
    if (form == kAvi) file = ParseAvi(s, end, fileSize, cut);
    else if (form == kWave) file = ParseWave(s, end, cut);
    else throw EFileInvalid("Not an AVI or WAVE file");
    if (cut) file.cutShort = true;
    return file;
}

}  // namespace suite
