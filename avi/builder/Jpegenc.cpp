/*
 * Reads an uncompressed BMP into a row array of the library, then feeds the rows to the compressor
 * in reverse order as RGB, looking up palette colours on the way. EncodeJpegFile owns the files,
 * the message and the BmpSource; EncodeCore holds the library object and the jump target;
 * EncodeBody runs the steps, with ReadBmpHeaders filling in the image parameters. Bad input and
 * library errors alike jump back to EncodeCore, and EncodeJpegFile turns its result into
 * EJpegAbort.
 */
#include "avi/builder/Jpegenc.h"

#include <cstdio>
#include <memory>

#include "avi/builder/JpegError.h"

namespace suite {

// Called twice: before the headers are read and, with finalPass, once the input colour space is
// settled. Quality and progression are set in the second call alone.
void ApplyEncodeOptions(jpeg_compress_struct* cinfo, const TJpegEncodeOptions& o, bool finalPass) {
    if (o.SelectIDCT) {
        if (o.DCTSlow) cinfo->dct_method = JDCT_ISLOW;
        if (o.DCTFast) cinfo->dct_method = JDCT_IFAST;
        if (o.DCTFloat) cinfo->dct_method = JDCT_FLOAT;
    }
    if (o.GrayScale) jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
    if (o.Optimize) cinfo->optimize_coding = TRUE;
    // 150 becomes 100 and -5 becomes 0.
    if (o.Smooth) cinfo->smoothing_factor = o.SmoothFactor < 0 ? 0 : (o.SmoothFactor > 100 ? 100 : o.SmoothFactor);
    if (finalPass) {
        jpeg_set_quality(cinfo, o.Quality, o.BaseLine ? TRUE : FALSE);
        // The scan script is built from the components set so far, so this follows the choice of
        // grey.
        if (o.Progressive) jpeg_simple_progression(cinfo);
    }
}

namespace {

// ---- C-style core: nothing with a destructor lives in these frames --------

struct BmpSource {
    // Borrowed from EncodeJpegFile, which closes it.
    FILE* file;
    unsigned long width;
    unsigned long height;
    int bits;                      // 8 or 24
    int colours;                   // palette entries at 8 bits
    unsigned char map[256][3];     // red, green, blue
    JDIMENSION rowBytes;           // stride in the file
    jvirt_sarray_ptr rows;         // the file's rows, bottom first
};

int ReadByte(j_common_ptr cinfo, FILE* f) {
    const int c = std::getc(f);
    if (c == EOF) JpegFail(cinfo, JERR_INPUT_EOF);
    return c;
}

void ReadBytes(j_common_ptr cinfo, FILE* f, unsigned char* buffer, size_t n) {
    if (std::fread(buffer, 1, n, f) != n) JpegFail(cinfo, JERR_INPUT_EOF);
}

unsigned long U16(const unsigned char* p) { return static_cast<unsigned long>(p[0] | (p[1] << 8)); }
// BMP numbers are stored low byte first: the bytes 36 04 00 00 are 0x436, or 1078.
unsigned long U32(const unsigned char* p) {
    return static_cast<unsigned long>(p[0]) | (static_cast<unsigned long>(p[1]) << 8) |
           (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

// Reads the headers and palette, sets the image parameters and requests the
// row store. Anything but an uncompressed 8- or 24-bit BMP is an error.
void ReadBmpHeaders(j_compress_ptr cinfo, BmpSource* s) {
    j_common_ptr common = reinterpret_cast<j_common_ptr>(cinfo);
    unsigned char fileHeader[14];
    unsigned char info[64];
    ReadBytes(common, s->file, fileHeader, 14);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') JpegFail(common, JERR_BAD_IN_COLORSPACE);
    const unsigned long offBits = U32(fileHeader + 10);
    ReadBytes(common, s->file, info, 4);
    const unsigned long headerSize = U32(info);
    // This also bounds the next read: info holds 64 bytes, the largest header taken.
    if (headerSize != 12 && headerSize != 40 && headerSize != 64) JpegFail(common, JERR_BAD_IN_COLORSPACE);
    ReadBytes(common, s->file, info + 4, headerSize - 4);
    long width, height;
    unsigned long planes, compression = 0, clrUsed = 0;
    long xPels = 0, yPels = 0;
    int entrySize;
    if (headerSize == 12) {
        // The 12-byte header has unsigned 16-bit sizes and palette entries of three bytes, without
        // a fill byte.
        width = static_cast<long>(U16(info + 4));
        height = static_cast<long>(U16(info + 6));
        planes = U16(info + 8);
        s->bits = static_cast<int>(U16(info + 10));
        entrySize = 3;
    } else {
        // The cast through int keeps the sign, so a negative height, which marks a top-down file,
        // is refused below.
        width = static_cast<long>(static_cast<int>(U32(info + 4)));
        height = static_cast<long>(static_cast<int>(U32(info + 8)));
        planes = U16(info + 12);
        s->bits = static_cast<int>(U16(info + 14));
        compression = U32(info + 16);
        xPels = static_cast<long>(static_cast<int>(U32(info + 24)));
        yPels = static_cast<long>(static_cast<int>(U32(info + 28)));
        clrUsed = U32(info + 32);
        entrySize = 4;
    }
    if (planes != 1 || compression != 0 || (s->bits != 8 && s->bits != 24)) JpegFail(common, JERR_BAD_IN_COLORSPACE);
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
        JpegFail(common, JERR_EMPTY_IMAGE);
    }
    // BMP gives pixels per metre and JPEG unit 2 is dots per centimetre: 2835 becomes 28.
    if (headerSize != 12 && xPels > 0 && yPels > 0) {
        cinfo->X_density = static_cast<UINT16>(xPels / 100);
        cinfo->Y_density = static_cast<UINT16>(yPels / 100);
        cinfo->density_unit = 2;
    }
    // Bytes read so far; with a 40-byte header and 256 colours this reaches 14 + 40 + 1024 = 1078.
    unsigned long used = 14 + headerSize;
    s->colours = 0;
    if (s->bits == 8) {
        unsigned long n = clrUsed == 0 ? 256 : clrUsed;
        if (n > 256) JpegFail(common, JERR_BAD_IN_COLORSPACE);
        s->colours = static_cast<int>(n);
        for (int i = 0; i < s->colours; ++i) {
            unsigned char e[4];
            ReadBytes(common, s->file, e, static_cast<size_t>(entrySize));
            s->map[i][0] = e[2];
            s->map[i][1] = e[1];
            s->map[i][2] = e[0];
        }
        used += n * static_cast<unsigned long>(entrySize);
    }
    // Skip to the pixels.
    if (offBits != 0) {
        // A smaller offset would point into the headers or the palette, and the unsigned
        // subtraction below would wrap.
        if (offBits < used) JpegFail(common, JERR_BAD_IN_COLORSPACE);
        for (unsigned long pad = offBits - used; pad > 0; --pad) ReadByte(common, s->file);
    }
    s->width = static_cast<unsigned long>(width);
    s->height = static_cast<unsigned long>(height);
    // Bits are rounded up to whole 32-bit words: 5 pixels at 24 bits give (120 + 31) / 32 = 4
    // words, or 16 bytes.
    s->rowBytes = static_cast<JDIMENSION>(((s->width * static_cast<unsigned long>(s->bits) + 31) / 32) * 4);
    s->rows = (*cinfo->mem->request_virt_sarray)(common, JPOOL_IMAGE, FALSE, s->rowBytes,
                                                 static_cast<JDIMENSION>(s->height), 1);
    // Palette pixels are expanded before compression, so 8-bit files count as RGB too.
    cinfo->in_color_space = JCS_RGB;
    cinfo->input_components = 3;
    cinfo->data_precision = 8;
    cinfo->image_width = static_cast<JDIMENSION>(s->width);
    cinfo->image_height = static_cast<JDIMENSION>(s->height);
}

int EncodeBody(jpeg_compress_struct* cinfo, JpegErrorManager* jerr, FILE* in, FILE* out,
               const TJpegEncodeOptions* options, BmpSource* s) {
    j_common_ptr common = reinterpret_cast<j_common_ptr>(cinfo);
    jpeg_create_compress(cinfo);
    // jpeg_set_defaults derives the JPEG colour space from this, so it comes first.
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    ApplyEncodeOptions(cinfo, *options, false);
    s->file = in;
    // Comes after jpeg_set_defaults, which would reset the density taken from the file.
    ReadBmpHeaders(cinfo, s);
    // Puts the colour space back to the default for RGB, which drops a grey choice made earlier;
    // the call below makes it again.
    jpeg_default_colorspace(cinfo);
    ApplyEncodeOptions(cinfo, *options, true);
    jpeg_stdio_dest(cinfo, out);
    jpeg_start_compress(cinfo, TRUE);
    // The file holds the bottom row first: read all rows, then hand them over
    // top row first.
    for (unsigned long i = 0; i < s->height; ++i) {
        // Access works only after jpeg_start_compress, which allocates the array that
        // ReadBmpHeaders requested.
        JSAMPARRAY row = (*cinfo->mem->access_virt_sarray)(common, s->rows, static_cast<JDIMENSION>(i), 1, TRUE);
        ReadBytes(common, in, row[0], s->rowBytes);
    }
    JSAMPARRAY rgb = (*cinfo->mem->alloc_sarray)(common, JPOOL_IMAGE, static_cast<JDIMENSION>(s->width * 3), 1);
    while (cinfo->next_scanline < cinfo->image_height) {
        // With 4 rows, scanline 0 comes from file row 3 and scanline 3 from file row 0.
        const JDIMENSION fileRow = cinfo->image_height - 1 - cinfo->next_scanline;
        JSAMPARRAY row = (*cinfo->mem->access_virt_sarray)(common, s->rows, fileRow, 1, FALSE);
        JSAMPROW src = row[0];
        JSAMPROW dst = rgb[0];
        for (unsigned long x = 0; x < s->width; ++x) {
            if (s->bits == 8) {
                const int index = src[x];
                // The map is filled only up to colours: with 16 entries, a pixel value of 16 is an
                // error.
                if (index >= s->colours) JpegFail(common, JERR_BAD_IN_COLORSPACE);
                dst[3 * x + 0] = s->map[index][0];
                dst[3 * x + 1] = s->map[index][1];
                dst[3 * x + 2] = s->map[index][2];
            } else {
                dst[3 * x + 0] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x + 0];
            }
        }
        jpeg_write_scanlines(cinfo, rgb, 1);
    }
    jpeg_finish_compress(cinfo);
    const long warnings = jerr->pub.num_warnings;
    jpeg_destroy_compress(cinfo);
    return warnings == 0 ? kJpegClean : kJpegWarnings;
}

// Only the library objects live in this frame, so the jump back is safe.
int EncodeCore(FILE* in, FILE* out, const TJpegEncodeOptions* options, char* message, BmpSource* source) {
    jpeg_compress_struct cinfo;
    JpegErrorManager jerr;
    cinfo.err = InstallJpegErrorManager(&jerr, message);
    if (setjmp(jerr.jump)) {
        // Frees the row array too, so the rows pointer in source is not valid after this.
        jpeg_destroy_compress(&cinfo);
        return kJpegAborted;
    }
    return EncodeBody(&cinfo, &jerr, in, out, options, source);
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool EncodeJpegFile(const std::string& bmpName, const std::string& jpegName, const TJpegEncodeOptions& options) {
    if (jpegName.empty()) return false;
    // A BMP that cannot be opened returns False without a message, before the JPEG is created or
    // emptied.
    FilePtr in(std::fopen(bmpName.c_str(), "rb"));
    if (!in) return false;
    FilePtr out(std::fopen(jpegName.c_str(), "wb"));
    if (!out) {
        ShowJpegMessage("Can't create " + jpegName);
        return false;
    }
    char message[JMSG_LENGTH_MAX];
    // Owned out here, beyond the jump, since longjmp would skip a destructor in the frames it
    // leaves.
    auto source = std::make_unique<BmpSource>();
    const int result = EncodeCore(in.get(), out.get(), &options, message, source.get());
    if (message[0] != '\0') SetJpegLastMessage(message);
    // A write error may show up only at the close, so its result counts towards the return value.
    const bool closed = std::fclose(out.release()) == 0;
    if (result == kJpegAborted) throw EJpegAbort();
    return result == kJpegClean && closed;
}

bool EncodeJpegFile(const std::string& bmpName, const std::string& jpegName) {
    return EncodeJpegFile(bmpName, jpegName, JpegEncodeOpts);
}

}  // namespace suite
