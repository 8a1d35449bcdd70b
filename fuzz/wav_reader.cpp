// The WAVE reader (and sound streams of AVI files): format, length and every
// sample read in blocks that cross chunk borders.
#include <vector>

#include "fuzz/avi_fuzz_common.h"
#include "platform/video/AviFile.h"

using namespace suite;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput(data, size);
    PAVIFILE file;
    if (AVIFileOpen(file, fuzz::InputFile(), OF_READ, nullptr) != AVIERR_OK) return 0;
    PAVISTREAM audio;
    if (AVIFileGetStream(file, audio, streamtypeAUDIO, 0) != AVIERR_OK) return 0;
    std::int32_t formatSize = 0;
    if (AVIStreamReadFormat(audio, 0, nullptr, formatSize) == AVIERR_OK && formatSize > 0 && formatSize < (1 << 20)) {
        std::vector<std::uint8_t> format(static_cast<std::size_t>(formatSize));
        AVIStreamReadFormat(audio, 0, format.data(), formatSize);
    }
    std::vector<std::uint8_t> buffer(1000);
    std::int32_t pos = AVIStreamStart(audio), bytes = 0, samples = 0;
    const std::int32_t end = pos + AVIStreamLength(audio);
    for (int n = 0; n < 4096 && pos < end; ++n) {
        // Ask for the size first, as the copy of a sound track does.
        if (AVIStreamRead(audio, pos, 333, nullptr, 0, &bytes, &samples) != AVIERR_OK || samples <= 0) break;
        if (AVIStreamRead(audio, pos, 333, buffer.data(), static_cast<std::int32_t>(buffer.size()), &bytes, &samples) !=
                AVIERR_OK ||
            samples <= 0)
            break;
        pos += samples;
    }
    return 0;
}
