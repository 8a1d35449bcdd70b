// Compressors over libavcodec's encoders: Microsoft Video 1, Cinepak, Zip
// Motion Blocks and HuffYUV.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "platform/raster/DibConvert.h"
#include "platform/video/AviWriter.h"
#include "platform/video/Compressor.h"
#include "platform/video/LavDecoder.h"

namespace suite {

namespace {

// The nearest 5-bit level of each 8-bit value (decoders widen v to
// v * 255 / 31).
constexpr std::array<std::uint8_t, 256> kFive = [] {
    std::array<std::uint8_t, 256> table{};
    // Adding 127 before the division rounds to the nearest level: 4 gives 251 / 255 = 0, 5 gives
    // 282 / 255 = 1, and 255 gives 31.
    for (unsigned c = 0; c < 256; ++c) table[c] = static_cast<std::uint8_t>((c * 31u + 127u) / 255u);
    return table;
}();

struct CodecChoice {
    AVCodecID id;
    FourCC compression;  // biCompression of the written format
    FourCC handler;
};

// SetInput opens the coder and Compress feeds it one frame at a time. context_, frame_ and packet_
// are made and freed together, so a non-null context_ means the coder is ready.
class LavCompressor final : public VideoCompressor {
public:
    LavCompressor(CodecChoice choice, const AviCompressOptions& options) : choice_(choice), options_(options) {}
    ~LavCompressor() override { Free(); }

    HRESULT SetInput(const DibFormat& input, DibFormat& output) override {
        if (!input.Uncompressed() || input.Width() <= 0 || input.Height() <= 0) return AVIERR_BADFORMAT;
        // The reason is stored for the caller to fetch, since the result code alone cannot carry
        // it.
        if (const std::string refusal = CompressorRefusal(choice_.handler, input); !refusal.empty()) {
            SetLastAviWriteFailure(refusal);
            return AVIERR_BADFORMAT;
        }
        // A new format of the same size and depth, such as a changed palette, keeps the coder and
        // its run of delta frames; FillFrame writes the current palette into each palette frame
        // anyway. Depth counts because PixelFormat depends on it for ZMBV.
        bool sameSize = context_ && input.Width() == input_.Width() && input.Height() == input_.Height() &&
                        input.header.biBitCount == input_.header.biBitCount;
        // Has to precede Open, which takes the size and pixel format from input_.
        input_ = input;
        if (!sameSize) {
            Free();
            HRESULT hr = Open();
            if (hr != AVIERR_OK) return hr;
        }
        output = DibFormat{};
        output.header.biWidth = input.Width();
        output.header.biHeight = input.Height();
        output.header.biCompression = choice_.compression;
        output.header.biBitCount = static_cast<std::uint16_t>(OutputBits());
        output.header.biSizeImage = static_cast<std::uint32_t>(
            static_cast<std::uint64_t>(input.Width()) * static_cast<std::uint64_t>(input.Height()) * OutputBits() / 8);
        // Some encoders, HuffYUV among them, put tables here on opening that a decoder needs; they
        // are stored behind the format header.
        if (context_->extradata_size > 0) {
            output.extra.assign(context_->extradata, context_->extradata + context_->extradata_size);
        }
        return AVIERR_OK;
    }

    HRESULT Compress(const std::uint8_t* bits, std::size_t size, bool forceKey, std::vector<std::uint8_t>& out,
                     bool& key) override {
        if (!context_) return AVIERR_COMPRESSOR;
        if (size != input_.ImageBytes()) return AVIERR_BADSIZE;
        HRESULT hr = Encode(bits, size, forceKey, out, key);
        // The second pass replaces the delta data already in out. The reopened coder has no
        // earlier frame to refer to, and its timestamps start again at 0.
        if (hr == AVIERR_OK && forceKey && !key) {
            // The coder chose a delta frame: a fresh coder's first frame is
            // always a key frame.
            Free();
            hr = Open();
            if (hr == AVIERR_OK) hr = Encode(bits, size, true, out, key);
        }
        return hr;
    }

    FourCC Handler() const override { return choice_.handler; }

private:
    // The layout FillFrame must produce for each codec. ZMBV keeps 8-bit input as palette indexes
    // and takes other depths as 32-bit pixels.
    AVPixelFormat PixelFormat() const {
        switch (choice_.id) {
            case AV_CODEC_ID_MSVIDEO1: return AV_PIX_FMT_RGB555LE;
            case AV_CODEC_ID_CINEPAK: return AV_PIX_FMT_RGB24;
            case AV_CODEC_ID_ZMBV: return input_.header.biBitCount == 8 ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_BGR0;
            default: return AV_PIX_FMT_RGB24;
        }
    }
    // Derived from PixelFormat so that the written header always agrees with what the coder was
    // fed.
    int OutputBits() const {
        switch (PixelFormat()) {
            case AV_PIX_FMT_RGB555LE: return 16;
            case AV_PIX_FMT_PAL8: return 8;
            case AV_PIX_FMT_BGR0: return 32;
            default: return 24;
        }
    }

    // A coder that cannot be opened leaves nothing behind, so a later call
    // does not take it for open.
    HRESULT Open() {
        HRESULT hr = OpenCoder();
        if (hr != AVIERR_OK) Free();
        return hr;
    }

    // Returns at the first failure with whatever was allocated until then; call it through Open,
    // which cleans up.
    HRESULT OpenCoder() {
        QuietLibav();
        const AVCodec* codec = avcodec_find_encoder(choice_.id);
        if (!codec) return AVIERR_NOCOMPRESSOR;
        context_ = avcodec_alloc_context3(codec);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!context_ || !frame_ || !packet_) return AVIERR_MEMORY;
        context_->width = input_.Width();
        context_->height = input_.Height();
        context_->pix_fmt = PixelFormat();
        // A nominal rate the encoder requires; timestamps simply count frames.
        context_->time_base = {1, 25};
        // 0 means no wish and gives 15; larger values stop at 600, so 1000 becomes 600 and 1 stays
        // 1.
        context_->gop_size = options_.dwKeyFrameEvery > 0 ? static_cast<int>(std::min<std::uint32_t>(options_.dwKeyFrameEvery, 600)) : 15;
        // Video 1 and Cinepak count their key-frame interval from keyint_min:
        // 0 makes every frame a key frame (1 would make every second one).
        context_->keyint_min = context_->gop_size == 1 ? 0 : context_->gop_size;
        // Encode expects a packet right after each frame. B-frames, like frame threads, would hold
        // packets back.
        context_->max_b_frames = 0;
        context_->thread_count = 1;
        if (avcodec_open2(context_, codec, nullptr) < 0) return AVIERR_COMPRESSOR;
        // av_frame_get_buffer works out its allocation from these three fields.
        frame_->format = context_->pix_fmt;
        frame_->width = context_->width;
        frame_->height = context_->height;
        if (av_frame_get_buffer(frame_, 0) < 0) return AVIERR_MEMORY;
        nextPts_ = 0;
        return AVIERR_OK;
    }

    // These calls accept null and set the pointers to null, so this can run on a half-opened coder
    // and more than once.
    void Free() {
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&context_);
    }

    bool FillFrame(const std::uint8_t* bits, std::size_t size) {
        // The encoder may still hold a reference to the last frame's buffer; in that case this
        // gives the frame a buffer of its own before it is overwritten.
        if (av_frame_make_writable(frame_) < 0) return false;
        const int w = input_.Width(), h = input_.Height();
        if (context_->pix_fmt == AV_PIX_FMT_PAL8) {
            std::vector<std::uint8_t> indexes;
            if (!DibToIndexes(input_, bits, size, indexes)) return false;
            // Rows are copied one by one because linesize may be larger than the width.
            for (int y = 0; y < h; ++y) {
                std::memcpy(frame_->data[0] + static_cast<std::ptrdiff_t>(y) * frame_->linesize[0],
                            indexes.data() + static_cast<std::size_t>(y) * w, static_cast<std::size_t>(w));
            }
            // 256 entries of 4 bytes; those beyond the input's palette stay zero.
            std::memset(frame_->data[1], 0, 1024);
            for (std::size_t i = 0; i < input_.palette.size() && i < 256; ++i) {
                const RgbQuad& q = input_.palette[i];
                // The palette plane holds native 32-bit ARGB values: red 0x12, green 0x34, blue
                // 0x56 make 0xFF123456.
                std::uint32_t argb = 0xFF000000u | (static_cast<std::uint32_t>(q.rgbRed) << 16) |
                                     (static_cast<std::uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
                std::memcpy(frame_->data[1] + 4 * i, &argb, 4);
            }
            return true;
        }
        BgrRows rows;
        if (!DibBgrRows(input_, bits, size, scratch_, rows)) return false;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = rows.Row(y);
            std::uint8_t* dst = frame_->data[0] + static_cast<std::ptrdiff_t>(y) * frame_->linesize[0];
            switch (context_->pix_fmt) {
                case AV_PIX_FMT_RGB555LE:
                    for (int x = 0; x < w; ++x, src += 3) {
                        // Source bytes run blue, green, red. Pure red gives 31 << 10 = 0x7C00,
                        // stored low byte first as 00 7C.
                        const unsigned v = (kFive[src[2]] << 10) | (kFive[src[1]] << 5) | kFive[src[0]];
                        dst[2 * x] = static_cast<std::uint8_t>(v);
                        dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    }
                    break;
                case AV_PIX_FMT_BGR0: BgrRowToBgr0(src, dst, w); break;
                default:  // RGB24
                    for (int x = 0; x < w; ++x, src += 3) {
                        // RGB24 wants red first, so the outer bytes change places.
                        dst[3 * x] = src[2];
                        dst[3 * x + 1] = src[1];
                        dst[3 * x + 2] = src[0];
                    }
                    break;
            }
        }
        return true;
    }

    HRESULT Encode(const std::uint8_t* bits, std::size_t size, bool forceKey, std::vector<std::uint8_t>& out, bool& key) {
        if (!FillFrame(bits, size)) return AVIERR_BADFORMAT;
        frame_->pts = nextPts_++;
        // This is a request that an encoder may ignore, which is why Compress looks at the
        // returned key flag.
        frame_->pict_type = forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(context_, frame_) < 0) return AVIERR_COMPRESSOR;
        // A coder that asked for more input before giving a packet would count as failed here; the
        // settings in OpenCoder prevent that delay.
        int rc = avcodec_receive_packet(context_, packet_);
        if (rc < 0) return AVIERR_COMPRESSOR;
        // The data is copied out before the packet's reference is dropped below.
        out.assign(packet_->data, packet_->data + packet_->size);
        key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_unref(packet_);
        return AVIERR_OK;
    }

    CodecChoice choice_;
    AviCompressOptions options_;
    DibFormat input_;
    std::vector<std::uint8_t> scratch_;  // converted rows of frames that are not 24-bit rows already
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    // Starts again at 0 with each opened coder and must rise from frame to frame.
    std::int64_t nextPts_ = 0;
};

}  // namespace

// The requested code must match exactly, in upper case, or the result is null. Cinepak is asked
// for as CVID but written to the file as cvid.
std::unique_ptr<VideoCompressor> MakeLavCompressor(FourCC code, const AviCompressOptions& options) {
    CodecChoice choice;
    switch (code) {
        case MakeFourCC('M', 'S', 'V', 'C'):
            choice = {AV_CODEC_ID_MSVIDEO1, MakeFourCC('M', 'S', 'V', 'C'), MakeFourCC('M', 'S', 'V', 'C')};
            break;
        case MakeFourCC('C', 'V', 'I', 'D'):
            choice = {AV_CODEC_ID_CINEPAK, MakeFourCC('c', 'v', 'i', 'd'), MakeFourCC('c', 'v', 'i', 'd')};
            break;
        case MakeFourCC('Z', 'M', 'B', 'V'):
            choice = {AV_CODEC_ID_ZMBV, MakeFourCC('Z', 'M', 'B', 'V'), MakeFourCC('Z', 'M', 'B', 'V')};
            break;
        case MakeFourCC('H', 'F', 'Y', 'U'):
            choice = {AV_CODEC_ID_HUFFYUV, MakeFourCC('H', 'F', 'Y', 'U'), MakeFourCC('H', 'F', 'Y', 'U')};
            break;
        default: return nullptr;
    }
    return std::make_unique<LavCompressor>(choice, options);
}

}  // namespace suite
