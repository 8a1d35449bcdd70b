/*
 * Names the format of an image from its leading bytes and reports size and depth. The entry points
 * for a path, an open handle and a resource each obtain the bytes and describe their origin in a
 * DetectSource, then share DetectImageFormat, where the first matching test wins. BMP, GIF, PCD,
 * PCX and TGA are settled from header fields alone. TIFF and PNG go to a trial decoder once their
 * mark is found, JPEG when its markers do not give the answer.
 */
#include "shellext/imaging/FormatDetect.h"

#include <array>
#include <cstring>

namespace suite {

namespace {

std::int32_t U16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::int32_t BigU16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }
// Widened to 64 bits so that IsBmp can negate a height of -2147483648; Found then refuses the
// result as too large.
std::int64_t I32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

// A refused size leaves out untouched and counts as no match, so the remaining tests still run.
bool Found(DetectedImage* out, std::int32_t type, std::int64_t width, std::int64_t height, std::int32_t bits) {
    // Sizes are kept only when they fit in 32 bits as positive values.
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) return false;
    out->type = type;
    out->width = static_cast<std::int32_t>(width);
    out->height = static_cast<std::int32_t>(height);
    out->bits = bits;
    return true;
}

// The trial fills a local result, so a failed one leaves nothing behind in out. The type is the
// one asked for, not one the trial reports.
bool Trial(TrialDecoderProc trial, std::int32_t type, const DetectSource& source, DetectedImage* out) {
    DetectedImage found;
    if (trial == nullptr || !trial(type, source, &found)) return false;
    return Found(out, type, found.width, found.height, found.bits);
}

bool IsTiff(const DetectSource& source, const std::uint8_t* b, int n, DetectedImage* out, TrialDecoderProc trial) {
    if (n < 3) return false;
    if (!((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M'))) return false;
    return Trial(trial, kImageTiff, source, out);
}

bool IsBmp(const std::uint8_t* b, int n, DetectedImage* out) {
    // 14 bytes of file header and 40 of info header; the limit also applies to files with the
    // 12-byte header.
    if (n < 54) return false;
    if (!((b[0] == 'B' && b[1] == 'M') || (b[0] == 'M' && b[1] == 'B'))) return false;
    const std::int64_t headerSize = I32(b + 14);
    std::int64_t width, height;
    std::int32_t bits;
    std::int64_t compression;
    // The 12-byte header has 16-bit sizes and no compression field, so its depth sits at another
    // offset than in the longer headers.
    if (headerSize == 12) {
        width = U16(b + 18);
        height = U16(b + 20);
        bits = U16(b + 24);
        compression = 0;
    } else if (headerSize == 40 || headerSize == 64) {
        width = I32(b + 18);
        height = I32(b + 22);
        // A negative height marks rows stored from the top down; the size reported is its absolute
        // value.
        if (height < 0) height = -height;
        bits = U16(b + 28);
        compression = I32(b + 30);
    } else {
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    if (compression < 0 || compression > 2) return false;
    return Found(out, kImageBmp, width, height, bits);
}

bool IsGif(const std::uint8_t* b, int n, DetectedImage* out) {
    if (n < 13) return false;
    if (std::memcmp(b, "GIF", 3) != 0) return false;
    if (std::memcmp(b + 3, "87a", 3) != 0 && std::memcmp(b + 3, "89a", 3) != 0) return false;
    // The low three bits hold the depth less one: 7 means 8 bits, 256 colours.
    return Found(out, kImageGif, U16(b + 6), U16(b + 8), (b[10] & 7) + 1);
}

// Looks for the start marker anywhere in the buffer, then walks the segments behind it. A frame
// header is accepted only after a JFIF segment; otherwise, or when the buffer ends too early, the
// trial decoder decides.
bool IsJpeg(const DetectSource& source, const std::uint8_t* b, int n, DetectedImage* out, TrialDecoderProc trial) {
    int start = -1;
    for (int i = 0; i + 1 < n; ++i) {
        if (b[i] == 0xFF && b[i + 1] == 0xD8) {
            start = i;
            break;
        }
    }
    if (start < 0 || n - (start + 2) < 2) return false;
    bool jfifSeen = false;
    int p = start + 2;
    for (;;) {
        while (p < n && b[p] != 0xFF) ++p;
        while (p < n && b[p] == 0xFF) ++p;
        if (p >= n) break;
        // From here on m is the position of the marker code: the segment length follows at m + 1,
        // and in a frame header the height is at m + 4, the width at m + 6 and the component count
        // at m + 8.
        const int m = p;
        const std::uint8_t code = b[m];
        const int left = n - m;
        if (code == 0xC0 || code == 0xC1 || code == 0xC2) {
            if (jfifSeen && left >= 9)
                return Found(out, kImageJpeg, BigU16(b + m + 6), BigU16(b + m + 4), b[m + 8] == 1 ? 8 : 24);
            break;
        }
        if (code == 0xE0) {
            if (left < 8 || std::memcmp(b + m + 3, "JFIF", 5) != 0) break;
            jfifSeen = true;
            // The length counts its own two bytes but not the code, hence the 1: a length of 16
            // moves 17 bytes on. The step is at least 1, so the loop always advances.
            const int skip = BigU16(b + m + 1) + 1;
            if (left < skip) break;
            p = m + skip;
            continue;
        }
        if (code >= 0xE2 && code <= 0xEF) {
            if (left < 3) break;
            const int skip = BigU16(b + m + 1) + 1;
            if (left < skip) break;
            p = m + skip;
            continue;
        }
        p = m + 1;
    }
    return Trial(trial, kImageJpeg, source, out);
}

// The size is fixed, and the two low bits of byte 3586 only choose between upright and lying. The
// buffer must reach that byte for a match.
bool IsPcd(const std::uint8_t* b, int n, DetectedImage* out) {
    if (n < 3587) return false;
    if (std::memcmp(b + 2048, "PCD", 3) != 0) return false;
    if ((b[3586] & 3) != 0) return Found(out, kImagePcd, 512, 768, 24);
    return Found(out, kImagePcd, 768, 512, 24);
}

bool IsPcx(const std::uint8_t* b, int n, DetectedImage* out) {
    if (n < 128) return false;
    if (b[0] != 10) return false;
    // Bits per plane times planes: 8 * 3 = 24.
    const int bits = b[3] * b[65];
    if (bits != 1 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24) return false;
    // The header stores inclusive corners, so 0 to 639 is 640 wide. Corners in reverse order can
    // give a negative size, which Found refuses.
    const std::int64_t width = std::int64_t{U16(b + 8)} - U16(b + 4) + 1;
    const std::int64_t height = std::int64_t{U16(b + 10)} - U16(b + 6) + 1;
    return Found(out, kImagePcx, width, height, bits);
}

bool IsPng(const DetectSource& source, const std::uint8_t* b, int n, DetectedImage* out, TrialDecoderProc trial) {
    static constexpr std::array<std::uint8_t, 8> kSignature{137, 80, 78, 71, 13, 10, 26, 10};
    if (n < 8 || std::memcmp(b, kSignature.data(), 8) != 0) return false;
    return Trial(trial, kImagePng, source, out);
}

// The format has no mark at its start, so plausible header fields have to do: image type, colour
// map kind and entry size, interleave bits and depth. Other data can pass such a loose test, which
// is why it runs last.
bool IsTga(const std::uint8_t* b, int n, DetectedImage* out) {
    if (n < 18) return false;
    const int imageType = b[2];
    if (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 && imageType != 10 && imageType != 11)
        return false;
    if (b[1] > 1) return false;
    if (b[1] != 0 && b[7] != 16 && b[7] != 24) return false;
    if ((b[17] & 0xC0) != 0) return false;
    const int bits = b[16];
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    return Found(out, kImageTga, U16(b + 12), U16(b + 14), bits);
}

}  // namespace

// A TIFF, JPEG or PNG mark whose trial fails does not end the search; the later tests still see
// the buffer.
bool DetectImageFormat(const DetectSource& source, const std::uint8_t* buffer, int n, DetectedImage* out,
                       TrialDecoderProc trial) {
    if (buffer == nullptr || n <= 0 || out == nullptr) return false;
    return IsTiff(source, buffer, n, out, trial) || IsBmp(buffer, n, out) || IsGif(buffer, n, out) ||
           IsJpeg(source, buffer, n, out, trial) || IsPcd(buffer, n, out) || IsPcx(buffer, n, out) ||
           IsPng(source, buffer, n, out, trial) || IsTga(buffer, n, out);
}

bool DetectFileFormat(const char* path, DetectedImage* out) {
    if (path == nullptr) return false;
    const HFILE file = LOpen(path, OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) return false;
    std::array<std::uint8_t, kDetectBufferSize> buffer{};
    const std::int32_t n = LRead(file, buffer.data(), kDetectBufferSize);
    LClose(file);
    if (n <= 0) return false;
    DetectSource source;
    // The file is closed by now, so a trial decoder gets the path and not a handle.
    source.path = path;
    return DetectImageFormat(source, buffer.data(), n, out);
}

// The caller keeps the handle open and owns it. Once the first seek succeeds, the position is left
// at offset, not where it stood before.
bool DetectHandleFormat(HFILE file, std::int32_t offset, std::int32_t length, DetectedImage* out) {
    if (file == HFILE_ERROR || offset < 0 || length <= 0) return false;
    if (LSeek(file, offset, FILE_BEGIN) != offset) return false;
    std::array<std::uint8_t, kDetectBufferSize> buffer{};
    // Never reads past the window, so bytes that follow the image in the same file cannot
    // influence the tests.
    const std::int32_t want = length < kDetectBufferSize ? length : kDetectBufferSize;
    const std::int32_t n = LRead(file, buffer.data(), want);
    LSeek(file, offset, FILE_BEGIN);
    if (n <= 0) return false;
    DetectSource source;
    source.file = file;
    source.offset = offset;
    source.length = length;
    const bool found = DetectImageFormat(source, buffer.data(), n, out);
    // Trial decoders read through the handle; it is left at the window.
    LSeek(file, offset, FILE_BEGIN);
    return found;
}

// Tests the locked resource in place and at its full size, so the JPEG walk is not limited to
// kDetectBufferSize here. The source keeps a pointer to the caller's name, valid for this call.
bool DetectResourceFormat(const ResourceModule* module, const ResourceName& name, DetectedImage* out) {
    const LockedResource resource = LoadRcData(module, name);
    if (!resource || resource.size == 0 || resource.size > INT32_MAX) return false;
    DetectSource source;
    source.module = module;
    source.resourceName = &name;
    source.length = static_cast<std::int32_t>(resource.size);
    return DetectImageFormat(source, resource.data, static_cast<int>(resource.size), out);
}

}  // namespace suite
