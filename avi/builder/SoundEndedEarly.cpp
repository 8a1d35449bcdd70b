/*
 * Builds the sentence telling the user that a sound file stopped short, or returns an empty string
 * when there is nothing to tell. The file must be marked as cut short and the stream's length must
 * fall below what was promised; both amounts are turned into seconds for the text.
 */
#include "avi/builder/SoundEndedEarly.h"

#include <cstdio>
#include <memory>

#include "platform/base/EscapedText.h"

namespace suite {

namespace {

// Samples of a stream as seconds, to the hundredth.
std::string Seconds(std::int64_t samples, const AviStreamInfo& info) {
    // A sample lasts dwScale / dwRate seconds: 30000 samples at scale 1 and rate 44100 show as
    // "0.68 s". A zero rate gives 0 instead of a division by zero.
    const double seconds = info.dwRate == 0 ? 0.0
                                            : static_cast<double>(samples) * info.dwScale / info.dwRate;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

}  // namespace

std::string SoundEndedEarlyText(const std::string& name, const PAVIFILE& file, const PAVISTREAM& audio,
                                const std::string& done) {
    // A null stream, or one of another class, casts to null and yields the empty text below.
    const auto read = std::dynamic_pointer_cast<AviReadStream>(audio);
    if (!file || !read || !file->Media().cutShort) return {};
    const MediaStream& stream = read->Media();
    const std::string shown = EscapedFileName(name);
    const std::string held = Seconds(stream.length, stream.info);
    if (stream.promised <= 0)
        return shown + " ended early: the " + held + " of sound it holds were " + done + ".";
    // The end of the file fell after the sound: it is all there.
    if (stream.length >= stream.promised) return {};
    return shown + " ended early: it holds " + held + " of the " + Seconds(stream.promised, stream.info) +
           " of sound its header promises; the " + held + " it holds were " + done + ".";
}

}  // namespace suite
