// avitool recompress: the recompressor's three save roads without a window.
//
//   avitool recompress SOURCE.avi TARGET.avi [--compressor FOURCC] [--quality Q]
//                      [--sound FILE] [--uncompressed]
//     without --sound       road 1: re-saved with the compressor (default msvc)
//     --sound FILE          road 2: the sound replaced by FILE's first audio
//                           stream, then compressed
//     --uncompressed        road 3 (needs --sound): saved with the options the
//                           recompressor prepares, without asking for a
//                           compressor
// Prints the size report; exit status 0 when the new file was written, 1 when
// the save failed, 2 for a usage error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "avi/recompressor/FileReason.h"
#include "avi/recompressor/Recompressor.h"
#include "avi/recompressor/SizeReport.h"
#include "platform/video/Compressor.h"
#include "platform/video/SaveOptions.h"

using namespace suite;

namespace {

int RecompressUsage() {
    std::fprintf(stderr,
                 "usage: avitool recompress SOURCE.avi TARGET.avi [--compressor FOURCC] [--quality Q]\n"
                 "                          [--sound FILE] [--uncompressed]\n");
    return 2;
}

// Answers the road's dialogs from the command line and shows progress.
class CommandLineHost : public RecompressHost {
public:
    CommandLineHost(std::string sound, std::string target) : sound_(std::move(sound)), target_(std::move(target)) {}
    std::optional<std::string> ChooseSoundFile() override {
        if (sound_.empty()) return std::nullopt;
        return sound_;
    }
    std::optional<std::string> ChooseTarget(const std::string&) override {
        // A second question means the first answer was the source itself.
        if (asked_++) return std::nullopt;
        return target_;
    }
    void SetBusy(bool busy) override {
        // The progress line ends before any message after the save.
        if (!busy && last_ >= 0) std::fprintf(stderr, "\n");
    }
    bool SaveProgress(int percent) override {
        if (percent <= 100 && percent / 10 != last_ / 10) std::fprintf(stderr, "\r%3d%%", percent);
        if (percent <= 100) last_ = percent;
        return false;
    }

private:
    std::string sound_, target_;
    int asked_ = 0;
    int last_ = -1;
};

}  // namespace

int AviToolRecompress(int argc, char** argv) {
    if (argc < 4) return RecompressUsage();
    std::string source = argv[2], target = argv[3], sound;
    ScriptedCompressionChooser chooser;
    chooser.Handler = mmioStringToFOURCC("MSVC", 0);
    chooser.Quality = 10000;
    bool uncompressed = false;
    for (int i = 4; i < argc; ++i) {
        std::string opt = argv[i];
        bool hasValue = i + 1 < argc;
        if (opt == "--compressor" && hasValue) {
            chooser.Handler = mmioStringToFOURCC(argv[++i], 0);
            if (!FindCompressor(chooser.Handler)) return RecompressUsage();
        } else if (opt == "--quality" && hasValue) {
            char* end = nullptr;
            errno = 0;
            long q = std::strtol(argv[++i], &end, 10);
            if (errno || !end || *end || q < 0 || q > 10000) return RecompressUsage();
            chooser.Quality = static_cast<std::uint32_t>(q);
        } else if (opt == "--sound" && hasValue) {
            sound = argv[++i];
        } else if (opt == "--uncompressed") {
            uncompressed = true;
        } else {
            return RecompressUsage();
        }
    }
    if (uncompressed && sound.empty()) return RecompressUsage();
    SaveRoad road = uncompressed ? SaveRoad::MergeFullFrames : sound.empty() ? SaveRoad::Compress : SaveRoad::MergeAndCompress;
    if (GetFileSize(source) < 0) {
        const std::string reason = ReadFailureReason(source);
        std::fprintf(stderr, "avitool: %s: %s\n", source.c_str(), reason.empty() ? "not a file" : reason.c_str());
        return 1;
    }
    CompressionChooser* previous = SetCompressionChooser(&chooser);
    CommandLineHost host(sound, target);
    SaveRoadResult result = RunSaveRoad(road, source, host);
    SetCompressionChooser(previous);
    if (!result.saved) return 1;
    std::printf("%s\n", SizeReportText(source, result.target).c_str());
    return 0;
}
