/*
 * Turns a position in an AVI video stream into a packed DIB kept in packed_. GetFrame maps the
 * position to a chunk, steps back over empty ones, and hands the chunk to the uncompressed or the
 * compressed path unless it is the one already cached. The compressed path drives one LavDecoder,
 * made on first need; nextChunk_ and sentPalette_ record what that decoder has been given, so they
 * must change whenever it is reset.
 */
#include "platform/video/GetFrame.h"

#include <algorithm>
#include <cstring>

#include "platform/video/LavDecoder.h"

namespace suite {

AviGetFrame::AviGetFrame(std::shared_ptr<AviReadStream> stream) : stream_(std::move(stream)) {}
AviGetFrame::~AviGetFrame() = default;

std::uint8_t* AviGetFrame::GetFrame(std::int64_t position) {
    const MediaStream& m = stream_->Media();
    if (position < static_cast<std::int64_t>(m.info.dwStart) || m.chunks.empty()) return nullptr;
    // Positions past the end show the last frame: with start 10 and length 5, position 99 becomes
    // 14.
    std::int64_t chunk = m.ChunkOf(std::min(position, static_cast<std::int64_t>(m.info.dwStart) + m.length - 1));
    // An empty position shows the frame written before it.
    while (chunk >= 0 && m.chunks[static_cast<std::size_t>(chunk)].size == 0) --chunk;
    if (chunk < 0) return nullptr;
    // The cache goes by chunk, not position: if chunk 7 has data and 8 is empty, asking for 8
    // after 7 decodes nothing.
    if (chunk == cachedChunk_) return packed_.data();
    DibFormat format;
    if (!DibFormat::Parse(m.FormatAt(m.chunks[static_cast<std::size_t>(chunk)].start), format)) return nullptr;
    bool ok = format.Uncompressed() ? DecodeUncompressed(chunk) : DecodeCompressed(chunk);
    // A failed decode can leave packed_ emptied, so the cache must not vouch for it.
    if (!ok) {
        cachedChunk_ = -1;
        return nullptr;
    }
    cachedChunk_ = chunk;
    return packed_.data();
}

bool AviGetFrame::DecodeUncompressed(std::int64_t chunk) {
    const MediaStream& m = stream_->Media();
    DibFormat f;
    // GetFrame has already parsed this same format with success, so the result is not tested
    // again.
    DibFormat::Parse(m.FormatAt(m.chunks[static_cast<std::size_t>(chunk)].start), f);
    // The sides are bounded before ImageBytes is used to size buffers.
    if (f.Width() <= 0 || f.Height() <= 0 || f.Width() > kMaxVideoSide || f.Height() > kMaxVideoSide) return false;
    switch (f.header.biBitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return false;
    }
    if (stream_->ReadChunk(chunk, chunkBytes_) != AVIERR_OK) return false;
    std::uint64_t bytes = f.ImageBytes();
    // A short chunk would be read past its end below; a longer one passes and its surplus is
    // ignored.
    if (chunkBytes_.size() < bytes) return false;
    if (f.header.biCompression == BI_BITFIELDS) {
        // Masked pixels become plain 24-bit ones.
        std::vector<std::uint8_t> bgr;
        if (!DibToBgr24(f, chunkBytes_.data(), chunkBytes_.size(), bgr)) return false;
        packed_ = PackBgr24(f.Width(), f.Height(), bgr.data());
        return true;
    }
    BitmapInfoHeader h = f.header;
    // Height() was checked to be positive, so the packed header always declares bottom-up rows.
    h.biHeight = f.Height();
    if (!f.TopDown()) {
        packed_ = PackDib(h, f.palette, chunkBytes_.data(), static_cast<std::size_t>(bytes));
        return true;
    }
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(bytes));
    std::size_t stride = f.Stride();
    // Reverses the row order: with height 3, row 0 goes to 2, row 1 stays and row 2 goes to 0.
    for (std::int32_t y = 0; y < f.Height(); ++y) {
        std::memcpy(flipped.data() + static_cast<std::size_t>(f.Height() - 1 - y) * stride,
                    chunkBytes_.data() + static_cast<std::size_t>(y) * stride, stride);
    }
    packed_ = PackDib(h, f.palette, flipped.data(), flipped.size());
    return true;
}

// Without any key flag on the way back, the earliest chunk with data serves as the starting point;
// -1 means there is no data at all.
std::int64_t AviGetFrame::KeyChunkAtOrBefore(std::int64_t chunk) const {
    const auto& chunks = stream_->Media().chunks;
    std::int64_t firstData = -1;
    for (std::int64_t i = chunk; i >= 0; --i) {
        const MediaChunk& c = chunks[static_cast<std::size_t>(i)];
        if (c.size == 0) continue;
        if (c.flags & AVIIF_KEYFRAME) return i;
        firstData = i;
    }
    return firstData;
}

bool AviGetFrame::DecodeCompressed(std::int64_t chunk) {
    const MediaStream& m = stream_->Media();
    if (!decoder_) {
        // A failed creation is remembered, so later frames do not repeat the attempt.
        if (decoderFailed_) return false;
        DibFormat f;
        DibFormat::Parse(m.formats.front().format, f);
        if (f.Width() <= 0 || f.Height() <= 0 || f.Width() > kMaxVideoSide || f.Height() > kMaxVideoSide) {
            decoderFailed_ = true;
            return false;
        }
        decoder_ = LavDecoder::Create(m.info.fccHandler, f);
        if (!decoder_) {
            decoderFailed_ = true;
            return false;
        }
        nextChunk_ = -1;
    }
    // Go on from where the decoder stands when no key frame lies between;
    // otherwise start again at the key frame before the wanted one.
    std::int64_t key = KeyChunkAtOrBefore(chunk);
    if (key < 0) return false;
    // Restarts when the decoder is new or drained, stands too far past the wanted chunk, or has a
    // key frame ahead of it. For chunk 20 with key 15, a decoder at 18 simply goes on, while one
    // at 10 skips to 15.
    if (nextChunk_ < 0 || nextChunk_ > chunk + 1 || key >= nextChunk_) {
        decoder_->Reset();
        // Forgetting the palette makes the next chunk carry it to the reset decoder again.
        sentPalette_.clear();
        nextChunk_ = key;
    }
    bool found = false;
    std::int64_t got = -1;
    // Drops pictures from before the wanted chunk and keeps the first usable one at or after it,
    // so a later picture stands in when the wanted chunk gave none.
    auto take = [&]() {
        std::int64_t pos;
        while (decoder_->Receive(pos)) {
            got = pos;
            if (pos >= chunk) {
                packed_ = decoder_->PackedPicture();
                found = !packed_.empty();
            }
            if (found) return;
        }
    };
    const std::int64_t last = static_cast<std::int64_t>(m.chunks.size()) - 1;
    // Decoders that hold pictures back are fed a few chunks past the wanted
    // one, then drained at the end of the stream.
    const std::int64_t feedLimit = std::min(last, chunk + 16);
    // An earlier call may have left pictures waiting in the decoder.
    take();
    while (!found && nextChunk_ <= feedLimit) {
        std::int64_t i = nextChunk_++;
        const MediaChunk& c = m.chunks[static_cast<std::size_t>(i)];
        if (c.size == 0) continue;
        if (stream_->ReadChunk(i, chunkBytes_) != AVIERR_OK) return false;
        DibFormat f;
        DibFormat::Parse(m.FormatAt(c.start), f);
        std::vector<std::uint8_t> palette;
        for (const auto& q : f.palette) palette.insert(palette.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed});
        // The palette travels only when its colours differ from those last sent.
        const bool newPalette = !palette.empty() && palette != sentPalette_;
        if (newPalette) sentPalette_ = palette;
        // The chunk index goes in as the timestamp, which is what lets take() compare a returned
        // picture with the wanted chunk.
        decoder_->Send(chunkBytes_.data(), chunkBytes_.size(), i, newPalette ? &f.palette : nullptr);
        ++chunksDecoded_;
        take();
    }
    if (!found && nextChunk_ > last) {
        decoder_->Drain();
        take();
        nextChunk_ = -1;  // a drained decoder starts again next time
    }
    (void)got;
    return found;
}

// Gives null for a stream that is not an AviReadStream, for one that is not video, and for any
// requested format.
PGETFRAME AVIStreamGetFrameOpen(const PAVISTREAM& stream, const BitmapInfoHeader* wanted) {
    auto read = std::dynamic_pointer_cast<AviReadStream>(stream);
    if (!read || wanted != nullptr) return nullptr;
    AviStreamInfo info;
    read->Info(info);
    if (info.fccType != streamtypeVIDEO) return nullptr;
    return std::make_unique<AviGetFrame>(read);
}

std::uint8_t* AVIStreamGetFrame(const PGETFRAME& getFrame, std::int32_t position) {
    return getFrame ? getFrame->GetFrame(position) : nullptr;
}

void AVIStreamGetFrameClose(PGETFRAME& getFrame) { getFrame.reset(); }

}  // namespace suite
