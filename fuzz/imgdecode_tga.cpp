// Fuzz target: the Tga decoder on arbitrary bytes.
#include "fuzz/imgdecode_common.h"
#include "shellext/imaging/TgaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    suite::fuzz::DecodeAll<suite::TgaDecoder>(data, size, suite::fuzz::kFuzzPictureCap);
    return 0;
}
