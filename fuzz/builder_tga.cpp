// Feeds arbitrary bytes to the frame builder's Targa reader and draws what it
// accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "avi/builder/Dibutil.h"
#include "avi/builder/FrameBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace suite;
    TMemoryStream source(std::vector<std::uint8_t>(data, data + size));
    TMemoryStream bmp;
    if (!TGAToBMPStream(source, bmp)) return 0;
    TDIBRecord dib;
    if (!ReadBMPStream(bmp, dib)) return 0;
    const BitmapInfoHeader h = dib.Header();
    if (static_cast<std::int64_t>(h.biWidth) * h.biHeight <= (1 << 22)) {
        BgrImage pixels;
        DIBPixels(dib, pixels);
    }
    return 0;
}
