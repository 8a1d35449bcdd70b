#pragma once
// A PCM WAVE file written by the demo: 16-bit mono samples.
#include <cstdint>
#include <string>
#include <vector>

namespace suite::demo {

// Writes the samples as a 16-bit mono PCM WAVE file; throws on file errors.
void WriteWaveFile(const std::string& fileName, const std::vector<std::int16_t>& samples, std::uint32_t rate);

// A short tune: one soft tone per note, each lasting noteSeconds.
std::vector<std::int16_t> MakeTune(const std::vector<double>& frequencies, double noteSeconds, std::uint32_t rate);

}  // namespace suite::demo
