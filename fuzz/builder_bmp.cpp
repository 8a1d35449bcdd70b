// Feeds arbitrary bytes to the frame builder's BMP reader, then draws and
// writes back whatever it accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "avi/builder/Dibfx.h"
#include "avi/builder/Dibutil.h"
#include "avi/builder/FrameBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace suite;
    TMemoryStream stream(std::vector<std::uint8_t>(data, data + size));
    TDIBRecord dib;
    if (!ReadBMPStream(stream, dib)) return 0;
    // Drawing very large pictures is right but slow; the reader is the target.
    const BitmapInfoHeader h = dib.Header();
    if (static_cast<std::int64_t>(h.biWidth) * h.biHeight <= (1 << 22)) {
        BgrImage pixels;
        DIBPixels(dib, pixels);
    }
    Inverse24(dib);
    PaletteInverse(dib);
    TMemoryStream out;
    WriteBMPStream(out, dib);
    return 0;
}
