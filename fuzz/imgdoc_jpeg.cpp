// The JpegDecoder over any bytes.
#include "fuzz/imgdoc_decoder.h"
#include "shellext/imaging/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzDecoder<suite::JpegDecoder>(data, size);
}
