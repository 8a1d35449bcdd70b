#pragma once
// How far down a JPEG's coded data reaches, so that a decoder can fill the
// rows below it without decoding them: blocks no data reaches have no
// coefficients and come out as the plain grey 128 in every channel.
#include <cstdio>

#include <jpeglib.h>

namespace suite {

// Called after the library decoded one or more rows of coded blocks (iMCU
// rows) of the current scan and took bytes of the file doing so: raises
// *reach, in iMCU rows, to the rows those bytes may still fill.
void NoteJpegDataReach(j_decompress_ptr cinfo, JDIMENSION* reach);

// Whether the current scan's coded data has ended for good: the decoder
// stopped at a marker that no restart follows, so no later row of the scan
// gets data.
bool JpegScanDataEnded(j_decompress_ptr cinfo);

}  // namespace suite
