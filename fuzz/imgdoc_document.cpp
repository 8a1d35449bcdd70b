// Any bytes through format detection and a whole load of the image
// document, fitted into a small box, from an in-memory resource.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/ResourceModule.h"
#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/ImageDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace suite;
    if (size == 0 || size > (1u << 20)) return 0;
    ResourceModule module;
    module.AddRcData(std::string("IMAGE"), std::vector<std::uint8_t>(data, data + size));
    // The last byte picks the screen depth and the dither mode.
    static const int kScreens[] = {8, 16, 24};
    SetScreenBitsPerPixel(kScreens[data[size - 1] % 3]);
    ImageDocument doc(&module, std::string("IMAGE"));
    // Tiny files that claim huge pictures only cost time.
    if (static_cast<long long>(doc.Width()) * doc.Height() > 4096LL * 4096) return 0;
    doc.LoadWhole(96, 96, (data[size - 1] >> 2) % 5, (data[size - 1] & 0x80) != 0, true, true);
    doc.FreeBitmaps();
    return 0;
}
