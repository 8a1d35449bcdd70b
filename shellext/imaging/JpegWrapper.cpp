/*
 * Wraps libjpeg in functions with plain results, reading through an ImageDecoder and writing
 * through a callback. The library must not return from a fatal error, so the functions that drive
 * it set a setjmp target first and the error handler jumps there. Decoding goes from create
 * through header and start to the row reads, with JpegStartFinalPass between the two passes of a
 * buffered image; compression goes create, start, rows, finish, destroy. The decompression session
 * also records how far down the coded data reached.
 */
#include "shellext/imaging/JpegWrapper.h"

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/raster/JpegArrays.h"
#include "platform/raster/JpegDataReach.h"
#include "shellext/imaging/ImageDecoder.h"

namespace suite {

namespace {

constexpr std::size_t kIoBufferSize = 4096;

struct JumpingErrorManager {
    // Must stay the first member: the library holds a pointer to it, which the handlers cast back
    // to the whole structure.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char lastMessage[JMSG_LENGTH_MAX];
};

// Formats the message first, so that it outlives the jump. The function that last called setjmp
// must still be active, which is why the functions below set the target anew instead of relying on
// an earlier one.
void ErrorExitByJump(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JumpingErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->lastMessage);
    std::longjmp(err->jump, 1);
}

// Stores warnings instead of printing them to stderr, the library's default. Decoding carries on
// after a warning; the newest message replaces the one before.
void KeepMessageQuiet(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JumpingErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->lastMessage);
}

void InitErrorManager(JumpingErrorManager* err) {
    // Fills in all the default handlers, so the two replacements have to follow it.
    jpeg_std_error(&err->pub);
    err->pub.error_exit = ErrorExitByJump;
    err->pub.output_message = KeepMessageQuiet;
    err->lastMessage[0] = '\0';
}

// ---- source over a decoder ----

struct DecoderSourceManager {
    // First member for the same reason as in the error manager: cinfo->src is cast back to this
    // structure.
    jpeg_source_mgr pub;
    ImageDecoder* decoder;
    JOCTET* buffer;
    boolean startOfFile;
    std::int64_t delivered;  // bytes handed to the library, the end markers put in too
    std::int64_t fileBytes;  // of those, the bytes that came from the file
};

// Bytes of the file the library has taken so far.
std::int64_t BytesTaken(const DecoderSourceManager* src) {
    // The cap keeps the made-up end marker from counting as file data. For a 5000-byte file,
    // delivered ends at 5002; with the two marker bytes unread the result is 5000, and once they
    // are taken it is still 5000.
    return std::min(src->fileBytes, src->delivered - static_cast<std::int64_t>(src->pub.bytes_in_buffer));
}

void InitSource(j_decompress_ptr cinfo) {
    reinterpret_cast<DecoderSourceManager*>(cinfo->src)->startOfFile = TRUE;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<DecoderSourceManager*>(cinfo->src);
    std::int32_t got = 0;
    DecoderRead(src->decoder, src->buffer, static_cast<std::int32_t>(kIoBufferSize), &got);
    if (got <= 0) {
        // An input with no bytes at all is a fatal error, and ERREXIT does not return. An end met
        // later is only a warning.
        if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        DecoderNoteSourceEndedEarly(src->decoder);
        // An end-of-image marker is supplied in place of the missing data, so the library finishes
        // with what it has instead of failing. Further calls supply it again.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
    } else {
        src->fileBytes += got;
    }
    src->delivered += got;
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<std::size_t>(got);
    src->startOfFile = FALSE;
    // TRUE each time: this source has bytes to offer even at the end, so the library is never told
    // to suspend.
    return TRUE;
}

// Skips may reach past the buffer. With 1000 bytes held and 5000 to skip, 4000 remain after the
// first round; a full refill of 4096 then leaves 96 unread. Past the end of the file each refill
// brings two marker bytes, so the loop still ends.
void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    auto* src = reinterpret_cast<DecoderSourceManager*>(cinfo->src);
    while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
        count -= static_cast<long>(src->pub.bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

// Nothing to release: the buffer lies in the library's permanent pool and goes with the
// decompressor.
void TermSource(j_decompress_ptr) {}

void SetJpegStreamSource(j_decompress_ptr cinfo, ImageDecoder* decoder) {
    if (cinfo->src == nullptr) {
        // Permanent-pool memory lives until jpeg_destroy_decompress, so the manager is allocated
        // only once per session.
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(DecoderSourceManager)));
        auto* src = reinterpret_cast<DecoderSourceManager*>(cinfo->src);
        src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                                       JPOOL_PERMANENT, kIoBufferSize));
    }
    auto* src = reinterpret_cast<DecoderSourceManager*>(cinfo->src);
    src->decoder = decoder;
    src->startOfFile = TRUE;
    src->delivered = src->fileBytes = 0;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInputBuffer;
    src->pub.skip_input_data = SkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    // An empty buffer makes the library call FillInputBuffer for its first byte.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
}

}  // namespace

// Lives on the heap at a fixed address, because cinfo keeps a pointer to err inside the same
// structure. calloc zeroes it, so created starts out false.
struct JpegDecompressSession {
    jpeg_decompress_struct cinfo;
    JumpingErrorManager err;
    ImageDecoder* decoder;
    bool created;
    bool started;
    bool buffered;
    JDIMENSION dataRows;  // rows of coded blocks (iMCU rows) the data may have reached
};

namespace {

// Buffered-image mode: reads the input up to the start of scan
// throughScan + 1 or to its end, noting how far down its data reached. A
// scan whose data ended early still passes over every row; those rows take
// no bytes.
void AbsorbInput(JpegDecompressSession* s, int throughScan) {
    j_decompress_ptr cinfo = &s->cinfo;
    const auto* src = reinterpret_cast<const DecoderSourceManager*>(cinfo->src);
    while (!jpeg_input_complete(cinfo)) {
        // Comparing the count around each step shows whether a finished row really took file
        // bytes; only then is the reach noted.
        const std::int64_t before = BytesTaken(src);
        const int got = jpeg_consume_input(cinfo);
        if (got == JPEG_SUSPENDED || got == JPEG_REACHED_EOI) break;
        // With throughScan 2 the loop stops at the header of scan 3, with scans 1 and 2 absorbed.
        if (got == JPEG_REACHED_SOS && cinfo->input_scan_number > throughScan) break;
        if ((got == JPEG_ROW_COMPLETED || got == JPEG_SCAN_COMPLETED) && BytesTaken(src) > before)
            NoteJpegDataReach(cinfo, &s->dataRows);
    }
}

}  // namespace

JpegDecompressSession* JpegCreateDecompress(ImageDecoder* source) {
    // volatile: the pointer is read again after the library's long jump.
    JpegDecompressSession* volatile s =
        static_cast<JpegDecompressSession*>(std::calloc(1, sizeof(JpegDecompressSession)));
    if (s == nullptr) return nullptr;
    s->decoder = source;
    // The error manager and the jump target must be in place before jpeg_create_decompress, which
    // can itself raise an error. In that case created is still false and the cleanup only frees
    // the session.
    InitErrorManager(&s->err);
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump)) {
        JpegDestroyDecompress(s);
        return nullptr;
    }
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    SetJpegStreamSource(&s->cinfo, source);
    return s;
}

// Accepts null and a session whose creation failed halfway; created tells whether the library has
// anything to destroy.
void JpegDestroyDecompress(JpegDecompressSession* session) {
    if (session == nullptr) return;
    if (session->created) {
        // Destruction only frees memory; it raises no error of its own.
        if (setjmp(session->err.jump) == 0) jpeg_destroy_decompress(&session->cinfo);
        session->created = false;
    }
    std::free(session);
}

bool JpegReadHeader(JpegDecompressSession* s, JpegHeaderFacts* facts) {
    // A fatal error in the calls below comes back here and turns into false.
    if (setjmp(s->err.jump)) return false;
    if (jpeg_read_header(&s->cinfo, TRUE) != JPEG_HEADER_OK) return false;
    facts->width = static_cast<int>(s->cinfo.image_width);
    facts->height = static_cast<int>(s->cinfo.image_height);
    facts->components = s->cinfo.num_components;
    // True for progressive files and also for baseline ones that store their components in
    // separate scans.
    facts->multiScan = jpeg_has_multiple_scans(&s->cinfo) != 0;
    return true;
}

bool JpegStartOutput(JpegDecompressSession* s, int scaleDenom, bool bufferedImage, std::size_t memoryLimit,
                     JpegOutputFacts* facts) {
    if (setjmp(s->err.jump)) return false;
    j_decompress_ptr cinfo = &s->cinfo;
    // Past the limit the library asks for backing store, which it has not,
    // and fails before it takes the memory.
    cinfo->mem->max_memory_to_use = static_cast<long>(std::max<std::size_t>(memoryLimit, 1));
    UseZeroPageJpegArrays(cinfo);
    // The parameters from here on must be set after the header is read, which resets them to
    // defaults, and before jpeg_start_decompress, which acts on them. JCS_EXT_BGR delivers blue
    // first, the byte order of a 24-bit DIB.
    cinfo->out_color_space = cinfo->num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned>(scaleDenom);
    // The fast integer transform and plain upsampling trade some accuracy for speed.
    cinfo->dct_method = JDCT_IFAST;
    cinfo->do_fancy_upsampling = FALSE;
    cinfo->quantize_colors = FALSE;
    cinfo->buffered_image = bufferedImage ? TRUE : FALSE;
    if (!jpeg_start_decompress(cinfo)) return false;
    s->started = true;
    s->buffered = bufferedImage;
    // A one-scan file is read as its rows are; the other files wholly.
    s->dataRows = bufferedImage || !jpeg_has_multiple_scans(cinfo) ? 0 : cinfo->total_iMCU_rows;
    // Buffered mode needs coefficients before it can show anything, so the first two scans are
    // read before output starts.
    if (bufferedImage) {
        AbsorbInput(s, 2);
        // A first approximation that the final pass replaces is shown
        // without block smoothing, which would cost it more than the final
        // pass's own decoding; when the input has ended it is the final
        // picture, smoothed as the library does.
        cinfo->do_block_smoothing = jpeg_input_complete(cinfo) ? TRUE : FALSE;
        // If the input ended before a second scan, the library lowers the number to the last scan
        // it has.
        if (!jpeg_start_output(cinfo, 2)) return false;
    }
    // These sizes already include the scaling: 1000 x 800 at 1/2 reads 500 x 400.
    facts->width = static_cast<int>(cinfo->output_width);
    facts->height = static_cast<int>(cinfo->output_height);
    facts->components = cinfo->output_components;
    facts->recommendedRows = cinfo->rec_outbuf_height;
    return true;
}

bool JpegReadRows(JpegDecompressSession* s, std::uint8_t** rows, int maxRows, int* got) {
    *got = 0;
    if (setjmp(s->err.jump)) return false;
    // Asking past the last row is no error here; it returns true with *got at 0, and the caller
    // has to notice that.
    if (s->cinfo.output_scanline >= s->cinfo.output_height) return true;
    const auto* src = reinterpret_cast<const DecoderSourceManager*>(s->cinfo.src);
    const std::int64_t before = BytesTaken(src);
    *got = static_cast<int>(jpeg_read_scanlines(&s->cinfo, rows, static_cast<JDIMENSION>(maxRows)));
    // In buffered mode the reach was noted while AbsorbInput read ahead, and output takes nothing
    // new from the file.
    if (!s->buffered && BytesTaken(src) > before) NoteJpegDataReach(&s->cinfo, &s->dataRows);
    return true;
}

bool JpegDataEnded(JpegDecompressSession* s) {
    // Files of several scans answer false: their reach is settled before rows are read.
    return !jpeg_has_multiple_scans(&s->cinfo) && JpegScanDataEnded(&s->cinfo);
}

bool JpegRefusedForMemory(JpegDecompressSession* s) {
    // msg_code holds the latest message of any kind, so ask directly after the failed call.
    const int code = s->err.pub.msg_code;
    return code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY;
}

bool JpegInputComplete(JpegDecompressSession* s) {
    return jpeg_input_complete(&s->cinfo) != 0;
}

int JpegRowsWithData(JpegDecompressSession* s) {
    const j_decompress_ptr cinfo = &s->cinfo;
    // A block row's height is the vertical sampling factor times the scaled block size. With
    // factor 2, ten block rows are 10 x 2 x 8 = 160 lines at full size and 80 at 1/2. The last one
    // may reach below the picture, hence the cap.
    const std::uint64_t rows = std::uint64_t{s->dataRows} * static_cast<unsigned>(cinfo->max_v_samp_factor * cinfo->min_DCT_scaled_size);
    return static_cast<int>(std::min<std::uint64_t>(rows, cinfo->output_height));
}

// Call only after every row of the first pass has been read. The rest of the input is absorbed
// first, and the library requires the old output pass to be finished before a new one starts.
bool JpegStartFinalPass(JpegDecompressSession* s) {
    if (setjmp(s->err.jump)) return false;
    AbsorbInput(s, INT32_MAX);
    if (!jpeg_finish_output(&s->cinfo)) return false;
    // The final pass shows the complete coefficients; smoothing is only for
    // approximations from incomplete ones.
    s->cinfo.do_block_smoothing = FALSE;
    // The input has ended by now, so 100 is lowered to the last scan when the file has fewer.
    return jpeg_start_output(&s->cinfo, 100) != 0;
}

const char* JpegLastMessage(JpegDecompressSession* s) {
    // Points into the session: a later message overwrites the text, and destroying the session
    // ends it.
    return s->err.lastMessage;
}

// ---- compression ----

namespace {

struct WriterDestinationManager {
    // Kept first, as in the source manager, for the casts from cinfo->dest.
    jpeg_destination_mgr pub;
    JpegWriteProc write;
    void* context;
    JOCTET* buffer;
};

// Called by jpeg_start_compress. The buffer comes from the image pool, which is released when the
// image ends, so it is allocated for each image.
void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<WriterDestinationManager*>(cinfo->dest);
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kIoBufferSize));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kIoBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<WriterDestinationManager*>(cinfo->dest);
    // The whole buffer is written whatever free_in_buffer says, because the library calls this
    // only when the buffer is full. A failed callback becomes a library error and so a false
    // result of the running function.
    if (!dest->write(dest->context, dest->buffer, kIoBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kIoBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<WriterDestinationManager*>(cinfo->dest);
    // Writes only the filled part of the last buffer: with 3000 bytes free, 4096 - 3000 = 1096 go
    // out.
    const std::size_t held = kIoBufferSize - dest->pub.free_in_buffer;
    if (held > 0 && !dest->write(dest->context, dest->buffer, held)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// The callback and its context are kept as pointers and must stay valid until compression has
// finished.
void SetJpegWriterDestination(j_compress_ptr cinfo, JpegWriteProc write, void* context) {
    if (cinfo->dest == nullptr) {
        cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(WriterDestinationManager)));
    }
    auto* dest = reinterpret_cast<WriterDestinationManager*>(cinfo->dest);
    dest->pub.init_destination = InitDestination;
    dest->pub.empty_output_buffer = EmptyOutputBuffer;
    dest->pub.term_destination = TermDestination;
    dest->write = write;
    dest->context = context;
    dest->buffer = nullptr;
}

}  // namespace

struct JpegCompressSession {
    jpeg_compress_struct cinfo;
    JumpingErrorManager err;
    bool created;
};

JpegCompressSession* JpegCreateCompress(JpegWriteProc write, void* context) {
    // volatile: the pointer is read again after the library's long jump.
    JpegCompressSession* volatile s =
        static_cast<JpegCompressSession*>(std::calloc(1, sizeof(JpegCompressSession)));
    if (s == nullptr) return nullptr;
    InitErrorManager(&s->err);
    // Set before jpeg_create_compress, which keeps this pointer while it clears the rest of cinfo.
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump)) {
        JpegDestroyCompress(s);
        return nullptr;
    }
    jpeg_create_compress(&s->cinfo);
    s->created = true;
    SetJpegWriterDestination(&s->cinfo, write, context);
    return s;
}

// Destroying a session before JpegFinishCompress drops the bytes still in the buffer, as only
// finishing calls TermDestination.
void JpegDestroyCompress(JpegCompressSession* session) {
    if (session == nullptr) return;
    if (session->created) {
        if (setjmp(session->err.jump) == 0) jpeg_destroy_compress(&session->cinfo);
        session->created = false;
    }
    std::free(session);
}

bool JpegStartCompress(JpegCompressSession* s, int width, int height, int quality) {
    if (setjmp(s->err.jump)) return false;
    j_compress_ptr cinfo = &s->cinfo;
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_EXT_BGR;
    // The defaults depend on the input colour space, so that is set first; the quality follows
    // because the defaults would overwrite it.
    jpeg_set_defaults(cinfo);
    // TRUE keeps the quantisation values within the 8 bits that baseline files allow.
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    return true;
}

// The row must hold width x 3 bytes, blue first. The library's row type is not const, but
// compression only reads from it.
bool JpegWriteRow(JpegCompressSession* s, const std::uint8_t* bgr) {
    if (setjmp(s->err.jump)) return false;
    JSAMPROW row = const_cast<JSAMPROW>(bgr);
    return jpeg_write_scanlines(&s->cinfo, &row, 1) == 1;
}

// Needs all the rows announced in JpegStartCompress, as the library raises an error when some are
// missing. The last bytes are written here, so a full disk may show up only now.
bool JpegFinishCompress(JpegCompressSession* s) {
    if (setjmp(s->err.jump)) return false;
    jpeg_finish_compress(&s->cinfo);
    return true;
}

}  // namespace suite
