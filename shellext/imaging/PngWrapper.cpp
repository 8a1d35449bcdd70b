#include "shellext/imaging/PngWrapper.h"

#include <cstdlib>
#include <cstring>

#include <png.h>

#include "shellext/imaging/ImageDecoder.h"

namespace suite {

struct PngSession {
    png_structp png;
    png_infop info;
    ImageDecoder* decoder;
};

namespace {

constexpr double kScreenGamma = 2.2;
// Corrections closer to 1 than this change no 8-bit sample.
constexpr double kGammaThreshold = 0.05;

void PngErrorByJump(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void PngWarningIgnored(png_structp, png_const_charp) {}

// Reads through the decoder; a short read is left for the library to notice
// (it sees the rest of its buffer unchanged and fails on the CRC or the data).
void PngReadCallback(png_structp png, png_bytep buffer, png_size_t length) {
    auto* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    std::int32_t got = 0;
    if (length > 0x7FFFFFFF) png_error(png, "read too long");
    DecoderRead(decoder, buffer, static_cast<std::int32_t>(length), &got);
    if (got < static_cast<std::int32_t>(length)) png_error(png, "read past the end");
}

// The library takes a chunk's data whole, as its length claims, and clears
// it first: a few bytes claiming a text chunk of gigabytes would cost that
// much memory and time. No block it needs for a picture is near this size
// (its rows are at most 65535 pixels of 8 bytes); a larger request fails as
// a failed allocation does (an ancillary chunk is then passed over, anything
// else is an error).
constexpr png_alloc_size_t kLargestBlockBytes = 8000000;

png_voidp PngLimitedMalloc(png_structp, png_alloc_size_t size) {
    return size <= kLargestBlockBytes ? std::malloc(size) : nullptr;
}

void PngFree(png_structp, png_voidp block) { std::free(block); }

}  // namespace

PngSession* PngCreate(ImageDecoder* source) {
    auto* s = static_cast<PngSession*>(std::calloc(1, sizeof(PngSession)));
    if (s == nullptr) return nullptr;
    s->decoder = source;
    s->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngErrorByJump, PngWarningIgnored, nullptr,
                                      PngLimitedMalloc, PngFree);
    if (s->png != nullptr) s->info = png_create_info_struct(s->png);
    if (s->png == nullptr || s->info == nullptr) {
        PngDestroy(s);
        return nullptr;
    }
    png_set_read_fn(s->png, source, PngReadCallback);
    return s;
}

void PngDestroy(PngSession* session) {
    if (session == nullptr) return;
    if (session->png != nullptr)
        png_destroy_read_struct(&session->png, session->info != nullptr ? &session->info : nullptr, nullptr);
    std::free(session);
}

bool PngReadHeader(PngSession* s, PngHeaderFacts* facts) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_read_info(s->png, s->info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(s->png, s->info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    facts->width = width;
    facts->height = height;
    facts->bitDepth = depth;
    facts->colourType = colourType;
    facts->interlaced = interlace != PNG_INTERLACE_NONE;
    return true;
}

bool PngSetTransforms(PngSession* s, PngOutputFacts* facts) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_structp png = s->png;
    png_infop info = s->info;
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);

    png_color_16p fileBackground = nullptr;
    if (png_get_bKGD(png, info, &fileBackground)) {
        png_set_background(png, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    } else {
        png_color_16 black{};
        png_set_background(png, &black, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
    double fileGamma = 0.45;
    if (!png_get_gAMA(png, info, &fileGamma)) fileGamma = 0.45;
    // When the file's gamma already suits the 2.2 screen the samples stay as
    // they are, and alpha is composed in the stored values, as other viewers
    // do; otherwise the library corrects (and composes in linear light).
    const double correction = fileGamma * kScreenGamma;
    if (correction > 1.0 - kGammaThreshold && correction < 1.0 + kGammaThreshold)
        png_set_gamma(png, 1.0, 1.0);
    else
        png_set_gamma(png, kScreenGamma, fileGamma);
    if (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGB_ALPHA) png_set_bgr(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    png_read_update_info(png, info);

    facts->rowBytes = static_cast<std::uint32_t>(png_get_rowbytes(png, info));
    facts->channels = png_get_channels(png, info);
    facts->paletteCount = 0;
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) && palette != nullptr) {
        if (count > 256) count = 256;
        for (int i = 0; i < count; ++i) {
            facts->palette[i * 3] = palette[i].red;
            facts->palette[i * 3 + 1] = palette[i].green;
            facts->palette[i * 3 + 2] = palette[i].blue;
        }
        facts->paletteCount = count;
    }
    return true;
}

bool PngReadRow(PngSession* s, std::uint8_t* row) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_read_row(s->png, row, nullptr);
    return true;
}

}  // namespace suite
