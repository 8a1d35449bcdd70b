/*
 * Turns a fatal error of the JPEG library into a jump back to the setjmp of the conversion, after
 * the message text has been copied out.
 */
#include "avi/builder/JpegError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace suite {

void JpegOutputMessage(j_common_ptr cinfo) {
    // The cast holds because pub is the first member of JpegErrorManager.
    JpegErrorManager* m = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    if (m->message != nullptr) {
        std::snprintf(m->message, JMSG_LENGTH_MAX, "%s", text);
    }
}

void JpegErrorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    JpegErrorManager* m = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(m->jump, 1);
}

void JpegFail(j_common_ptr cinfo, int code) {
    cinfo->err->msg_code = code;
    (*cinfo->err->error_exit)(cinfo);
    std::abort();  // error_exit does not return
}

jpeg_error_mgr* InstallJpegErrorManager(JpegErrorManager* manager, char* message) {
    jpeg_error_mgr* e = jpeg_std_error(&manager->pub);
    e->error_exit = JpegErrorExit;
    e->output_message = JpegOutputMessage;
    manager->message = message;
    // An empty text tells the caller afterwards that the library said nothing.
    if (message != nullptr) message[0] = '\0';
    return e;
}

}  // namespace suite
