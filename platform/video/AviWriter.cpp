/*
 * Builds an AVI file in one pass: room for the headers is reserved first, chunks are appended
 * behind it, and Close adds the index and then overwrites the reserve with the real headers.
 * Callers add a stream, set its format, write its data and close. SetFormat and Write put missing
 * positions in as empty chunks and send every chunk through AppendChunk, which records it in
 * index_ and moves end_. That index is the record the stream totals are rebuilt from when a write
 * fails: Recover cuts the file back to the last whole chunk, and Close can still put headers on
 * what remains.
 */
#include "platform/video/AviWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/base/Errors.h"
#include "platform/raster/DibTypes.h"

namespace suite {

namespace {

constexpr std::int64_t kHeaderReserve = 4096;  // where the 'movi' list starts
constexpr std::int64_t kShiftGranule = 2048;

// Reads past the end give 0 instead of failing, so a short or empty format looks like one with
// zero fields; callers that need real values check the size first.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    if (at + 4 > b.size()) return 0;
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) { return static_cast<std::int32_t>(U32At(b, at)); }
std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    if (at + 2 > b.size()) return 0;
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Bytes go out lowest first whatever the host's own order, as RIFF requires.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The frame rectangle has 16-bit fields in the stream header; clamping turns 40000 into 32767,
// where a plain cast would wrap to a negative number.
std::int16_t Clamp16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

// A chunk (id, size, data, pad byte) appended to a byte list.
void PutChunk(std::vector<std::uint8_t>& b, FourCC id, const std::vector<std::uint8_t>& data) {
    // The stored size leaves out the pad byte: 5 bytes of data are stored as size 5 but take 8 + 5
    // + 1 = 14 bytes. Readers round up by themselves.
    Put32(b, id);
    Put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) b.push_back(0);
}
// The size counts the 4 bytes of the list type as well as the body. No pad byte is needed here as
// long as the body is made of whole chunks from PutChunk, which have an even length.
void PutList(std::vector<std::uint8_t>& b, FourCC type, const std::vector<std::uint8_t>& body) {
    Put32(b, MakeFourCC('L', 'I', 'S', 'T'));
    Put32(b, static_cast<std::uint32_t>(body.size() + 4));
    Put32(b, type);
    b.insert(b.end(), body.begin(), body.end());
}

// Accepts a negative height (rows stored top down) but not zero. The 65535 bounds keep the later
// stride, frame size and abs() calculations in range. Uncompressed formats must have one of the
// standard bit depths; for compressed ones the depth only has to be plausible.
bool IsDibFormatValid(const std::vector<std::uint8_t>& f) {
    if (f.size() < BitmapInfoHeader::kSize) return false;
    std::int32_t width = I32At(f, 4), height = I32At(f, 8);
    std::uint16_t bits = U16At(f, 14);
    std::uint32_t compression = U32At(f, 16);
    if (width <= 0 || height == 0 || width > 65535 || height < -65535 || height > 65535) return false;
    if (compression == BI_RGB || compression == BI_BITFIELDS) {
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    }
    return bits <= 64;
}

// Same picture layout, possibly another palette.
bool SameLayout(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Equal sizes matter beyond the header: WritePaletteChange reads both formats at the same
    // offsets and relies on this check to stay inside the older one.
    if (a.size() != b.size() || a.size() < BitmapInfoHeader::kSize) return false;
    // biSize, width, height, planes, bit count, compression.
    return std::equal(a.begin(), a.begin() + 20, b.begin());
}

}  // namespace

namespace {

// One text per thread, so the reason for a failure has to be read on the thread that did the
// writing. Creating another writer on that thread clears it.
std::string& LastFailure() {
    thread_local std::string text;
    return text;
}

}  // namespace

std::string LastAviWriteFailure() { return LastFailure(); }
void SetLastAviWriteFailure(const std::string& text) { LastFailure() = text; }

AviWriter::AviWriter(const std::string& fileName)
    : fileName_(fileName), file_(std::make_unique<TFileStream>(fileName, FileMode::Create)) {
    // moviStart_ is the position of the 'movi' type itself, after the list's id and size: 4096 + 8
    // = 4104. The first chunk goes right after it, at end_ = 4108. Both must be set before
    // WriteReserve, which derives its sizes from them.
    moviStart_ = kHeaderReserve + 8;
    end_ = moviStart_ + 4;
    LastFailure().clear();
    try {
        WriteReserve();
    } catch (const ESuiteError& e) {
        LastFailure() = e.what();
        throw EFCreateError("Cannot create file " + fileName);
    }
}

void AviWriter::WriteReserve() {
    // The room of the headers is written at once, so that writing the headers
    // at the end only overwrites bytes the file already has (on a full disk
    // a hole could not be filled).
    std::vector<std::uint8_t> head;
    // The result is already a well-formed AVI skeleton: the RIFF size is 4108 - 8 = 4100, a JUNK
    // chunk of 4104 - 8 - 20 = 4076 bytes covers offsets 20 to 4096, and the 'movi' list has size
    // 4 because it holds only its type.
    Put32(head, MakeFourCC('R', 'I', 'F', 'F'));
    Put32(head, static_cast<std::uint32_t>(end_ - 8));
    Put32(head, MakeFourCC('A', 'V', 'I', ' '));
    Put32(head, MakeFourCC('J', 'U', 'N', 'K'));
    Put32(head, static_cast<std::uint32_t>(moviStart_ - 8 - 20));
    head.resize(static_cast<std::size_t>(moviStart_ - 8), 0);
    Put32(head, MakeFourCC('L', 'I', 'S', 'T'));
    Put32(head, 4);
    Put32(head, MakeFourCC('m', 'o', 'v', 'i'));
    file_->WriteBuffer(head.data(), head.size());
    file_->Flush();
}

void AviWriter::Recover() {
    // After a failed write: the file is closed, the chunks that did not reach
    // the disk whole are dropped from the index, and the file is cut after
    // the last whole chunk and opened again for the headers.
    failed_ = true;
    // Closing comes before the size is asked for, so that the size on disk is final and not short
    // of bytes still in a buffer.
    file_.reset();
    std::error_code ec;
    std::uint64_t actual = std::filesystem::file_size(fileName_, ec);
    // An unknown size counts as 0, which drops every chunk from the index.
    if (ec) actual = 0;
    auto chunkEnd = [&](const IndexEntry& e) {
        // Index offsets count from the 'movi' type, so a first chunk with offset 4 and 5 data
        // bytes ends at 4104 + 4 + 8 + 5 + 1 = 4122. Chunks lie in index order, so checking from
        // the back is enough.
        return static_cast<std::uint64_t>(moviStart_) + e.offset + 8 + e.size + (e.size & 1u);
    };
    while (!index_.empty() && chunkEnd(index_.back()) > actual) index_.pop_back();
    end_ = index_.empty() ? moviStart_ + 4 : static_cast<std::int64_t>(chunkEnd(index_.back()));
    RecountStreams();
    std::filesystem::resize_file(fileName_, static_cast<std::uint64_t>(end_), ec);
    try {
        file_ = std::make_unique<TFileStream>(fileName_, FileMode::OpenReadWrite);
    } catch (const ESuiteError&) {
        // A null file_ marks a file that cannot be finished; AppendChunk and Close test for it.
        file_.reset();
    }
}

// The reverse of ChunkId: the two lowest bytes of the id are the decimal digits of the stream
// number, so "12wb" gives 12. Returns -1 for other characters or a number with no stream.
int AviWriter::StreamOf(FourCC id) const {
    const int number = static_cast<int>(id & 0xFF) - '0', units = static_cast<int>((id >> 8) & 0xFF) - '0';
    if (number < 0 || number > 9 || units < 0 || units > 9) return -1;
    const int stream = number * 10 + units;
    return static_cast<std::size_t>(stream) < streams_.size() ? stream : -1;
}

// Rebuilds the running totals from index_ alone, so they match the chunks that survived. A palette
// change ('pc') raises only the change count, since it takes no position in the stream and Write
// never counts its bytes either.
void AviWriter::RecountStreams() {
    for (auto& s : streams_) {
        s.length = 0;
        s.totalBytes = 0;
        s.largestChunk = 0;
        s.dataWritten = false;
        s.info.dwFormatChangeCount = 0;
    }
    for (const auto& e : index_) {
        const int number = StreamOf(e.id);
        if (number < 0) continue;
        Stream& s = At(number);
        if (((e.id >> 16) & 0xFF) == 'p' && ((e.id >> 24) & 0xFF) == 'c') {
            ++s.info.dwFormatChangeCount;
            continue;
        }
        s.length += IsPerChunk(s) ? 1 : SamplesIn(s, e.size);
        s.totalBytes += e.size;
        s.largestChunk = std::max(s.largestChunk, e.size);
        s.dataWritten = true;
    }
}

AviWriter::~AviWriter() {
    try {
        Close();
    } catch (...) {
    }
}

// Info and Format throw std::out_of_range for an unknown number. The references point into
// streams_, so a later AddStream may leave them dangling.
const AviStreamInfo& AviWriter::Info(int stream) const { return streams_.at(static_cast<std::size_t>(stream)).info; }
const std::vector<std::uint8_t>& AviWriter::Format(int stream) const {
    return streams_.at(static_cast<std::size_t>(stream)).format;
}

HRESULT AviWriter::AddStream(const AviStreamInfo& info, int& number) {
    if (closed_) return AVIERR_READONLY;
    // Chunk ids have two decimal digits for the stream, so the numbers stop at 99.
    if (streams_.size() >= 100) return AVIERR_UNSUPPORTED;
    // BuildHeaderList divides by both the scale and the rate.
    if (info.dwScale == 0 || info.dwRate == 0) return AVIERR_BADPARAM;
    Stream s;
    s.info = info;
    s.info.dwLength = 0;
    s.info.dwFormatChangeCount = 0;
    if (s.info.szName.size() > AviStreamInfo::kMaxName) s.info.szName.resize(AviStreamInfo::kMaxName);
    streams_.push_back(std::move(s));
    number = static_cast<int>(streams_.size() - 1);
    return AVIERR_OK;
}

// True where one chunk is one position: streams that are not sound, and sound without a fixed
// sample size. Otherwise a chunk holds many samples and its length follows from its bytes.
bool AviWriter::IsPerChunk(const Stream& s) const {
    return s.info.fccType != streamtypeAUDIO || s.info.dwSampleSize == 0;
}

// Rounds up, so a short last sample still counts: 10 bytes with a sample size of 4 make 3 samples.
// A sample size of 0 is treated as 1 to avoid dividing by zero.
std::int64_t AviWriter::SamplesIn(const Stream& s, std::uint64_t bytes) const {
    const std::uint64_t sampleSize = std::max<std::uint32_t>(s.info.dwSampleSize, 1);
    return static_cast<std::int64_t>((bytes + sampleSize - 1) / sampleSize);
}

FourCC AviWriter::ChunkId(int stream, const char type[2]) const {
    return MakeFourCC(static_cast<char>('0' + stream / 10), static_cast<char>('0' + stream % 10), type[0], type[1]);
}

HRESULT AviWriter::AppendChunk(FourCC id, const std::uint8_t* data, std::uint32_t size, std::uint32_t flags) {
    std::uint64_t padded = size + (size & 1u);
    // Besides the chunk, this keeps room for the index that Close will write: 8 bytes of header
    // and 16 for each entry, the new one included. A chunk refused here has touched nothing, so
    // the writer is not marked failed and a smaller chunk may still fit.
    std::uint64_t projected = static_cast<std::uint64_t>(end_) + 8 + padded + 8 + 16 * (index_.size() + 1);
    if (projected > sizeLimit_ || projected > 0xFFFFFFFFu) return AVIERR_FILEWRITE;
    try {
        if (!file_) return AVIERR_FILEWRITE;
        file_->SetPosition(end_);
        file_->WriteU32(id);
        file_->WriteU32(size);
        if (size > 0) file_->WriteBuffer(data, size);
        if (size & 1) file_->WriteU8(0);
    } catch (const ESuiteError& e) {
        LastFailure() = e.what();
        // The broken chunk is not in index_ yet; Recover drops earlier ones that were still
        // buffered and recounts the streams, so callers must not adjust the totals after an error.
        Recover();
        return AVIERR_FILEWRITE;
    }
    index_.push_back({id, flags, static_cast<std::uint32_t>(end_ - moviStart_), size});
    end_ += 8 + static_cast<std::int64_t>(padded);
    return AVIERR_OK;
}

// Brings a stream up to a position with empty chunks: at length 3, position 6 adds chunks for 3, 4
// and 5. A position at or before the current length adds nothing, so the next write simply lands
// at the end.
HRESULT AviWriter::FillGap(int stream, std::int64_t position) {
    Stream& s = At(stream);
    std::int64_t missing = position - s.length;
    if (missing <= 0) return AVIERR_OK;
    // Each empty chunk costs 8 bytes in the list and 16 in the index. Testing the sum first
    // refuses a hopeless gap before the loop has written part of it.
    std::uint64_t projected = static_cast<std::uint64_t>(end_) + static_cast<std::uint64_t>(missing) * 24u;
    if (projected > sizeLimit_ || projected > 0xFFFFFFFFu) return AVIERR_FILEWRITE;
    const char* type = U32At(s.format, 16) == BI_RGB ? "db" : "dc";
    for (; s.length < position; ++s.length) {
        HRESULT hr = AppendChunk(ChunkId(stream, type), nullptr, 0, 0);
        if (hr != AVIERR_OK) return hr;
    }
    return AVIERR_OK;
}

HRESULT AviWriter::WritePaletteChange(int stream, const std::vector<std::uint8_t>& newFormat) {
    Stream& s = At(stream);
    std::uint32_t headerSize = U32At(newFormat, 0);
    if (headerSize < BitmapInfoHeader::kSize || headerSize > newFormat.size()) return AVIERR_BADFORMAT;
    std::size_t entries = std::min<std::size_t>((newFormat.size() - headerSize) / 4, 256);
    // first starts at entries as the mark for "no difference". Only the three colour bytes are
    // compared, not the fourth.
    std::size_t first = entries, last = 0;
    for (std::size_t i = 0; i < entries; ++i) {
        std::size_t at = headerSize + 4 * i;
        if (!std::equal(newFormat.begin() + static_cast<std::ptrdiff_t>(at), newFormat.begin() + static_cast<std::ptrdiff_t>(at + 3),
                        s.format.begin() + static_cast<std::ptrdiff_t>(at))) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == entries) {
        s.format = newFormat;
        return AVIERR_OK;
    }
    // One run covers everything from the first to the last changed entry, including unchanged ones
    // between. Changes at 10 and 12 give first 10 and count 3, a chunk of 4 + 3 * 4 = 16 bytes.
    // The count has a single byte, so 256 is stored as 0.
    std::size_t count = last - first + 1;
    std::vector<std::uint8_t> chunk;
    chunk.push_back(static_cast<std::uint8_t>(first));
    chunk.push_back(static_cast<std::uint8_t>(count == 256 ? 0 : count));
    Put16(chunk, 0);
    for (std::size_t i = first; i <= last; ++i) {
        std::size_t at = headerSize + 4 * i;
        chunk.push_back(newFormat[at + 2]);  // red
        chunk.push_back(newFormat[at + 1]);  // green
        chunk.push_back(newFormat[at]);      // blue
        chunk.push_back(0);
    }
    HRESULT hr = AppendChunk(ChunkId(stream, "pc"), chunk.data(), static_cast<std::uint32_t>(chunk.size()), AVIIF_NOTIME);
    if (hr != AVIERR_OK) return hr;
    // Taken over only after the chunk is written; after a refused chunk the next call still finds
    // the difference. headerFormat keeps the palette the stream started with, which is the one the
    // header must show.
    s.format = newFormat;
    s.info.dwFlags |= AVISF_VIDEO_PALCHANGES;
    ++s.info.dwFormatChangeCount;
    return AVIERR_OK;
}

HRESULT AviWriter::SetFormat(int stream, std::int64_t position, const std::uint8_t* format, std::size_t size) {
    if (closed_ || failed_) return AVIERR_FILEWRITE;
    if (stream < 0 || static_cast<std::size_t>(stream) >= streams_.size()) return AVIERR_BADHANDLE;
    if (format == nullptr || size == 0 || size > (1u << 20)) return AVIERR_BADSIZE;
    Stream& s = At(stream);
    std::vector<std::uint8_t> f(format, format + size);
    bool video = s.info.fccType == streamtypeVIDEO;
    if (video && !IsDibFormatValid(f)) return AVIERR_BADFORMAT;
    // Stream positions count from dwStart, while s.length counts from 0; earlier positions are
    // treated as the first.
    std::int64_t rel = std::max<std::int64_t>(position - s.info.dwStart, 0);
    // Until data is written the format may be replaced freely, since no chunk depends on it yet.
    // Afterwards only the palette of a video stream can change.
    if (!s.dataWritten) {
        s.format = std::move(f);
        s.headerFormat = s.format;
        if (video && s.info.rcFrame == AviRect{}) {
            s.info.rcFrame = {0, 0, I32At(s.format, 4), std::abs(I32At(s.format, 8))};
        }
        return AVIERR_OK;
    }
    if (f == s.format) return AVIERR_OK;
    if (!video || !SameLayout(f, s.format)) return AVIERR_UNSUPPORTED;
    // Only a stream of 8 bits or fewer has a palette to change: another
    // format of the same layout for a true-colour stream changes nothing.
    if (U16At(s.format, 14) > 8) return AVIERR_OK;
    // Skipped positions are filled first, so that the palette chunk lands after them and directly
    // before the frame it applies to.
    HRESULT hr = FillGap(stream, rel);
    if (hr != AVIERR_OK) return hr;
    return WritePaletteChange(stream, f);
}

HRESULT AviWriter::Write(int stream, std::int64_t position, std::int64_t samples, const std::uint8_t* data,
                         std::size_t size, std::uint32_t flags, std::int64_t* samplesWritten,
                         std::int64_t* bytesWritten) {
    if (samplesWritten) *samplesWritten = 0;
    if (bytesWritten) *bytesWritten = 0;
    if (closed_ || failed_) return AVIERR_FILEWRITE;
    if (stream < 0 || static_cast<std::size_t>(stream) >= streams_.size()) return AVIERR_BADHANDLE;
    Stream& s = At(stream);
    if (s.format.empty()) return AVIERR_BADFORMAT;
    if (samples < 0 || (size > 0 && data == nullptr)) return AVIERR_BADPARAM;
    if (size > 0xFFFFFFF0u) return AVIERR_BADSIZE;
    // No samples and no bytes is a successful no-op, whereas one sample of no bytes is an empty
    // position and is written as a chunk.
    if (samples == 0 && size == 0) return AVIERR_OK;
    std::int64_t rel = std::max<std::int64_t>(position - s.info.dwStart, 0);
    std::uint32_t chunkFlags = 0;
    const char* type = "dc";
    if (IsPerChunk(s)) {
        if (samples != 1) return AVIERR_BADPARAM;
        if (s.info.fccType == streamtypeVIDEO) {
            std::uint32_t compression = U32At(s.format, 16);
            if (compression == BI_RGB || compression == BI_BITFIELDS) {
                // The height is widened before abs() because it may be negative for rows stored
                // top down. A frame of any other size would not match the format readers use to
                // lay it out.
                std::uint64_t expected = static_cast<std::uint64_t>(DibStride(static_cast<std::uint32_t>(I32At(s.format, 4)), U16At(s.format, 14))) *
                                         static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(I32At(s.format, 8))));
                type = "db";
                if (size == 0) {
                    chunkFlags = 0;  // an empty position: the frame before it goes on showing
                } else if (size != expected) {
                    return AVIERR_BADSIZE;
                } else {
                    chunkFlags = AVIIF_KEYFRAME;  // every uncompressed frame stands alone
                }
            } else {
                // Only the compressor knows whether its frame stands alone, so the caller's flag
                // is kept; its other flags are not stored.
                chunkFlags = flags & AVIIF_KEYFRAME;
            }
        } else if (s.info.fccType == streamtypeAUDIO) {
            type = "wb";
            chunkFlags = AVIIF_KEYFRAME;
        } else if (s.info.fccType == streamtypeTEXT) {
            type = "tx";
            chunkFlags = AVIIF_KEYFRAME;
        }
        HRESULT hr = FillGap(stream, rel);
        if (hr != AVIERR_OK) return hr;
        hr = AppendChunk(ChunkId(stream, type), data, static_cast<std::uint32_t>(size), chunkFlags);
        if (hr != AVIERR_OK) return hr;
        s.length += 1;
    } else {
        // PCM fills whole samples; a sample of MPEG sound may be shorter
        // than the sample size (the last block of frames that do not fill
        // whole blocks), never longer.
        const std::uint64_t full = static_cast<std::uint64_t>(samples) * s.info.dwSampleSize;
        const bool fits = WholeSoundBlocks(s.format) ? size == full : size <= full && size > 0;
        if (!fits) return AVIERR_BADSIZE;
        // Samples of a fixed size are appended in order.
        HRESULT hr = AppendChunk(ChunkId(stream, "wb"), data, static_cast<std::uint32_t>(size), AVIIF_KEYFRAME);
        if (hr != AVIERR_OK) return hr;
        s.length += samples;
    }
    s.dataWritten = true;
    s.largestChunk = std::max(s.largestChunk, static_cast<std::uint32_t>(size));
    s.totalBytes += size;
    if (samplesWritten) *samplesWritten = samples;
    if (bytesWritten) *bytesWritten = static_cast<std::int64_t>(size);
    return AVIERR_OK;
}

std::vector<std::uint8_t> AviWriter::BuildHeaderList(bool indexed) const {
    const Stream* video = nullptr;
    for (const auto& s : streams_) {
        if (s.info.fccType == streamtypeVIDEO) {
            video = &s;
            break;
        }
    }
    double seconds = 0;
    std::uint64_t bytes = 0;
    std::uint32_t largest = 0;
    // The running time is that of the longest stream, and the byte rate below is an average over
    // it.
    for (const auto& s : streams_) {
        double rate = static_cast<double>(s.info.dwRate) / s.info.dwScale;
        seconds = std::max(seconds, static_cast<double>(s.length) / rate);
        bytes += s.totalBytes;
        largest = std::max(largest, s.largestChunk);
    }
    // Streams at the end that never got a format (a sound track whose copy
    // failed at its start) are left out: a header without a format makes
    // the file unreadable.
    std::size_t described = streams_.size();
    // Only trailing streams can go. A reader matches chunks to streams by the order of the
    // headers, so dropping one in the middle would shift the numbers of those after it.
    while (described > 0 && streams_[described - 1].headerFormat.empty() && !streams_[described - 1].dataWritten) {
        --described;
    }
    std::vector<std::uint8_t> avih;
    std::uint32_t microSec = 0;
    // Microseconds per frame: a rate of 30000 with scale 1001 gives 33366.67, rounded to 33367.
    if (video) microSec = static_cast<std::uint32_t>(std::llround(1e6 * video->info.dwScale / video->info.dwRate));
    Put32(avih, microSec);
    // Capped at 4e9 so that a very short file cannot overflow the 32-bit field; with no running
    // time the rate is 0.
    Put32(avih, seconds > 0 ? static_cast<std::uint32_t>(std::min(bytes / seconds, 4e9)) : 0);
    Put32(avih, 0);  // padding granularity
    Put32(avih, (indexed ? AVIF_HASINDEX : 0u) | (interleaved_ ? AVIF_ISINTERLEAVED : 0u));
    Put32(avih, video ? static_cast<std::uint32_t>(video->length) : 0);
    Put32(avih, 0);  // initial frames
    Put32(avih, static_cast<std::uint32_t>(described));
    // The suggested buffer holds the largest chunk together with its 8-byte header.
    Put32(avih, largest + 8);
    Put32(avih, video ? static_cast<std::uint32_t>(I32At(video->format, 4)) : 0);
    Put32(avih, video ? static_cast<std::uint32_t>(std::abs(I32At(video->format, 8))) : 0);
    for (int i = 0; i < 4; ++i) Put32(avih, 0);

    std::vector<std::uint8_t> body;
    PutChunk(body, MakeFourCC('a', 'v', 'i', 'h'), avih);
    for (std::size_t i = 0; i < described; ++i) {
        const Stream& s = streams_[i];
        std::vector<std::uint8_t> strh;
        Put32(strh, s.info.fccType);
        Put32(strh, s.info.fccHandler);
        Put32(strh, s.info.dwFlags);
        Put16(strh, s.info.wPriority);
        Put16(strh, s.info.wLanguage);
        Put32(strh, s.info.dwInitialFrames);
        Put32(strh, s.info.dwScale);
        Put32(strh, s.info.dwRate);
        Put32(strh, s.info.dwStart);
        Put32(strh, static_cast<std::uint32_t>(s.length));
        Put32(strh, s.largestChunk);
        Put32(strh, s.info.dwQuality);
        Put32(strh, s.info.dwSampleSize);
        Put16(strh, static_cast<std::uint16_t>(Clamp16(s.info.rcFrame.left)));
        Put16(strh, static_cast<std::uint16_t>(Clamp16(s.info.rcFrame.top)));
        Put16(strh, static_cast<std::uint16_t>(Clamp16(s.info.rcFrame.right)));
        Put16(strh, static_cast<std::uint16_t>(Clamp16(s.info.rcFrame.bottom)));
        std::vector<std::uint8_t> strl;
        PutChunk(strl, MakeFourCC('s', 't', 'r', 'h'), strh);
        // The format from before the first data, not the current one: readers start from it and
        // apply the palette changes as they reach them.
        PutChunk(strl, MakeFourCC('s', 't', 'r', 'f'), s.headerFormat);
        if (!s.info.szName.empty()) {
            std::vector<std::uint8_t> name(s.info.szName.begin(), s.info.szName.end());
            name.push_back(0);
            PutChunk(strl, MakeFourCC('s', 't', 'r', 'n'), name);
        }
        PutList(body, MakeFourCC('s', 't', 'r', 'l'), strl);
    }
    std::vector<std::uint8_t> hdrl;
    PutList(hdrl, MakeFourCC('h', 'd', 'r', 'l'), body);
    return hdrl;
}

HRESULT AviWriter::Close() {
    if (closed_) return AVIERR_OK;
    // Set before any work, so the destructor does not repeat a Close that failed. Only the first
    // call reports how the save ended; callers who need the result must call it themselves, as the
    // destructor discards it.
    closed_ = true;
    // Whatever the buffer still holds goes out first, so that a failure shows
    // here and not in the middle of the index.
    try {
        if (file_) file_->Flush();
    } catch (const ESuiteError& e) {
        LastFailure() = e.what();
        Recover();
    }
    if (!file_) return AVIERR_FILEWRITE;
    // Has to come before the index is built and end_ is read, because both must describe the final
    // layout. It is skipped after a failure, when the data is kept as it stands.
    if (!failed_) InterleaveSound();
    if (!file_) return AVIERR_FILEWRITE;
    // The index after the data, when it fits; without it readers walk the
    // 'movi' list.
    bool indexed = false;
    std::int64_t idxStart = end_;
    std::int64_t fileEnd = end_;
    try {
        std::vector<std::uint8_t> idx;
        idx.reserve(index_.size() * 16);
        for (const auto& e : index_) {
            Put32(idx, e.id);
            Put32(idx, e.flags);
            Put32(idx, e.offset);
            Put32(idx, e.size);
        }
        std::uint64_t withIndex = static_cast<std::uint64_t>(end_) + 8 + idx.size();
        if (withIndex <= sizeLimit_ && withIndex <= 0xFFFFFFFFu) {
            file_->SetPosition(idxStart);
            file_->WriteU32(MakeFourCC('i', 'd', 'x', '1'));
            file_->WriteU32(static_cast<std::uint32_t>(idx.size()));
            file_->WriteBuffer(idx.data(), idx.size());
            file_->Flush();
            fileEnd = static_cast<std::int64_t>(withIndex);
            indexed = true;
        } else {
            // The headers are still written, without the index flag, but the caller gets
            // AVIERR_FILEWRITE.
            failed_ = true;
        }
    } catch (const ESuiteError& e) {
        LastFailure() = e.what();
        // Cuts off the partly written index along with any chunk that was lost, so the positions
        // are taken again from the new end_.
        Recover();
        if (!file_) return AVIERR_FILEWRITE;
        idxStart = fileEnd = end_;
    }
    try {
        // The headers before the data; when they do not fit the room left
        // for them, the data moves up.
        std::vector<std::uint8_t> hdrl = BuildHeaderList(indexed);
        std::int64_t moviList = moviStart_ - 8;
        std::int64_t room = moviList - 12;
        std::int64_t need = static_cast<std::int64_t>(hdrl.size());
        // The headers must fill the room exactly or leave at least 8 bytes for a JUNK header. The
        // room is 4096 - 12 = 4084, so 4080 bytes of headers do not fit: 4 more bytes are needed,
        // rounded up to a shift of 2048.
        if (need != room && need + 8 > room) {
            std::int64_t shift = ((need + 8 - room + kShiftGranule - 1) / kShiftGranule) * kShiftGranule;
            if (static_cast<std::uint64_t>(fileEnd + shift) > sizeLimit_) {
                file_.reset();
                return AVIERR_FILEWRITE;
            }
            std::vector<std::uint8_t> block(1 << 20);
            std::int64_t pos = fileEnd;
            // Copies from the back to the front because the old and new ranges overlap; going
            // forward would overwrite data not yet read. The index needs no change, as its offsets
            // count from the 'movi' type, which moves along.
            while (pos > moviList) {
                std::int64_t n = std::min<std::int64_t>(pos - moviList, static_cast<std::int64_t>(block.size()));
                pos -= n;
                file_->SetPosition(pos);
                file_->ReadBuffer(block.data(), static_cast<std::size_t>(n));
                file_->SetPosition(pos + shift);
                file_->WriteBuffer(block.data(), static_cast<std::size_t>(n));
            }
            moviList += shift;
            moviStart_ += shift;
            idxStart += shift;
            fileEnd += shift;
            room += shift;
        }
        file_->SetPosition(0);
        file_->WriteU32(MakeFourCC('R', 'I', 'F', 'F'));
        file_->WriteU32(static_cast<std::uint32_t>(fileEnd - 8));
        file_->WriteU32(MakeFourCC('A', 'V', 'I', ' '));
        file_->WriteBuffer(hdrl.data(), hdrl.size());
        if (room > need) {
            // Never negative, since the test above left either no gap or at least 8 bytes. In the
            // example, 6132 - 4080 - 8 = 2044.
            std::int64_t junk = room - need - 8;
            file_->WriteU32(MakeFourCC('J', 'U', 'N', 'K'));
            file_->WriteU32(static_cast<std::uint32_t>(junk));
            std::vector<std::uint8_t> zeros(static_cast<std::size_t>(junk), 0);
            file_->WriteBuffer(zeros.data(), zeros.size());
        }
        file_->WriteU32(MakeFourCC('L', 'I', 'S', 'T'));
        // The list size counts the type and the chunks but not the index: with a single 5-byte
        // chunk, 4122 - 4096 - 8 = 18, which is 4 + 14.
        file_->WriteU32(static_cast<std::uint32_t>(idxStart - moviList - 8));
        file_->WriteU32(MakeFourCC('m', 'o', 'v', 'i'));
        file_->Flush();
        file_.reset();
    } catch (const ESuiteError& e) {
        LastFailure() = e.what();
        failed_ = true;
        file_.reset();
        return AVIERR_FILEWRITE;
    }
    // An earlier failure is still reported even though the file was finished with what could be
    // kept.
    return failed_ ? AVIERR_FILEWRITE : AVIERR_OK;
}

}  // namespace suite
