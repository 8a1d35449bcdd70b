// Fuzz target of the editor's xyz import.
#include "import_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return suite::fuzz::ImportInput(6, data, size);
}
