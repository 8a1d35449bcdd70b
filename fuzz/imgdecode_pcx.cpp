// Fuzz target: the Pcx decoder on arbitrary bytes.
#include "fuzz/imgdecode_common.h"
#include "shellext/imaging/PcxDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    suite::fuzz::DecodeAll<suite::PcxDecoder>(data, size, suite::fuzz::kFuzzPictureCap);
    return 0;
}
