/*
 * Puts a compressor in front of a stream being written. AVIMakeCompressedStream chooses the
 * compressor and wraps the target. SetFormat then gives the uncompressed format to the compressor
 * and passes the format it answers with to the target, and Write sends one frame through the
 * compressor and its result on to the target. A format has to be accepted before the first frame,
 * since Write measures each frame against it.
 */
#include "platform/video/CompressedStream.h"

namespace suite {

AviCompressedStream::AviCompressedStream(PAVISTREAM target, std::unique_ptr<VideoCompressor> compressor,
                                         std::uint32_t keyFrameEvery)
    : target_(std::move(target)), compressor_(std::move(compressor)), keyFrameEvery_(keyFrameEvery) {}

HRESULT AviCompressedStream::Info(AviStreamInfo& info) const {
    HRESULT hr = target_->Info(info);
    info.fccHandler = compressor_->Handler();
    return hr;
}

// Once a format has been set, callers read back the uncompressed input they supplied, whatever the
// position, and not the compressed format that went to the target.
HRESULT AviCompressedStream::ReadFormat(std::int64_t position, std::vector<std::uint8_t>& format) const {
    if (haveInput_) {
        format = input_.Bytes();
        return AVIERR_OK;
    }
    return target_->ReadFormat(position, format);
}

HRESULT AviCompressedStream::SetFormat(std::int64_t position, const std::uint8_t* format, std::size_t size) {
    if (!format) return AVIERR_BADPARAM;
    DibFormat input;
    if (!DibFormat::Parse(std::vector<std::uint8_t>(format, format + size), input) || !input.Uncompressed())
        return AVIERR_BADFORMAT;
    DibFormat output;
    HRESULT hr = compressor_->SetInput(input, output);
    if (hr != AVIERR_OK) return hr;
    std::vector<std::uint8_t> bytes = output.Bytes();
    hr = target_->SetFormat(position, bytes.data(), bytes.size());
    if (hr != AVIERR_OK) return hr;
    // Replaced last, when compressor and target have both accepted: a refused format leaves
    // ReadFormat's answer and Write's size check as they were.
    input_ = std::move(input);
    haveInput_ = true;
    return AVIERR_OK;
}

HRESULT AviCompressedStream::Write(std::int64_t start, std::int64_t samples, const void* buffer, std::int64_t size,
                                   std::uint32_t flags, std::int64_t* samplesWritten, std::int64_t* bytesWritten) {
    if (samplesWritten) *samplesWritten = 0;
    if (bytesWritten) *bytesWritten = 0;
    if (!haveInput_) return AVIERR_BADFORMAT;
    if (samples != 1 || !buffer || size < 0) return AVIERR_BADPARAM;
    if (static_cast<std::uint64_t>(size) != input_.ImageBytes()) return AVIERR_BADSIZE;
    bool key = false;
    // With keyFrameEvery_ at 3 the counter stands at 0, 1, 2 before the three frames after a key
    // frame, and the third is forced because 2 + 1 reaches 3.
    bool force = (flags & AVIIF_KEYFRAME) != 0 || (keyFrameEvery_ > 0 && sinceKey_ + 1 >= keyFrameEvery_);
    HRESULT hr = compressor_->Compress(static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(size), force,
                                       out_, key);
    if (hr != AVIERR_OK) return hr;
    // Follows what the compressor made, not what was asked for, so a key frame it chose by itself
    // restarts the spacing.
    sinceKey_ = key ? 0 : sinceKey_ + 1;
    return target_->Write(start, 1, out_.data(), static_cast<std::int64_t>(out_.size()), key ? AVIIF_KEYFRAME : 0,
                          samplesWritten, bytesWritten);
}

HRESULT AVIMakeCompressedStream(PAVISTREAM& compressed, const PAVISTREAM& source, const AviCompressOptions* options,
                                const void*) {
    compressed.reset();
    if (!source) return AVIERR_BADHANDLE;
    AviStreamInfo info;
    HRESULT hr = source->Info(info);
    if (hr != AVIERR_OK) return hr;
    if (info.fccType != streamtypeVIDEO) {
        compressed = source;  // sound is written as it comes
        return AVIERR_OK;
    }
    AviCompressOptions none;
    // Without options the code is 0, which FindCompressor takes as "DIB ".
    auto compressor = CreateCompressor(options ? options->fccHandler : 0, options ? *options : none);
    if (!compressor) return AVIERR_NOCOMPRESSOR;
    // Only an AviWriteStream can have the handler recorded in it; a target of another type is
    // wrapped without this step.
    if (auto written = std::dynamic_pointer_cast<AviWriteStream>(source)) {
        written->SetHandler(compressor->Handler(), options ? options->dwQuality : 0);
    }
    compressed = std::make_shared<AviCompressedStream>(source, std::move(compressor),
                                                       options ? options->dwKeyFrameEvery : 0);
    return AVIERR_OK;
}

}  // namespace suite
