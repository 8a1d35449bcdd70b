#pragma once
// AVISaveV: writes streams into a new AVI file, each with its compression
// options: video frames are decoded and compressed again with the compressor
// of options flagged AVICOMPRESSF_VALID, or written uncompressed when the
// options are not (empty positions stay empty, the last one too); sound is
// copied sample for sample and interleaved with the frames. The progress callback is called after each frame (or block of
// sound) with the percentage done; a non-zero return stops the save with
// AVIERR_USERABORT. The file is written beside the target and renamed over
// it when complete, so a stopped or failed save leaves no partial file.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/video/AviFile.h"

namespace suite {

using AviSaveCallback = std::function<int(int percent)>;

HRESULT AVISaveV(const std::string& fileName, const void* handler, const AviSaveCallback& callback, int count,
                 const PAVISTREAM* streams, AviCompressOptions* const* options);

}  // namespace suite
