#pragma once
// The compression choice of a save: in the programs a dialog that lists the
// compressors for each stream (shown by the user interface layer), in tests
// and tools a choice given in advance. AVISaveOptions asks the chooser in
// use and returns 1 when the user confirmed, 0 when he cancelled.
#include <cstdint>
#include <vector>

#include "platform/video/AviFile.h"

namespace suite {

constexpr std::uint32_t ICMF_CHOOSE_KEYFRAME = 0x0001;
constexpr std::uint32_t ICMF_CHOOSE_DATARATE = 0x0002;
constexpr std::uint32_t ICMF_CHOOSE_PREVIEW = 0x0004;

class CompressionChooser {
public:
    virtual ~CompressionChooser() = default;
    // options[i] belongs to streams[i] and holds what the caller prepared;
    // the chooser changes it. False when the user cancelled.
    virtual bool Choose(std::uintptr_t owner, std::uint32_t flags, const std::vector<PAVISTREAM>& streams,
                        const std::vector<AviCompressOptions*>& options) = 0;
};

// Confirms the prepared options as they stand (used when no dialog is set).
class KeepOptionsChooser : public CompressionChooser {
public:
    // Confirms each video stream's options as they are, which makes them
    // valid (as a dialog's OK does).
    bool Choose(std::uintptr_t, std::uint32_t, const std::vector<PAVISTREAM>& streams,
                const std::vector<AviCompressOptions*>& options) override;
};

// A choice given in advance: the video streams get this compressor, quality
// and key-frame rate; or the user cancels. Records how often it was asked.
class ScriptedCompressionChooser : public CompressionChooser {
public:
    bool Choose(std::uintptr_t owner, std::uint32_t flags, const std::vector<PAVISTREAM>& streams,
                const std::vector<AviCompressOptions*>& options) override;
    FourCC Handler = 0;
    std::uint32_t Quality = 7500;
    std::uint32_t KeyFrameEvery = 0;
    bool Cancel = false;
    int Calls = 0;
    std::size_t LastStreamCount = 0;
};

// The chooser AVISaveOptions asks; the program sets its dialog here. The
// caller keeps ownership; nullptr restores the default.
CompressionChooser& CurrentCompressionChooser();
CompressionChooser* SetCompressionChooser(CompressionChooser* chooser);

std::int32_t AVISaveOptions(std::uintptr_t owner, std::uint32_t flags, int count, const PAVISTREAM* streams,
                            AviCompressOptions* const* options);

}  // namespace suite
