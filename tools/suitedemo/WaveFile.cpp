/*
 * Synthesizes a tune as 16-bit samples in memory, and serializes samples behind a 44-byte header
 * into one buffer that reaches disk in a single write.
 */
#include "tools/suitedemo/WaveFile.h"

#include <cmath>
#include <numbers>

#include "platform/base/Stream.h"

namespace suite::demo {

namespace {

// Low byte first, as RIFF requires: 0x1234 is stored as 34 12. Bits above the low 16 are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

void WriteWaveFile(const std::string& fileName, const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);         // PCM
    Put16(out, 1);         // mono
    Put32(out, rate);
    Put32(out, rate * 2);  // bytes per second
    Put16(out, 2);         // block
    Put16(out, 16);        // bits
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
    TFileStream file(fileName, FileMode::Create);
    file.WriteBuffer(out.data(), out.size());
}

std::vector<std::int16_t> MakeTune(const std::vector<double>& frequencies, double noteSeconds, std::uint32_t rate) {
    std::vector<std::int16_t> samples;
    // Fractions are truncated: 0.25 s at 11025 Hz gives 2756 samples.
    const std::size_t perNote = static_cast<std::size_t>(noteSeconds * rate);
    for (double f : frequencies) {
        for (std::size_t i = 0; i < perNote; ++i) {
            // Time restarts with each note, so every note begins at zero amplitude.
            const double t = static_cast<double>(i) / rate;
            // A quick attack and a gentle fade keep the notes apart.
            const double envelope = std::min(1.0, t * 50) * std::exp(-3.0 * t / noteSeconds);
            const double v = std::sin(2 * std::numbers::pi * f * t) + 0.3 * std::sin(4 * std::numbers::pi * f * t);
            // The two sines sum to at most 1.3 and the envelope to 1, so peaks stay within 11700
            // and fit 16 bits.
            samples.push_back(static_cast<std::int16_t>(std::lround(9000 * envelope * v)));
        }
    }
    return samples;
}

}  // namespace suite::demo
