/*
 * Passes a request for compression options to the chooser in use and turns its answer into 1 or 0.
 * AVISaveOptions copies the caller's two arrays into vectors, but their elements are pointers, so
 * a chooser writes straight into the caller's option structures. While g_chooser is null, a
 * built-in chooser that keeps the prepared options answers.
 */
#include "platform/video/SaveOptions.h"

namespace suite {

namespace {
KeepOptionsChooser& DefaultChooser() {
    static KeepOptionsChooser chooser;
    return chooser;
}
CompressionChooser* g_chooser = nullptr;
}  // namespace

bool ScriptedCompressionChooser::Choose(std::uintptr_t, std::uint32_t, const std::vector<PAVISTREAM>& streams,
                                        const std::vector<AviCompressOptions*>& options) {
    // Counted before the Cancel test, so a cancelled call is recorded too.
    ++Calls;
    LastStreamCount = streams.size();
    if (Cancel) return false;
    for (std::size_t i = 0; i < streams.size() && i < options.size(); ++i) {
        AviStreamInfo info;
        if (!options[i] || AVIStreamInfo(streams[i], info) != AVIERR_OK || info.fccType != streamtypeVIDEO) continue;
        options[i]->fccType = streamtypeVIDEO;
        options[i]->fccHandler = Handler;
        options[i]->dwQuality = Quality;
        options[i]->dwKeyFrameEvery = KeyFrameEvery;
        // Flags are only added: a KeyFrameEvery of 0 leaves a key-frame flag the caller had
        // already set.
        options[i]->dwFlags |= AVICOMPRESSF_VALID | (KeyFrameEvery ? AVICOMPRESSF_KEYFRAMES : 0u);
    }
    return true;
}

bool KeepOptionsChooser::Choose(std::uintptr_t, std::uint32_t, const std::vector<PAVISTREAM>& streams,
                                const std::vector<AviCompressOptions*>& options) {
    for (std::size_t i = 0; i < streams.size() && i < options.size(); ++i) {
        AviStreamInfo info;
        if (options[i] && AVIStreamInfo(streams[i], info) == AVIERR_OK && info.fccType == streamtypeVIDEO) {
            options[i]->dwFlags |= AVICOMPRESSF_VALID;
        }
    }
    return true;
}

CompressionChooser& CurrentCompressionChooser() { return g_chooser ? *g_chooser : DefaultChooser(); }

// Returns the chooser set before, null if the default was in use, so it can be put back. Only the
// pointer is kept: the chooser must live until it is replaced.
CompressionChooser* SetCompressionChooser(CompressionChooser* chooser) {
    CompressionChooser* previous = g_chooser;
    g_chooser = chooser;
    return previous;
}

std::int32_t AVISaveOptions(std::uintptr_t owner, std::uint32_t flags, int count, const PAVISTREAM* streams,
                            AviCompressOptions* const* options) {
    if (count <= 0 || !streams || !options) return 0;
    std::vector<PAVISTREAM> s(streams, streams + count);
    std::vector<AviCompressOptions*> o(options, options + count);
    return CurrentCompressionChooser().Choose(owner, flags, s, o) ? 1 : 0;
}

}  // namespace suite
