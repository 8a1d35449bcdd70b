// Fuzz target: the Bmp decoder on arbitrary bytes.
#include "fuzz/imgdecode_common.h"
#include "shellext/imaging/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    suite::fuzz::DecodeAll<suite::BmpDecoder>(data, size, suite::fuzz::kFuzzPictureCap);
    return 0;
}
