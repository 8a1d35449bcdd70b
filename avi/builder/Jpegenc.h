#pragma once
// BMP file to JPEG file, through the JPEG library with the user's options.
#include <string>

#include "avi/builder/JpegOptions.h"

struct jpeg_compress_struct;

namespace suite {

// True when the file was written and the library counted no warnings; False
// for an empty output name, an input that cannot be opened, or an output
// that cannot be created (message "Can't create <name>"). A library error,
// an unsupported or short BMP included, throws EJpegAbort after both files
// are closed. The BMP may have an OS/2 (12-byte), Windows (40-byte) or OS/2
// 2.x (64-byte) header, 8 bits with a palette or 24 bits, no compression.
bool EncodeJpegFile(const std::string& bmpName, const std::string& jpegName);
bool EncodeJpegFile(const std::string& bmpName, const std::string& jpegName, const TJpegEncodeOptions& options);

// Copies the options into the library's parameters; quality, baseline and
// progression only in the final pass.
void ApplyEncodeOptions(jpeg_compress_struct* cinfo, const TJpegEncodeOptions& options, bool finalPass);

}  // namespace suite
