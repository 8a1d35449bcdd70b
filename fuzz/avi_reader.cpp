// The AVI reader: headers, index, chunk list, formats, palette changes, frame
// decoding (in order and jumping back) and sample reads.
#include <vector>

#include "fuzz/avi_fuzz_common.h"
#include "platform/video/AviFile.h"
#include "platform/video/GetFrame.h"

using namespace suite;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput(data, size);
    PAVIFILE file;
    // An input the opener refuses is a normal outcome and ends the run here, before any stream
    // call.
    if (AVIFileOpen(file, fuzz::InputFile(), OF_READ, nullptr) != AVIERR_OK) return 0;
    AviFileInfo fileInfo;
    AVIFileInfo(file, fileInfo);
    // Work per input is bounded at four streams; the first index that yields no stream ends the
    // loop.
    for (std::int32_t i = 0; i < 4; ++i) {
        PAVISTREAM stream;
        if (AVIFileGetStream(file, stream, 0, i) != AVIERR_OK) break;
        AviStreamInfo info;
        AVIStreamInfo(stream, info);
        std::int32_t formatSize = 0;
        AVIStreamReadFormat(stream, 0, nullptr, formatSize);
        std::int32_t length = AVIStreamLength(stream);
        if (info.fccType == streamtypeVIDEO) {
            PGETFRAME frames = AVIStreamGetFrameOpen(stream, nullptr);
            // For a length of 100 this asks for frames 0 to 5, then 50, then 0, so decoding runs
            // forward, skips ahead and jumps back. At length 0 only the last request, for frame 0,
            // is made.
            for (std::int32_t p = 0; p < length && p < 6; ++p) AVIStreamGetFrame(frames, p);
            if (length > 0) AVIStreamGetFrame(frames, length / 2);
            AVIStreamGetFrame(frames, 0);
        }
        std::vector<std::uint8_t> buffer(4096);
        std::int32_t pos = AVIStreamStart(stream), bytes = 0, samples = 0;
        for (int n = 0; n < 8; ++n) {
            // The position advances by the samples returned, so a read giving none must stop the
            // loop or it would repeat at the same place.
            if (AVIStreamRead(stream, pos, 256, buffer.data(), static_cast<std::int32_t>(buffer.size()), &bytes, &samples) !=
                    AVIERR_OK ||
                samples <= 0)
                break;
            pos += samples;
        }
    }
    return 0;
}
