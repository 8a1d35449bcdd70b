#pragma once
// A stream that compresses the frames written to it into another stream:
// formats set on it are uncompressed DIBs (a new palette at a later
// position reaches the compressor, and the written stream when its format
// carries the palette); each written frame goes to the compressor, and the
// compressor's key-frame flag goes with the result. A write flagged as key
// frame forces one.
#include <memory>

#include "platform/video/AviFile.h"
#include "platform/video/Compressor.h"

namespace suite {

class AviCompressedStream final : public AviStream {
public:
    // keyFrameEvery > 0: at least every that many frames is a key frame.
    AviCompressedStream(PAVISTREAM target, std::unique_ptr<VideoCompressor> compressor, std::uint32_t keyFrameEvery);
    HRESULT Info(AviStreamInfo& info) const override;
    HRESULT ReadFormat(std::int64_t position, std::vector<std::uint8_t>& format) const override;
    HRESULT SetFormat(std::int64_t position, const std::uint8_t* format, std::size_t size) override;
    HRESULT Write(std::int64_t start, std::int64_t samples, const void* buffer, std::int64_t size, std::uint32_t flags,
                  std::int64_t* samplesWritten, std::int64_t* bytesWritten) override;
    std::int64_t Start() const override { return target_->Start(); }
    std::int64_t Length() const override { return target_->Length(); }

private:
    PAVISTREAM target_;
    std::unique_ptr<VideoCompressor> compressor_;
    DibFormat input_;
    bool haveInput_ = false;
    std::uint32_t keyFrameEvery_ = 0;
    std::uint32_t sinceKey_ = 0;
    std::vector<std::uint8_t> out_;
};

// Makes a compressed stream over a stream being written. Options nil or a
// handler of 0 / "DIB " write frames uncompressed. An unknown handler gives
// AVIERR_NOCOMPRESSOR; a sound stream is passed through unchanged.
HRESULT AVIMakeCompressedStream(PAVISTREAM& compressed, const PAVISTREAM& source, const AviCompressOptions* options,
                                const void* handler);

}  // namespace suite
