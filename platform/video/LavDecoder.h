#pragma once
// A video decoder of libavcodec for the chunks of one AVI stream: chosen by
// the stream's four-character code, it turns each chunk into a packed DIB
// (8-bit with its palette for palette codecs, 24-bit otherwise).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/video/DibFormat.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace suite {

class LavDecoder {
public:
    // nil when libavcodec has no decoder for the code.
    static std::unique_ptr<LavDecoder> Create(std::uint32_t handler, const DibFormat& format);
    ~LavDecoder();
    LavDecoder(const LavDecoder&) = delete;
    LavDecoder& operator=(const LavDecoder&) = delete;

    // Sends one chunk with its position; palette is sent along when given.
    bool Send(const std::uint8_t* data, std::size_t size, std::int64_t position,
              const std::vector<RgbQuad>* palette);
    // Takes the next decoded picture when there is one; position is the
    // chunk's it came from.
    bool Receive(std::int64_t& position);
    // Tells the decoder no more chunks come, so held pictures come out.
    void Drain();
    // Forgets everything sent (before a jump to a key frame).
    void Reset();
    // The last received picture as a packed DIB.
    std::vector<std::uint8_t> PackedPicture();

private:
    LavDecoder() = default;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    std::vector<std::uint8_t> padded_;
};

// Keeps libav's log to fatal messages.
void QuietLibav();

// The libavcodec decoder a four-character code names, or 0 (AV_CODEC_ID_NONE).
int LavCodecIdForFourCC(std::uint32_t code);

}  // namespace suite
