#include "platform/video/AviSave.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"
#include "platform/video/AviWriter.h"
#include "platform/video/CompressedStream.h"
#include "platform/video/GetFrame.h"

namespace suite {

namespace {

// One source stream and where it goes.
struct SaveTrack {
    PAVISTREAM source;
    AviStreamInfo info;
    PAVISTREAM target;      // the stream written into
    PAVISTREAM writeTo;     // target or the compressing stream over it
    PGETFRAME frames;       // video only
    std::shared_ptr<AviReadStream> read;
    std::int64_t next = 0;  // next position to copy
    std::int64_t end = 0;
    std::vector<std::uint8_t> lastFormat;
};

bool IsEmptyPosition(const SaveTrack& t, std::int64_t position) {
    if (!t.read) return false;
    const MediaStream& m = t.read->Media();
    std::int64_t chunk = m.ChunkOf(position);
    return chunk < 0 || m.chunks[static_cast<std::size_t>(chunk)].size == 0;
}

HRESULT CopyFrame(SaveTrack& t) {
    std::int64_t pos = t.next++;
    if (IsEmptyPosition(t, pos)) {
        // Empty positions between frames come with the next frame; the last
        // position of the stream is written empty itself, so that the copy
        // keeps the source's length.
        if (t.next < t.end || t.lastFormat.empty()) return AVIERR_OK;
        return t.target->Write(pos, 1, nullptr, 0, 0, nullptr, nullptr);
    }
    const std::uint8_t* packed = t.frames->GetFrame(pos);
    if (!packed) return AVIERR_FILEREAD;
    std::size_t size = t.frames->FrameSize();
    // A frame comes as a header, its palette (8 bits or fewer) and then its
    // pixels: only the header and the palette are its format, so a
    // true-colour frame's format is its header alone.
    DibFormat f;
    std::vector<std::uint8_t> block(packed, packed + std::min<std::size_t>(size, 40 + 1024));
    if (!DibFormat::Parse(block, f)) return AVIERR_BADFORMAT;
    f.extra.clear();
    std::vector<std::uint8_t> format = f.Bytes();
    std::size_t bitsAt = 40 + 4 * f.palette.size();
    if (bitsAt > size) return AVIERR_BADFORMAT;
    HRESULT hr;
    if (format != t.lastFormat) {
        hr = t.writeTo->SetFormat(pos, format.data(), format.size());
        if (hr != AVIERR_OK) return hr;
        t.lastFormat = std::move(format);
    }
    // Key frames are the compressor's choice.
    const std::uint32_t flags = 0;
    return t.writeTo->Write(pos, 1, packed + bitsAt, static_cast<std::int64_t>(size - bitsAt), flags, nullptr, nullptr);
}

// Copies samples of a sound (or other) stream up to position limit.
HRESULT CopySamples(SaveTrack& t, std::int64_t limit) {
    std::vector<std::uint8_t> buffer;
    while (t.next < std::min(limit, t.end)) {
        std::int64_t bytes = 0, samples = 0;
        std::int64_t want = std::min<std::int64_t>(limit, t.end) - t.next;
        HRESULT hr = t.source->Read(t.next, want, nullptr, 0, &bytes, &samples);
        if (hr != AVIERR_OK) return hr;
        if (samples <= 0) break;
        buffer.resize(static_cast<std::size_t>(std::max<std::int64_t>(bytes, 1)));
        hr = t.source->Read(t.next, samples, buffer.data(), static_cast<std::int64_t>(buffer.size()), &bytes, &samples);
        if (hr != AVIERR_OK) return hr;
        if (samples <= 0) break;
        hr = t.target->Write(t.next, samples, buffer.data(), bytes, AVIIF_KEYFRAME, nullptr, nullptr);
        if (hr != AVIERR_OK) return hr;
        t.next += samples;
    }
    return AVIERR_OK;
}

double Seconds(const AviStreamInfo& info, std::int64_t position) {
    return info.dwRate ? static_cast<double>(position) * info.dwScale / info.dwRate : 0;
}

HRESULT SaveInto(const std::string& fileName, const AviSaveCallback& callback, int count, const PAVISTREAM* streams,
                 AviCompressOptions* const* options) {
    PAVIFILE file;
    HRESULT hr = AVIFileOpen(file, fileName, OF_CREATE | OF_WRITE, nullptr);
    if (hr != AVIERR_OK) return hr;
    std::vector<SaveTrack> tracks;
    SaveTrack* video = nullptr;
    std::uint32_t interleaveEvery = 1;
    for (int i = 0; i < count; ++i) {
        if (!streams[i]) continue;
        SaveTrack t;
        t.source = streams[i];
        if ((hr = t.source->Info(t.info)) != AVIERR_OK) return hr;
        AviStreamInfo out = t.info;
        out.dwLength = 0;
        out.dwSuggestedBufferSize = 0;
        if ((hr = AVIFileCreateStream(file, t.target, out)) != AVIERR_OK) return hr;
        t.next = t.source->Start();
        t.end = t.next + t.source->Length();
        const AviCompressOptions* o = options ? options[i] : nullptr;
        if (t.info.fccType == streamtypeVIDEO) {
            t.read = std::dynamic_pointer_cast<AviReadStream>(t.source);
            t.frames = AVIStreamGetFrameOpen(t.source, nullptr);
            if (!t.frames) return AVIERR_UNSUPPORTED;
            // Only options flagged valid (by the compression dialog, or by a
            // caller that names its compressor) choose a compressor; without
            // them the frames are written whole, uncompressed.
            const AviCompressOptions* chosen = o && (o->dwFlags & AVICOMPRESSF_VALID) ? o : nullptr;
            if ((hr = AVIMakeCompressedStream(t.writeTo, t.target, chosen, nullptr)) != AVIERR_OK) return hr;
        } else {
            std::vector<std::uint8_t> format;
            if ((hr = t.source->ReadFormat(t.next, format)) != AVIERR_OK) return hr;
            // Sound is copied as it is: another target format would need a
            // converter this layer does not have.
            if (o && (o->dwFlags & AVICOMPRESSF_VALID) && !o->format.empty() && o->format != format)
                return AVIERR_UNSUPPORTED;
            if (o && o->dwInterleaveEvery > 0) interleaveEvery = std::min<std::uint32_t>(o->dwInterleaveEvery, 1000);
            if ((hr = t.target->SetFormat(0, format.data(), format.size())) != AVIERR_OK) return hr;
            t.writeTo = t.target;
        }
        tracks.push_back(std::move(t));
    }
    for (auto& t : tracks) {
        if (t.info.fccType == streamtypeVIDEO) {
            video = &t;
            break;
        }
    }
    if (tracks.size() > 1 && video) file->Writer()->SetInterleaved(true);

    auto report = [&](std::int64_t done, std::int64_t total) -> bool {
        if (!callback) return true;
        int percent = total > 0 ? static_cast<int>(std::min<std::int64_t>(100, done * 100 / total)) : 100;
        return callback(percent) == 0;
    };

    if (video) {
        std::int64_t total = video->end - video->next, done = 0;
        while (video->next < video->end) {
            if ((hr = CopyFrame(*video)) != AVIERR_OK) return hr;
            ++done;
            // Sound up to the end of this frame, every few frames.
            if (done % interleaveEvery == 0 || video->next >= video->end) {
                double until = Seconds(video->info, video->next - video->source->Start());
                for (auto& t : tracks) {
                    if (&t == video) continue;
                    std::int64_t limit = video->next >= video->end
                                             ? t.end
                                             : t.source->Start() + static_cast<std::int64_t>(until * t.info.dwRate / std::max<std::uint32_t>(t.info.dwScale, 1));
                    if ((hr = CopySamples(t, limit)) != AVIERR_OK) return hr;
                }
            }
            if (!report(done, total)) return AVIERR_USERABORT;
        }
    }
    for (auto& t : tracks) {
        if (&t == video) continue;
        // Sound alone: blocks of about a second each, with progress.
        std::int64_t step = std::max<std::int64_t>(1, t.info.dwRate / std::max<std::uint32_t>(t.info.dwScale, 1));
        std::int64_t first = t.next;
        while (t.next < t.end) {
            const std::int64_t from = t.next;
            if ((hr = CopySamples(t, t.next + step)) != AVIERR_OK) return hr;
            if (t.next == from) break;  // nothing more can be read
            if (!video && !report(t.next - first, t.end - first)) return AVIERR_USERABORT;
        }
    }
    for (auto& t : tracks) {
        t.frames.reset();
        t.writeTo.reset();
        t.target.reset();
    }
    return AVIFileRelease(file);
}

}  // namespace

HRESULT AVISaveV(const std::string& fileName, const void*, const AviSaveCallback& callback, int count,
                 const PAVISTREAM* streams, AviCompressOptions* const* options) {
    if (count <= 0 || !streams) return AVIERR_BADPARAM;
    // Written into the atomic save's temporary file, which then replaces the
    // target (or is written out to a device or FIFO).
    try {
        SetLastAviWriteFailure("");
        TAtomicSave save(fileName);
        HRESULT hr = SaveInto(save.TemporaryName(), callback, count, streams, options);
        if (hr != AVIERR_OK) return hr;
        save.Commit();
    } catch (const EFCreateError& e) {
        if (LastAviWriteFailure().empty()) SetLastAviWriteFailure(e.what());
        return AVIERR_FILEOPEN;
    } catch (const ESuiteError& e) {
        SetLastAviWriteFailure(e.what());
        return AVIERR_FILEWRITE;
    }
    return AVIERR_OK;
}

}  // namespace suite
