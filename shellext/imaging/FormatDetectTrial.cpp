// The trial decoders of format detection: a TIFF, PNG or JPEG decoder made
// for the source reads only the header.
#include <memory>

#include "shellext/imaging/FormatDetect.h"
#include "shellext/imaging/JpegDecoder.h"
#include "shellext/imaging/PngDecoder.h"
#include "shellext/imaging/TiffDecoder.h"

namespace suite {

namespace {

// The fields of source are tried in order, and a module without a resource name falls through to
// the file window, where the default file handle makes OpenSource fail.
template <class Decoder>
std::unique_ptr<ImageDecoder> MakeFor(const DetectSource& source) {
    if (source.path != nullptr) return std::make_unique<Decoder>(std::string(source.path));
    if (source.module != nullptr && source.resourceName != nullptr)
        return std::make_unique<Decoder>(source.module, *source.resourceName);
    return std::make_unique<Decoder>(source.file, source.offset, source.length);
}

}  // namespace

bool RunTrialDecoder(std::int32_t type, const DetectSource& source, DetectedImage* out) {
    std::unique_ptr<ImageDecoder> decoder;
    switch (type) {
    case kImageTiff: decoder = MakeFor<TiffDecoder>(source); break;
    case kImagePng: decoder = MakeFor<PngDecoder>(source); break;
    case kImageJpeg: decoder = MakeFor<JpegDecoder>(source); break;
    default: return false;
    }
    const bool ok = decoder->OpenAndReadHeader();
    // Finish runs before the result is looked at, so the source is closed for a refused header
    // too.
    decoder->Finish();
    if (!ok) return false;
    // out is filled only after success, which lets a caller try the next type with its earlier
    // values untouched.
    out->type = type;
    out->width = decoder->Width();
    out->height = decoder->Height();
    out->bits = decoder->Bits();
    return true;
}

}  // namespace suite
