// Fuzz target of the editor's bmp import.
#include "import_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return suite::fuzz::ImportInput(2, data, size);
}
