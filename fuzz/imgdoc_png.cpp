// The PngDecoder over any bytes.
#include "fuzz/imgdoc_decoder.h"
#include "shellext/imaging/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzDecoder<suite::PngDecoder>(data, size);
}
