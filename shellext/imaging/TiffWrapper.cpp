/*
 * Lets libtiff read from an ImageDecoder by translating its client callbacks into DecoderRead and
 * DecoderSeek. The decoder pointer travels as the client handle and is not owned, so it must
 * outlive each TiffHandle opened on it. Positions are limited to 32 signed bits.
 */
#include "shellext/imaging/TiffWrapper.h"

#include <climits>
#include <cstdint>

#include "shellext/imaging/ImageDecoder.h"

namespace suite {

namespace {

ImageDecoder* DecoderOf(thandle_t handle) { return static_cast<ImageDecoder*>(handle); }

tmsize_t ClientRead(thandle_t handle, void* buffer, tmsize_t size) {
    if (size <= 0) return 0;
    // A larger request is cut to what a 32-bit count can express, and the library sees a short
    // read.
    if (size > INT32_MAX) size = INT32_MAX;
    std::int32_t got = 0;
    DecoderRead(DecoderOf(handle), buffer, static_cast<std::int32_t>(size), &got);
    return got;
}

tmsize_t ClientWrite(thandle_t, void*, tmsize_t size) { return size; }

toff_t ClientSeek(thandle_t handle, toff_t offset, int whence) {
    // Offsets beyond what the source can address cannot be reached.
    if (offset > static_cast<toff_t>(INT32_MAX) && whence == SEEK_SET) return static_cast<toff_t>(-1);
    // The offset type is unsigned, so a backward relative seek arrives as a huge value; the cast
    // turns 2^64 - 8 back into -8.
    const auto signedOffset = static_cast<std::int64_t>(offset);
    if (signedOffset > INT32_MAX || signedOffset < INT32_MIN) return static_cast<toff_t>(-1);
    std::int32_t position = 0;
    const int origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : 2;
    if (!DecoderSeek(DecoderOf(handle), static_cast<std::int32_t>(signedOffset), origin, &position))
        return static_cast<toff_t>(-1);
    return static_cast<toff_t>(position);
}

int ClientClose(thandle_t) { return 0; }

// Measures by seeking to the end, then restores the position so that the library's next read is
// undisturbed. A failed seek gives size 0.
toff_t ClientSize(thandle_t handle) {
    ImageDecoder* decoder = DecoderOf(handle);
    std::int32_t here = 0;
    std::int32_t end = 0;
    if (!DecoderSeek(decoder, 0, 1, &here)) return 0;
    if (!DecoderSeek(decoder, 0, 2, &end)) end = 0;
    DecoderSeek(decoder, here, 0, nullptr);
    return static_cast<toff_t>(end);
}

// Zero tells the library that mapping is unavailable, so it uses the read callback.
int ClientMap(thandle_t, void**, toff_t*) { return 0; }
void ClientUnmap(thandle_t, void*, toff_t) {}

}  // namespace

void TiffCloser::operator()(TIFF* tif) const {
    if (tif != nullptr) TIFFClose(tif);
}

TiffHandle OpenTiffOnStream(ImageDecoder* decoder, const char* name, const char* mode) {
    // These handlers are global to the library, not tied to this handle.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return TiffHandle(TIFFClientOpen(name, mode, decoder, ClientRead, ClientWrite, ClientSeek, ClientClose,
                                     ClientSize, ClientMap, ClientUnmap));
}

}  // namespace suite
