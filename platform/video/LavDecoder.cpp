/*
 * Wraps a libavcodec decoder that takes AVI chunks and gives back packed DIBs. Create finds the
 * codec from the format's compression code or, failing that, the stream handler, and opens it. The
 * caller then alternates Send and Receive, and calls PackedPicture while the received picture is
 * still in frame_. Chunk positions pass through as timestamps, which ties a delayed picture to its
 * chunk. After Drain the decoder takes new chunks only once Reset has been called.
 */
#include "platform/video/LavDecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace suite {

// The static's initialiser runs on the first call only; the level it sets holds for the whole
// process.
void QuietLibav() {
    // Damaged frames are the caller's business (a nil frame); libav's own
    // complaints would only fill the terminal.
    static const bool once = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)once;
}

int LavCodecIdForFourCC(std::uint32_t code) {
    // Zero is also the code of plain RGB, so it names no codec here and Create goes on to the
    // handler.
    if (code == 0) return AV_CODEC_ID_NONE;
    const AVCodecTag* tags[] = {avformat_get_riff_video_tags(), nullptr};
    AVCodecID id = av_codec_get_id(tags, code);
    if (id == AV_CODEC_ID_NONE) {
        // Codes are compared without case as a fallback (mjpg, Cvid...).
        std::uint32_t upper = 0, lower = 0;
        // Builds both spellings byte by byte and leaves other characters alone: Cvid gives CVID
        // and cvid.
        for (int i = 0; i < 4; ++i) {
            unsigned c = (code >> (8 * i)) & 0xFF;
            unsigned u = (c >= 'a' && c <= 'z') ? c - 32 : c;
            unsigned l = (c >= 'A' && c <= 'Z') ? c + 32 : c;
            upper |= u << (8 * i);
            lower |= l << (8 * i);
        }
        id = av_codec_get_id(tags, upper);
        if (id == AV_CODEC_ID_NONE) id = av_codec_get_id(tags, lower);
    }
    return id;
}

std::unique_ptr<LavDecoder> LavDecoder::Create(std::uint32_t handler, const DibFormat& format) {
    QuietLibav();
    int id = LavCodecIdForFourCC(format.header.biCompression);
    if (id == AV_CODEC_ID_NONE) id = LavCodecIdForFourCC(handler);
    if (id == AV_CODEC_ID_NONE) return nullptr;
    const AVCodec* codec = avcodec_find_decoder(static_cast<AVCodecID>(id));
    if (!codec) return nullptr;
    // Owned from here on, so the early returns below free what was allocated through the
    // destructor.
    std::unique_ptr<LavDecoder> d(new LavDecoder());
    d->context_ = avcodec_alloc_context3(codec);
    d->frame_ = av_frame_alloc();
    d->packet_ = av_packet_alloc();
    if (!d->context_ || !d->frame_ || !d->packet_) return nullptr;
    d->context_->width = format.Width();
    d->context_->height = format.Height();
    // Some decoders tell variants of a codec apart by the tag, and palette codecs read their depth
    // from the bits per sample.
    d->context_->codec_tag = format.header.biCompression;
    d->context_->bits_per_coded_sample = format.header.biBitCount;
    // Frame threads would delay pictures by several chunks.
    d->context_->thread_count = 1;
    // Codec data after the header, or the palette for palette codecs.
    std::vector<std::uint8_t> extra = format.extra;
    // Four bytes per colour in the order blue, green, red, zero, so 256 colours make 1024 bytes.
    if (extra.empty() && !format.palette.empty()) {
        for (const auto& q : format.palette) {
            extra.insert(extra.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
        }
    }
    if (!extra.empty()) {
        // Must come from libav's allocator, because avcodec_free_context frees it. The zeroed
        // padding is required since bitstream readers may read past the end.
        d->context_->extradata = static_cast<std::uint8_t*>(av_mallocz(extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!d->context_->extradata) return nullptr;
        std::memcpy(d->context_->extradata, extra.data(), extra.size());
        d->context_->extradata_size = static_cast<int>(extra.size());
    }
    if (avcodec_open2(d->context_, codec, nullptr) < 0) return nullptr;
    return d;
}

LavDecoder::~LavDecoder() {
    sws_freeContext(scaler_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&context_);
}

bool LavDecoder::Send(const std::uint8_t* data, std::size_t size, std::int64_t position,
                      const std::vector<RgbQuad>* palette) {
    // Chunks need the same zeroed padding, hence the copy. The packet only borrows this buffer;
    // avcodec_send_packet copies data that has no reference count, so the next call may reuse it.
    padded_.assign(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    if (size) std::memcpy(padded_.data(), data, size);
    av_packet_unref(packet_);
    packet_->data = padded_.data();
    packet_->size = static_cast<int>(size);
    // Comes back through Receive as the picture's timestamp.
    packet_->pts = position;
    packet_->dts = position;
    packet_->flags = 0;
    if (palette && !palette->empty()) {
        std::uint8_t* side = av_packet_new_side_data(packet_, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
        if (side) {
            // Colours beyond the given palette stay zero.
            std::memset(side, 0, AVPALETTE_SIZE);
            for (std::size_t i = 0; i < palette->size() && i < 256; ++i) {
                const RgbQuad& q = (*palette)[i];
                std::uint32_t argb = 0xFF000000u | (static_cast<std::uint32_t>(q.rgbRed) << 16) |
                                     (static_cast<std::uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
                std::memcpy(side + 4 * i, &argb, 4);
            }
        }
    }
    int rc = avcodec_send_packet(context_, packet_);
    av_packet_unref(packet_);
    return rc >= 0 || rc == AVERROR(EAGAIN);
}

bool LavDecoder::Receive(std::int64_t& position) {
    int rc = avcodec_receive_frame(context_, frame_);
    // Needing more input, the end of a drain and a decoding error all count as no picture now.
    if (rc < 0) return false;
    position = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
    return true;
}

// A null packet starts draining.
void LavDecoder::Drain() { avcodec_send_packet(context_, nullptr); }

void LavDecoder::Reset() { avcodec_flush_buffers(context_); }

// Works on the picture still in frame_, so call it before the next Receive. An empty result means
// the size is out of range or the pixel format cannot be converted.
std::vector<std::uint8_t> LavDecoder::PackedPicture() {
    const int w = frame_->width, h = frame_->height;
    if (w <= 0 || h <= 0 || w > kMaxVideoSide || h > kMaxVideoSide) return {};
    if (frame_->format == AV_PIX_FMT_PAL8) {
        BitmapInfoHeader header;
        header.biWidth = w;
        header.biHeight = h;
        header.biBitCount = 8;
        std::vector<RgbQuad> palette(256);
        for (int i = 0; i < 256; ++i) {
            std::uint32_t argb;
            std::memcpy(&argb, frame_->data[1] + 4 * i, 4);
            // Undoes the ARGB packing: 0xFF123456 gives blue 0x56, green 0x34, red 0x12.
            palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 8),
                                                    static_cast<std::uint8_t>(argb >> 16), 0};
        }
        std::uint32_t stride = DibStride(static_cast<std::uint32_t>(w), 8);
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * h, 0);
        // Decoded rows run from the top and DIB rows from the bottom; the two strides differ as
        // well, so each row is copied by itself.
        for (int y = 0; y < h; ++y) {
            std::memcpy(bits.data() + static_cast<std::size_t>(h - 1 - y) * stride,
                        frame_->data[0] + static_cast<std::ptrdiff_t>(y) * frame_->linesize[0], static_cast<std::size_t>(w));
        }
        return PackDib(header, palette, bits.data(), bits.size());
    }
    // Returns the same scaler while size and format stay the same, and otherwise frees it and
    // makes another, so the result must replace scaler_. The size does not change, only the pixel
    // format.
    scaler_ = sws_getCachedContext(scaler_, w, h, static_cast<AVPixelFormat>(frame_->format), w, h, AV_PIX_FMT_BGR24,
                                   SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler_) return {};
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(w) * h * 3);
    std::uint8_t* dst[4] = {bgr.data(), nullptr, nullptr, nullptr};
    // These rows are tightly packed, without DIB padding: width 10 gives 30 bytes, not 32.
    int dstStride[4] = {w * 3, 0, 0, 0};
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, dst, dstStride);
    return PackBgr24(w, h, bgr.data());
}

}  // namespace suite
