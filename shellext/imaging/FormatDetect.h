#pragma once
// Decides which of the readable formats an image holds, and its width,
// height and bits per pixel, from the first bytes of the source alone; the
// file name is never looked at. Five formats are recognised from their
// header bytes; TIFF, PNG and JPEG files whose header is not in the simple
// JFIF form are confirmed by a trial decoder that reads only the header.
#include <cstdint>

#include "platform/base/LFile.h"
#include "platform/base/ResourceModule.h"
#include "shellext/imaging/ImageCodes.h"

namespace suite {

// Bytes read for detection.
constexpr int kDetectBufferSize = 4095;

struct DetectedImage {
    std::int32_t type = kImageUnknown;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits = 0;
};

// Where the trial decoders read from: a path when there is one, else a
// resource when a module is given, else a window of an open file.
struct DetectSource {
    const char* path = nullptr;
    HFILE file = HFILE_ERROR;
    std::int32_t offset = 0;
    std::int32_t length = 0;
    const ResourceModule* module = nullptr;
    const ResourceName* resourceName = nullptr;
};

// Makes the decoder of type (TIFF, PNG or JPEG) for the source, reads its
// header and fills out; false when the decoder refuses the source.
using TrialDecoderProc = bool (*)(std::int32_t type, const DetectSource& source, DetectedImage* out);
bool RunTrialDecoder(std::int32_t type, const DetectSource& source, DetectedImage* out);

// Runs the tests in the order TIFF, BMP, GIF, JPEG, PCD, PCX, PNG, TGA and
// keeps the first match.
bool DetectImageFormat(const DetectSource& source, const std::uint8_t* buffer, int n, DetectedImage* out,
                       TrialDecoderProc trial = RunTrialDecoder);

bool DetectFileFormat(const char* path, DetectedImage* out);
bool DetectHandleFormat(HFILE file, std::int32_t offset, std::int32_t length, DetectedImage* out);
bool DetectResourceFormat(const ResourceModule* module, const ResourceName& name, DetectedImage* out);

}  // namespace suite
