#pragma once
// What a build or save says of a sound file that ends before its headers
// say it does: how much sound it holds, of how much it promised, and that
// what it holds was used.
#include <string>

#include "platform/video/AviFile.h"

namespace suite {

// "NAME ended early: it holds 0.68 s of the 6.00 s of sound its header
// promises; the 0.68 s it holds were used." for the audio stream of a file
// read from, when the file ended before the stream's promised end (without a
// promise: "NAME ended early: the 0.68 s of sound it holds were used.").
// `done` says what became of the sound ("used", "saved"). Empty when the
// stream holds all its sound.
std::string SoundEndedEarlyText(const std::string& name, const PAVIFILE& file, const PAVISTREAM& audio,
                                const std::string& done);

}  // namespace suite
