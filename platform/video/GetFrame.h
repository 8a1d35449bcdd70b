#pragma once
// Frames of a video stream as packed DIBs in their own format (bottom-up;
// palette images keep their palette, with the palette changes in force at
// the frame; compressed frames decoded to 24 bits or, for palette codecs, 8
// bits). An empty position shows the frame before it. A compressed stream is
// decoded from the key frame before the wanted frame, and the decoder's
// state is kept, so frames read in order cost one decode each.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/video/AviFile.h"
#include "platform/video/DibFormat.h"

namespace suite {

class LavDecoder;

class AviGetFrame {
public:
    explicit AviGetFrame(std::shared_ptr<AviReadStream> stream);
    ~AviGetFrame();
    // The packed DIB of the frame at a position; nil when there is none or it
    // cannot be decoded. Valid until the next call or until the object goes.
    std::uint8_t* GetFrame(std::int64_t position);
    std::size_t FrameSize() const { return packed_.size(); }
    // Compressed chunks handed to the decoder so far.
    std::int64_t ChunksDecoded() const { return chunksDecoded_; }

private:
    bool DecodeUncompressed(std::int64_t chunk);
    bool DecodeCompressed(std::int64_t chunk);
    std::int64_t KeyChunkAtOrBefore(std::int64_t chunk) const;

    std::shared_ptr<AviReadStream> stream_;
    std::vector<std::uint8_t> packed_;
    std::vector<std::uint8_t> chunkBytes_;
    std::int64_t cachedChunk_ = -1;
    std::unique_ptr<LavDecoder> decoder_;
    bool decoderFailed_ = false;
    std::int64_t nextChunk_ = -1;      // the next chunk the decoder expects
    std::vector<std::uint8_t> sentPalette_;
    std::int64_t chunksDecoded_ = 0;
};

using PGETFRAME = std::unique_ptr<AviGetFrame>;

// wanted nil: frames in their own format (the only form offered).
PGETFRAME AVIStreamGetFrameOpen(const PAVISTREAM& stream, const BitmapInfoHeader* wanted);
std::uint8_t* AVIStreamGetFrame(const PGETFRAME& getFrame, std::int32_t position);
void AVIStreamGetFrameClose(PGETFRAME& getFrame);

}  // namespace suite
