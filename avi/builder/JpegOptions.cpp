#include "avi/builder/JpegOptions.h"

#include <utility>

namespace suite {

TJpegDecodeOptions JpegDecodeOpts;
TJpegEncodeOptions JpegEncodeOpts;

namespace {
std::string& LastMessage() {
    static std::string text;
    return text;
}
std::string& LastConversionMessage() {
    static std::string text;
    return text;
}
JpegMessageHandler& Handler() {
    static JpegMessageHandler handler;
    return handler;
}
}  // namespace

const std::string& JpegLastMessage() { return LastMessage(); }
void SetJpegLastMessage(const std::string& text) { LastMessage() = text; }

void SetJpegMessageHandler(JpegMessageHandler handler) { Handler() = std::move(handler); }

void ShowJpegMessage(const std::string& text) {
    LastConversionMessage() = text;
    if (Handler()) Handler()(text);
}

const std::string& LastJpegConversionMessage() { return LastConversionMessage(); }

}  // namespace suite
