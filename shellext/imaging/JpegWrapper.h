#pragma once
// Thin wrappers over libjpeg's compressor and decompressor. The library
// reports fatal errors by jumping back to the call that armed its error
// return; every such jump stays inside one of these plain functions (no
// object with a destructor lives in their frames) and comes out as false.
// The library prints nothing.
#include <cstddef>
#include <cstdint>

namespace suite {

class ImageDecoder;

// ---- Decompression over a decoder's input --------------------------------

struct JpegDecompressSession;

struct JpegHeaderFacts {
    int width = 0;
    int height = 0;
    int components = 0;
    bool multiScan = false;  // progressive or otherwise several scans
};

struct JpegOutputFacts {
    int width = 0;       // the library's scaled output size
    int height = 0;
    int components = 0;  // 1 grey, 3 B,G,R
    int recommendedRows = 1;
};

// Null when memory for the session cannot be had.
JpegDecompressSession* JpegCreateDecompress(ImageDecoder* source);
void JpegDestroyDecompress(JpegDecompressSession* session);

bool JpegReadHeader(JpegDecompressSession* session, JpegHeaderFacts* facts);
// Scales by 1/scaleDenom (1, 2, 4, 8) with the fast integer transform and
// plain upsampling, grey or B,G,R output; in buffered-image mode the first
// output pass shows scan 2. The library's own work memory (the whole-image
// coefficient arrays of a progressive file) is held to memoryLimit bytes.
bool JpegStartOutput(JpegDecompressSession* session, int scaleDenom, bool bufferedImage, std::size_t memoryLimit,
                     JpegOutputFacts* facts);
// Output rows the file's data may have reached; every row below is the
// plain grey of blocks without coefficients. In buffered-image mode the
// input is read ahead of the output (to scan 2 for the first output pass,
// to the end for the final one), so this holds when a pass starts; a
// one-scan file is read as its rows are, and this holds once its data has
// ended; other files count every row.
int JpegRowsWithData(JpegDecompressSession* session);
// Whether the data of a one-scan file has ended for good (the rows below
// JpegRowsWithData are then the library's plain grey).
bool JpegDataEnded(JpegDecompressSession* session);
// Whether the last failure was the memory limit (or no memory at all).
bool JpegRefusedForMemory(JpegDecompressSession* session);
// Reads up to maxRows rows of facts.width x components bytes; *got gets the
// count (0 when the image has no more rows).
bool JpegReadRows(JpegDecompressSession* session, std::uint8_t** rows, int maxRows, int* got);
// Buffered-image mode: whether the whole file has been read.
bool JpegInputComplete(JpegDecompressSession* session);
// Buffered-image mode: reads the rest of the input, ends the output pass and
// starts the final one.
bool JpegStartFinalPass(JpegDecompressSession* session);
// Last message the library raised (empty when none).
const char* JpegLastMessage(JpegDecompressSession* session);

// ---- Compression into a write procedure ----------------------------------

// Writes count bytes; false when they could not all be written.
using JpegWriteProc = bool (*)(void* context, const std::uint8_t* bytes, std::size_t count);

struct JpegCompressSession;

JpegCompressSession* JpegCreateCompress(JpegWriteProc write, void* context);
void JpegDestroyCompress(JpegCompressSession* session);
// Rows come as B,G,R bytes; three components, baseline tables forced.
bool JpegStartCompress(JpegCompressSession* session, int width, int height, int quality);
bool JpegWriteRow(JpegCompressSession* session, const std::uint8_t* bgr);
bool JpegFinishCompress(JpegCompressSession* session);

}  // namespace suite
