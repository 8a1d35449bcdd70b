/*
 * Keeps the JPEG options and the library's last message for the whole program, and passes messages
 * on to the user interface.
 */
#include "avi/builder/JpegOptions.h"

#include "platform/ui/UiServices.h"

namespace suite {

TJpegDecodeOptions JpegDecodeOpts;
TJpegEncodeOptions JpegEncodeOpts;

TJpegDecodeOptions FullColourDecodeOptions(const TJpegDecodeOptions& options) {
    TJpegDecodeOptions full = options;
    full.Quantize = false;
    return full;
}

namespace {
std::string& LastMessage() {
    // Built on first use, so no other static object can need it too early.
    static std::string text;
    return text;
}
}  // namespace

const std::string& JpegLastMessage() { return LastMessage(); }
void SetJpegLastMessage(const std::string& text) { LastMessage() = text; }

void ShowJpegMessage(const std::string& text) { Ui().ShowMessage(text); }

}  // namespace suite
