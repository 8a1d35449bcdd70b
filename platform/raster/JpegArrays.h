#pragma once
// Whole-picture coefficient arrays for libjpeg that cost memory only where
// coefficients are written.
//
// A progressive file (or any buffered decode) keeps the coefficients of the
// whole picture. The library's own arrays are zeroed a row at a time when a
// row is first reached, and every scan reaches every row even when its data
// ended long before, so a small file claiming a huge picture touches all of
// them. These arrays are fresh zero pages from calloc instead: rows that no
// data reaches stay untouched and read back as zero.
//
// The arrays count against the library's memory limit (max_memory_to_use,
// 0 for none), together with its other work arrays; past the limit the
// library fails as when it has no backing store (JERR_NO_BACKING_STORE),
// before any of the memory is taken.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace suite {

// Call after jpeg_create_decompress and before jpeg_start_decompress (or
// jpeg_read_coefficients). Takes the object's client_data.
void UseZeroPageJpegArrays(j_decompress_ptr cinfo);

}  // namespace suite
