// The TiffDecoder over any bytes.
#include "fuzz/imgdoc_decoder.h"
#include "shellext/imaging/TiffDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzDecoder<suite::TiffDecoder>(data, size);
}
