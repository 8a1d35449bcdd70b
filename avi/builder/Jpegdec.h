#pragma once
// JPEG file to BMP file, through the JPEG library with the user's options.
#include <string>

#include "avi/builder/JpegOptions.h"

struct jpeg_decompress_struct;

namespace suite {

// True when the file was written and the library counted no warnings; False
// for an empty output name or a file that cannot be opened or created (with
// the message "Can't open Input File <name>" or "Can't open Output File
// <name>"). A library error throws EJpegAbort after both files are closed.
bool DecodeJpegFile(const std::string& jpegName, const std::string& bmpName);
bool DecodeJpegFile(const std::string& jpegName, const std::string& bmpName, const TJpegDecodeOptions& options);

// Copies the options into the library's parameters, each later step
// overriding an earlier one.
void ApplyDecodeOptions(jpeg_decompress_struct* cinfo, const TJpegDecodeOptions& options);

}  // namespace suite
