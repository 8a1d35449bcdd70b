// Sound that was written after all the video (the frame builder copies its
// sound track at the end) is moved between the video chunks when the file is
// closed: one piece of about a second before the video of that second, so
// that players read the file in order and keep the palette changes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "platform/base/Errors.h"
#include "platform/base/Locations.h"
#include "platform/video/AviWriter.h"

namespace suite {

namespace {

// A scratch file removed on every way out.
struct Spool {
    std::filesystem::path name;
    std::unique_ptr<TFileStream> file;
    Spool() {
        static std::atomic<int> counter{0};
        name = PrivateTempDir() / ("avi-sound-" + std::to_string(counter++) + ".tmp");
        file = std::make_unique<TFileStream>(name.string(), FileMode::Create);
    }
    ~Spool() {
        file.reset();
        std::error_code ec;
        std::filesystem::remove(name, ec);
    }
};

}  // namespace

void AviWriter::InterleaveSound() {
    // One video stream and sound after the last video chunk, else the file
    // stays as it was written.
    int video = -1;
    for (std::size_t i = 0; i < streams_.size(); ++i) {
        if (streams_[i].info.fccType != streamtypeVIDEO) continue;
        if (video >= 0) return;
        video = static_cast<int>(i);
    }
    if (video < 0 || !streams_[static_cast<std::size_t>(video)].dataWritten) return;
    std::size_t lastVideo = index_.size();
    bool sound = false;
    for (std::size_t i = 0; i < index_.size(); ++i) {
        const int stream = StreamOf(index_[i].id);
        if (stream < 0) return;
        if (stream == video) {
            if (sound) return;  // sound before video: written interleaved already
            lastVideo = i;
        } else {
            sound = true;
        }
    }
    if (!sound || lastVideo == index_.size()) return;

    struct Piece {
        FourCC id;
        std::uint32_t flags;
        std::uint32_t size;
        std::int64_t from;  // video: the chunk's old place in the file; sound: place in the spool
        bool video;
        double time;
    };
    std::vector<Piece> videoPieces, soundPieces;
    const Stream& vs = streams_[static_cast<std::size_t>(video)];
    const double frameTime = static_cast<double>(vs.info.dwScale) / vs.info.dwRate;
    std::int64_t position = 0;
    for (std::size_t i = 0; i <= lastVideo; ++i) {
        const IndexEntry& e = index_[i];
        const bool palette = ((e.id >> 16) & 0xFF) == 'p' && ((e.id >> 24) & 0xFF) == 'c';
        videoPieces.push_back({e.id, e.flags, e.size, moviStart_ + e.offset, true, static_cast<double>(position) * frameTime});
        if (!palette) ++position;
    }
    try {
        Spool spool;
        // Each sound stream's bytes in order, cut into pieces of a second
        // (fixed-size samples) or kept chunk by chunk.
        std::vector<std::uint8_t> buffer;
        for (std::size_t s = 0; s < streams_.size(); ++s) {
            if (static_cast<int>(s) == video) continue;
            const Stream& st = streams_[s];
            const std::int64_t first = spool.file->Position();
            std::int64_t chunks = 0;
            for (std::size_t i = lastVideo + 1; i < index_.size(); ++i) {
                const IndexEntry& e = index_[i];
                if (StreamOf(e.id) != static_cast<int>(s)) continue;
                buffer.resize(e.size);
                file_->SetPosition(moviStart_ + e.offset + 8);
                if (e.size > 0) file_->ReadBuffer(buffer.data(), e.size);
                if (!IsPerChunk(st)) {
                    if (e.size > 0) spool.file->WriteBuffer(buffer.data(), e.size);
                    continue;
                }
                const double time = static_cast<double>(chunks++) * st.info.dwScale / st.info.dwRate;
                soundPieces.push_back({e.id, e.flags, e.size, spool.file->Position(), false, time});
                if (e.size > 0) spool.file->WriteBuffer(buffer.data(), e.size);
            }
            if (IsPerChunk(st)) continue;
            const std::int64_t bytes = spool.file->Position() - first;
            const std::int64_t sampleSize = std::max<std::uint32_t>(st.info.dwSampleSize, 1);
            const std::int64_t perSecond =
                std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(static_cast<double>(st.info.dwRate) / st.info.dwScale))) *
                sampleSize;
            for (std::int64_t at = 0, k = 0; at < bytes; at += perSecond, ++k) {
                soundPieces.push_back({ChunkId(static_cast<int>(s), "wb"), AVIIF_KEYFRAME,
                                       static_cast<std::uint32_t>(std::min(perSecond, bytes - at)), first + at, false,
                                       static_cast<double>(k)});
            }
        }
        spool.file->Flush();
        std::stable_sort(soundPieces.begin(), soundPieces.end(), [](const Piece& a, const Piece& b) { return a.time < b.time; });

        // The new order: before each video chunk, the sound of its second.
        std::vector<Piece> order;
        order.reserve(videoPieces.size() + soundPieces.size());
        std::size_t next = 0;
        for (const Piece& v : videoPieces) {
            while (next < soundPieces.size() && soundPieces[next].time <= v.time) order.push_back(soundPieces[next++]);
            order.push_back(v);
        }
        while (next < soundPieces.size()) order.push_back(soundPieces[next++]);
        std::vector<std::int64_t> to(order.size());
        std::int64_t at = moviStart_ + 4;
        for (std::size_t i = 0; i < order.size(); ++i) {
            to[i] = at;
            // A video chunk only moves towards the end, so moving them from
            // the last one back never overwrites one that has yet to move.
            if (order[i].video && at < order[i].from) return;
            at += 8 + order[i].size + (order[i].size & 1u);
        }
        const std::int64_t newEnd = at;
        const std::uint64_t projected = static_cast<std::uint64_t>(newEnd) + 8 + 16 * order.size();
        if (projected > sizeLimit_ || projected > 0xFFFFFFFFu) return;

        // The room first, so that moving the chunks needs no new space.
        try {
            std::vector<std::uint8_t> zeros(1 << 16, 0);
            file_->SetPosition(end_);
            for (std::int64_t left = newEnd - end_; left > 0;) {
                const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(zeros.size())));
                file_->WriteBuffer(zeros.data(), n);
                left -= static_cast<std::int64_t>(n);
            }
            file_->Flush();
        } catch (const ESuiteError&) {
            Recover();
            return;
        }
        for (std::size_t i = order.size(); i-- > 0;) {
            const Piece& p = order[i];
            const std::size_t whole = 8 + p.size + (p.size & 1u);
            buffer.assign(whole, 0);
            if (p.video) {
                file_->SetPosition(p.from);
                file_->ReadBuffer(buffer.data(), whole);
            } else {
                for (int b = 0; b < 4; ++b) {
                    buffer[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(p.id >> (8 * b));
                    buffer[static_cast<std::size_t>(4 + b)] = static_cast<std::uint8_t>(p.size >> (8 * b));
                }
                spool.file->SetPosition(p.from);
                if (p.size > 0) spool.file->ReadBuffer(buffer.data() + 8, p.size);
            }
            file_->SetPosition(to[i]);
            file_->WriteBuffer(buffer.data(), whole);
        }
        file_->Flush();
        index_.clear();
        for (std::size_t i = 0; i < order.size(); ++i) {
            index_.push_back({order[i].id, order[i].flags, static_cast<std::uint32_t>(to[i] - moviStart_), order[i].size});
        }
        end_ = newEnd;
        RecountStreams();
        interleaved_ = true;
    } catch (const ESuiteError&) {
        // Reading back or the scratch file failed before anything moved, or
        // the disk failed while moving: what reached it is kept.
        Recover();
    }
}

}  // namespace suite
