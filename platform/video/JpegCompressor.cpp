// Motion JPEG: each frame a baseline JFIF picture with its own Huffman
// tables, written by libjpeg at the chosen quality.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "platform/video/Compressor.h"

namespace suite {

namespace {

// libjpeg passes its handlers only the jpeg_error_mgr pointer. The manager must stay the first
// member, so that the same address can be cast back to the whole trap and its jump buffer reached.
struct JpegErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default handler ends the process; the jump
// goes back into EncodeJpeg instead.
void OnJpegError(j_common_ptr info) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    std::longjmp(trap->jump, 1);
}

// Replaces the default handler, which prints to stderr.
void IgnoreJpegMessage(j_common_ptr) {}

// Only plain data lives in this frame, so leaving it by longjmp is safe.
bool EncodeJpeg(const BgrRows& rows, int width, int height, int quality, unsigned char** out,
                unsigned long* outSize) {
    jpeg_compress_struct info;
    JpegErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnJpegError;
    trap.manager.output_message = IgnoreJpegMessage;
    // Gives 0 when the trap is set and 1 when OnJpegError jumps back, so it has to stand before
    // the libjpeg calls that can fail.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // The caller passes a null buffer, so libjpeg allocates one with malloc and enlarges it as
    // needed. After a finished compression out and outSize describe it, and the caller owns it.
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    // Takes the rows in DIB byte order without a swap. It must be set before jpeg_set_defaults,
    // which derives the file's colour space from it.
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, but compression only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(rows.Row(static_cast<std::int32_t>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

class JpegCompressor final : public VideoCompressor {
public:
    explicit JpegCompressor(const AviCompressOptions& options) {
        // Qualities run 0..10000; anything else is the usual default.
        std::uint32_t q = options.dwQuality <= 10000 ? options.dwQuality : 7500;
        // Scales to libjpeg's 1..100: 7500 gives 75, 10000 gives 100, and anything below 100 would
        // give 0 and is raised to 1.
        quality_ = std::max(1, static_cast<int>(q / 100));
    }
    HRESULT SetInput(const DibFormat& input, DibFormat& output) override {
        if (!input.Uncompressed() || input.Width() <= 0 || input.Height() <= 0 || input.Width() > kMaxVideoSide ||
            input.Height() > kMaxVideoSide)
            return AVIERR_BADFORMAT;
        // Compress checks sizes and reads pixels by this format, so SetInput has to come first.
        input_ = input;
        output = DibFormat{};
        output.header.biWidth = input.Width();
        output.header.biHeight = input.Height();
        output.header.biBitCount = 24;
        output.header.biCompression = MakeFourCC('M', 'J', 'P', 'G');
        // States the size of the unpacked 24-bit picture, without row padding: 320 x 240 gives
        // 230400.
        output.header.biSizeImage = static_cast<std::uint32_t>(
            static_cast<std::uint64_t>(input.Width()) * static_cast<std::uint64_t>(input.Height()) * 3);
        return AVIERR_OK;
    }
    HRESULT Compress(const std::uint8_t* bits, std::size_t size, bool, std::vector<std::uint8_t>& out, bool& key) override {
        if (size != input_.ImageBytes()) return AVIERR_BADSIZE;
        BgrRows rows;
        if (!DibBgrRows(input_, bits, size, scratch_, rows)) return AVIERR_BADFORMAT;
        unsigned char* buffer = nullptr;
        unsigned long length = 0;
        bool ok = EncodeJpeg(rows, input_.Width(), input_.Height(), quality_, &buffer, &length);
        if (ok && buffer) out.assign(buffer, buffer + length);
        std::free(buffer);
        // Each JPEG picture decodes by itself, so the request for a key frame needs no attention.
        key = true;
        return ok ? AVIERR_OK : AVIERR_COMPRESSOR;
    }
    FourCC Handler() const override { return MakeFourCC('M', 'J', 'P', 'G'); }

private:
    DibFormat input_;
    std::vector<std::uint8_t> scratch_;  // converted rows of frames that are not 24-bit rows already
    int quality_ = 75;
};

}  // namespace

std::unique_ptr<VideoCompressor> MakeJpegCompressor(const AviCompressOptions& options) {
    return std::make_unique<JpegCompressor>(options);
}

}  // namespace suite
