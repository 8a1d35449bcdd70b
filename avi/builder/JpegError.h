#pragma once
// The error manager both JPEG conversions give the library: the standard one
// with its exit routine replaced by a jump back to the conversion and its
// output routine by one that keeps the text. Used only from the C-style
// conversion cores, where no object with a destructor lives across the jump.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace suite {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char* message;  // JMSG_LENGTH_MAX bytes, owned by the caller
};

// Fills the manager; message receives the library's last text.
jpeg_error_mgr* InstallJpegErrorManager(JpegErrorManager* manager, char* message);
void JpegOutputMessage(j_common_ptr cinfo);
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo);
// Raises a library error with one of the library's message codes.
[[noreturn]] void JpegFail(j_common_ptr cinfo, int code);

// What a conversion core returns.
enum JpegCoreResult { kJpegAborted = -1, kJpegWarnings = 0, kJpegClean = 1 };

}  // namespace suite
