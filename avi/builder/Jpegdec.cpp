/*
 * Decodes a JPEG into rows held in a virtual array of the library and then writes them as an
 * uncompressed 8- or 24-bit BMP, since the library delivers the top row first and the BMP starts
 * with the bottom one. DecodeJpegFile owns the files and the message buffer, DecodeCore the
 * library object and the jump target, and DecodeBody does the work. A library error jumps back to
 * DecodeCore, which destroys the object and returns a code; DecodeJpegFile, outside the jump,
 * turns that code into an exception.
 */
#include "avi/builder/Jpegdec.h"

#include <cstdio>
#include <memory>

#include "avi/builder/JpegError.h"
#include "platform/raster/JpegArrays.h"
#include "platform/raster/PictureMemory.h"

namespace suite {

void ApplyDecodeOptions(jpeg_decompress_struct* cinfo, const TJpegDecodeOptions& o) {
    if (o.Quantize) {
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = o.Colors;
    }
    if (o.SelectIDCT) {
        if (o.DCTSlow) cinfo->dct_method = JDCT_ISLOW;
        if (o.DCTFast) cinfo->dct_method = JDCT_IFAST;
        if (o.DCTFloat) cinfo->dct_method = JDCT_FLOAT;
    }
    if (o.Dither) {
        if (o.DitherFS) cinfo->dither_mode = JDITHER_FS;
        if (o.DitherNone) cinfo->dither_mode = JDITHER_NONE;
        if (o.DitherOrdered) cinfo->dither_mode = JDITHER_ORDERED;
    }
    // Fast comes after the single choices and replaces them: with the default options DitherNone
    // sets JDITHER_NONE first, and the result is JDITHER_ORDERED.
    if (o.Fast) {
        cinfo->two_pass_quantize = FALSE;
        cinfo->dither_mode = JDITHER_ORDERED;
        if (!o.Quantize) cinfo->desired_number_of_colors = 216;
        cinfo->dct_method = JDCT_IFAST;
        cinfo->do_fancy_upsampling = FALSE;
    }
    if (o.GrayScale) cinfo->out_color_space = JCS_GRAYSCALE;
    cinfo->do_fancy_upsampling = o.NoSmooth ? FALSE : TRUE;
    if (o.OnePass) cinfo->two_pass_quantize = FALSE;
}

namespace {

// ---- C-style core: nothing with a destructor lives in these frames --------

boolean SkipComment(j_decompress_ptr cinfo) {
    // The comment marker's text is read and thrown away.
    jpeg_source_mgr* src = cinfo->src;
    auto nextByte = [&]() -> unsigned {
        if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo)) JpegFail(reinterpret_cast<j_common_ptr>(cinfo), JERR_INPUT_EOF);
        --src->bytes_in_buffer;
        return *src->next_input_byte++;
    };
    // The length is stored high byte first and counts its own two bytes: 00 07 leaves 5 bytes of
    // text to skip.
    long length = static_cast<long>(nextByte() << 8);
    length += nextByte();
    length -= 2;
    while (length-- > 0) nextByte();
    return TRUE;
}

void PutU16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char* p, unsigned long v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void WriteOrFail(j_common_ptr cinfo, const void* data, size_t size, FILE* out) {
    if (std::fwrite(data, 1, size, out) != size) JpegFail(cinfo, JERR_FILE_WRITE);
}

// Writes the BMP: headers, palette, then the collected rows bottom first.
void WriteBmp(j_decompress_ptr cinfo, FILE* out, jvirt_sarray_ptr rows, JDIMENSION rowBytes, int eightBit) {
    j_common_ptr common = reinterpret_cast<j_common_ptr>(cinfo);
    const int paletteEntries = eightBit ? 256 : 0;
    // 54 bytes of headers at 24 bits; 54 + 1024 = 1078 with the palette of 256 four-byte entries.
    const unsigned long offBits = 14 + 40 + 4ul * paletteEntries;
    const unsigned long fileSize = offBits + static_cast<unsigned long>(rowBytes) * cinfo->output_height;
    unsigned char fileHeader[14] = {0};
    unsigned char info[40] = {0};
    fileHeader[0] = 'B';
    fileHeader[1] = 'M';
    PutU32(fileHeader + 2, fileSize);
    PutU32(fileHeader + 10, offBits);
    PutU32(info, 40);
    PutU32(info + 4, cinfo->output_width);
    PutU32(info + 8, cinfo->output_height);
    PutU16(info + 12, 1);
    PutU16(info + 14, eightBit ? 8 : 24);
    // Unit 2 is dots per centimetre and BMP wants pixels per metre, so 72 becomes 7200; with other
    // units both fields stay 0.
    if (cinfo->density_unit == 2) {
        PutU32(info + 24, static_cast<unsigned long>(cinfo->X_density) * 100);
        PutU32(info + 28, static_cast<unsigned long>(cinfo->Y_density) * 100);
    }
    PutU16(info + 32, static_cast<unsigned>(paletteEntries));
    WriteOrFail(common, fileHeader, sizeof fileHeader, out);
    WriteOrFail(common, info, sizeof info, out);
    if (eightBit) {
        unsigned char palette[256 * 4] = {0};
        if (cinfo->quantize_colors) {
            const int n = cinfo->actual_number_of_colors;
            // The palette has room for 256 entries, so this test must come before the copy.
            if (n > 256) JpegFail(common, JERR_QUANT_MANY_COLORS);
            for (int i = 0; i < n; ++i) {
                if (cinfo->out_color_components == 3) {
                    // The colour map holds red, green and blue in rows 0 to 2; a BMP entry is
                    // blue, green, red and a zero byte.
                    palette[4 * i + 0] = cinfo->colormap[2][i];
                    palette[4 * i + 1] = cinfo->colormap[1][i];
                    palette[4 * i + 2] = cinfo->colormap[0][i];
                } else {
                    palette[4 * i + 0] = palette[4 * i + 1] = palette[4 * i + 2] = cinfo->colormap[0][i];
                }
            }
        } else {
            for (int i = 0; i < 256; ++i) palette[4 * i + 0] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<unsigned char>(i);
        }
        WriteOrFail(common, palette, sizeof palette, out);
    }
    for (JDIMENSION y = cinfo->output_height; y > 0; --y) {
        JSAMPARRAY row = (*cinfo->mem->access_virt_sarray)(common, rows, y - 1, 1, FALSE);
        WriteOrFail(common, row[0], rowBytes, out);
    }
}

// The conversion itself; every library error jumps out of it.
int DecodeBody(jpeg_decompress_struct* cinfo, JpegErrorManager* jerr, FILE* in, FILE* out,
               const TJpegDecodeOptions* options) {
    j_common_ptr common = reinterpret_cast<j_common_ptr>(cinfo);
    jpeg_create_decompress(cinfo);
    jpeg_set_marker_processor(cinfo, JPEG_COM, SkipComment);
    ApplyDecodeOptions(cinfo, *options);
    jpeg_stdio_src(cinfo, in);
    jpeg_read_header(cinfo, TRUE);
    // jpeg_read_header sets the decoding parameters to the library's defaults, so the options must
    // be put in after it.
    ApplyDecodeOptions(cinfo, *options);
    // The collected rows and the library's work arrays are one picture's
    // memory; past its budget the library fails before taking it.
    cinfo->mem->max_memory_to_use = static_cast<long>(kPictureBudgetBytes);
    UseZeroPageJpegArrays(cinfo);

    // The sizes are needed now: the row array has to be requested before jpeg_start_decompress,
    // which allocates the requested arrays.
    jpeg_calc_output_dimensions(cinfo);
    // Four-component files come out as CMYK by default, which neither BMP form written here can
    // hold.
    if (cinfo->out_color_space != JCS_GRAYSCALE && cinfo->out_color_space != JCS_RGB) {
        JpegFail(common, JERR_CONVERSION_NOTIMPL);
    }
    const int eightBit = cinfo->quantize_colors || cinfo->out_color_space == JCS_GRAYSCALE;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 and then 16 bytes at 24 bits,
    // 5 and then 8 at 8 bits.
    JDIMENSION rowBytes = eightBit ? cinfo->output_width : cinfo->output_width * 3;
    while ((rowBytes & 3) != 0) ++rowBytes;
    jvirt_sarray_ptr rows =
        (*cinfo->mem->request_virt_sarray)(common, JPOOL_IMAGE, FALSE, rowBytes, cinfo->output_height, 1);
    // The result is decided by the first warning the library counts (a
    // file whose data ends early, corrupt data it skips): the conversion
    // stops there instead of making a picture no caller keeps, so a cut file
    // costs the time of its data, not of the picture its header claims.
    const auto warned = [&] { return jerr->pub.num_warnings != 0; };
    if (!warned()) jpeg_start_decompress(cinfo);
    JSAMPARRAY buffer =
        (*cinfo->mem->alloc_sarray)(common, JPOOL_IMAGE, cinfo->output_width * cinfo->output_components, 1);
    for (JDIMENSION y = 0; y < cinfo->output_height && !warned(); ++y) {
        jpeg_read_scanlines(cinfo, buffer, 1);
        JSAMPARRAY target = (*cinfo->mem->access_virt_sarray)(common, rows, y, 1, TRUE);
        JSAMPROW src = buffer[0];
        JSAMPROW dst = target[0];
        JDIMENSION x = 0;
        if (eightBit) {
            for (; x < cinfo->output_width; ++x) dst[x] = src[x];
        } else {
            for (; x < cinfo->output_width; ++x) {
                // The library gives red first, BMP wants blue first.
                dst[3 * x + 0] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x + 0];
            }
            // x counted pixels and now counts bytes, so the padding begins right after the last
            // pixel.
            x *= 3;
        }
        // The array was requested without clearing, so the padding bytes are set here.
        for (; x < rowBytes; ++x) dst[x] = 0;
    }
    // WriteBmp has not run yet, so nothing has been written to the output file on this path.
    if (warned()) {
        jpeg_abort_decompress(cinfo);
        jpeg_destroy_decompress(cinfo);
        return kJpegWarnings;
    }
    // The rows lie in the image pool, which jpeg_finish_decompress releases, so they are written
    // before it.
    WriteBmp(cinfo, out, rows, rowBytes, eightBit);
    jpeg_finish_decompress(cinfo);
    // Finishing reads on to the end of the image and can still add a warning.
    const bool clean = !warned();
    jpeg_destroy_decompress(cinfo);
    return clean ? kJpegClean : kJpegWarnings;
}

// Only the library objects live in this frame, so the jump back is safe.
int DecodeCore(FILE* in, FILE* out, const TJpegDecodeOptions* options, char* message) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager jerr;
    // Must be in place before jpeg_create_decompress, which can already report an error.
    cinfo.err = InstallJpegErrorManager(&jerr, message);
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return kJpegAborted;
    }
    return DecodeBody(&cinfo, &jerr, in, out, options);
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool DecodeJpegFile(const std::string& jpegName, const std::string& bmpName, const TJpegDecodeOptions& options) {
    if (bmpName.empty()) return false;
    // The input is opened first, so that a missing JPEG does not empty an existing BMP.
    FilePtr in(std::fopen(jpegName.c_str(), "rb"));
    if (!in) {
        ShowJpegMessage("Can't open Input File " + jpegName);
        return false;
    }
    FilePtr out(std::fopen(bmpName.c_str(), "wb"));
    if (!out) {
        ShowJpegMessage("Can't open Output File " + bmpName);
        return false;
    }
    char message[JMSG_LENGTH_MAX];
    const int result = DecodeCore(in.get(), out.get(), &options, message);
    if (message[0] != '\0') SetJpegLastMessage(message);
    // Closed by hand because the last buffered bytes may fail to be written only at this point;
    // release keeps the pointer from closing the file twice.
    const bool closed = std::fclose(out.release()) == 0;
    if (result == kJpegAborted) throw EJpegAbort();
    return result == kJpegClean && closed;
}

bool DecodeJpegFile(const std::string& jpegName, const std::string& bmpName) {
    return DecodeJpegFile(jpegName, bmpName, JpegDecodeOpts);
}

}  // namespace suite
