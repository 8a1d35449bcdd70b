// avitool recompress: the recompressor's three save roads without a window.
//
//   avitool recompress SOURCE.avi TARGET.avi [--compressor FOURCC] [--quality Q]
//                      [--sound FILE] [--uncompressed]
//     without --sound       road 1: re-saved with the compressor (default msvc)
//     --sound FILE          road 2: the sound replaced by FILE's first audio
//                           stream, then compressed
//     --uncompressed        road 3 (needs --sound): full frames, uncompressed,
//                           without asking for a compressor: the options the
//                           recompressor prepares choose none
// Prints the size report; exit status 0 when the new file was written, 1 when
// the save failed or a message was shown (a source or sound file that ended
// early), 2 for a usage error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "avi/recompressor/FileReason.h"
#include "avi/recompressor/Recompressor.h"
#include "avi/recompressor/SizeReport.h"
#include "platform/video/Compressor.h"
#include "platform/ui/ConsoleUiServices.h"
#include "platform/video/SaveOptions.h"
#include "tools/avitool/Options.h"

using namespace suite;

namespace {

int RecompressUsage() {
    std::fprintf(stderr,
                 "usage: avitool recompress SOURCE.avi TARGET.avi [--compressor FOURCC] [--quality Q]\n"
                 "                          [--sound FILE] [--uncompressed]\n"
                 "  --compressor FOURCC  %s; default MSVC\n"
                 "  --quality Q          0..10000 (default 10000)\n"
                 "  --sound FILE         the sound of a WAV or AVI file instead of the source's\n"
                 "  --uncompressed       (with --sound) full frames, uncompressed: each frame as the source's\n"
                 "                       decodes, with no compressor (so without --compressor and --quality)\n"
                 "exit status:\n"
                 "  0  saved\n"
                 "  1  not saved, or saved with a message shown (a source or sound file that ended early)\n"
                 "  2  bad arguments\n",
                 CompressorChoices().c_str());
    return 2;
}

// The recompressor's messages on standard error, as a program without
// windows shows them, counted.
class CountedMessages : public ConsoleUiServices {
public:
    MsgButton MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                         MsgButtons buttons) override {
        ++Shown;
        return ConsoleUiServices::MessageBox(text, caption, kind, buttons);
    }
    int Shown = 0;
};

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
    if (AsksForHelp(argc, argv) || argc < 4) return RecompressUsage();
    std::string source = argv[2], target = argv[3], sound;
    ScriptedCompressionChooser chooser;
    chooser.Handler = mmioStringToFOURCC("MSVC", 0);
    chooser.Quality = 10000;
    bool uncompressed = false, compressorNamed = false;
    const std::vector<TOptionRule> rules = {
        {"--compressor", "a compressor: " + CompressorChoices()},
        {"--quality", "a whole number from 0 to 10000"},
        {"--sound", "a WAV or AVI file"},
    };
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--uncompressed") {
            uncompressed = true;
            continue;
        }
        std::string value;
        const TOptionRule* rule = TakeOption("recompress", rules, argc, argv, i, value);
        if (!rule) return 2;
        const std::string& opt = rule->name;
        long long n = 0;
        bool good = true;
        if (opt != "--sound") compressorNamed = true;
        if (opt == "--compressor") {
            chooser.Handler = mmioStringToFOURCC(value, 0);
            good = NamesCompressor(value);
        } else if (opt == "--quality") {
            good = ParseNumber(value, 0, 10000, n);
            chooser.Quality = static_cast<std::uint32_t>(n);
        } else {
            good = !value.empty();
            sound = value;
        }
        if (!good) return ValueError("recompress", opt, value, rule->allowed);
    }
    if (uncompressed && sound.empty()) return OptionError("recompress", "--uncompressed needs --sound FILE");
    if (uncompressed && compressorNamed) {
        return OptionError("recompress", "--uncompressed writes the frames with no compressor: "
                                         "it takes no --compressor or --quality");
    }
    SaveRoad road = uncompressed ? SaveRoad::MergeFullFrames : sound.empty() ? SaveRoad::Compress : SaveRoad::MergeAndCompress;
    if (GetFileSize(source) < 0) {
        const std::string reason = ReadFailureReason(source);
        // In the recompressor's own words for a source it cannot open.
        std::fprintf(stderr, " Unable to Open %s%s\n", source.c_str(),
                     ReasonSuffix(reason.empty() ? "not a file" : reason).c_str());
        return 1;
    }
    CompressionChooser* previous = SetCompressionChooser(&chooser);
    CountedMessages messages;
    ScopedUi scope(messages);
    CommandLineHost host(sound, target);
    SaveRoadResult result = RunSaveRoad(road, source, host);
    SetCompressionChooser(previous);
    if (!result.saved) return 1;
    std::printf("%s\n", SizeReportText(source, result.target).c_str());
    return messages.Shown > 0 ? 1 : 0;
}
