// Fuzz target: the Gif decoder on arbitrary bytes.
#include "fuzz/imgdecode_common.h"
#include "shellext/imaging/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    suite::fuzz::DecodeAll<suite::GifDecoder>(data, size);
    return 0;
}
