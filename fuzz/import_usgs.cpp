// Fuzz target of the editor's usgs import.
#include "import_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return suite::fuzz::ImportInput(4, data, size);
}
