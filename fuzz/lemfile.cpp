// Fuzz target of the landscape map file reader: any input is either refused
// with a message or read into a map that writes back, reads again and writes
// the same bytes a second time.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/base/Stream.h"
#include "terrain/core/Net.h"

using namespace suite;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream in(std::vector<std::uint8_t>(data, data + size));
    TNet net;
    if (!net.LoadFromStream(in)) {
        if (net.LoadMessage().empty()) std::abort();  // only a cancel is silent
        return 0;
    }
    TMemoryStream first;
    net.SaveToStream(first);
    first.SetPosition(0);
    TNet again;
    if (!again.LoadFromStream(first)) std::abort();
    TMemoryStream second;
    again.SaveToStream(second);
    if (second.Bytes() != first.Bytes()) std::abort();
    return 0;
}
