// avitool build: stills named in a list file become an AVI through the frame
// builder's build loop.
//
//   avitool build LIST OUTPUT.avi [options]
//     LIST                one image (BMP, Targa, JPEG) a line; a line may end in
//                         a tab and the frame's flips. Relative names are taken
//                         from the list file's folder.
//     --flips N           flips of every line that names none (default 1)
//     --fps N             frames per second (default 15)
//     --bits N            1, 4, 8, 16, 24 or 32 (default 24)
//     --size WxH          frame size (default: the first frame's)
//     --no-conform        frames keep their own size and depth
//     --palettes          write a palette change where a frame's palette differs
//     --effect NAME       negative, random, scale, maximum, adjust (with --colour),
//                         two-colours (with --colours, at 1 bit)
//     --colour RRGGBB     effect colour
//     --colours RRGGBB,RRGGBB   the two colours of two-colours
//     --compressor FOURCC compress with this compressor (msvc, mrle, MJPG, cvid, ...)
//     --quality Q         0..10000 (default 7500)
//     --keyframes on|off  every frame a key frame (default on)
//     --sound FILE        copy the first sound track of a WAV or AVI file
// Prints what the build said and a line with the result. Exit status: 0 when
// every image was written as asked, 1 when an AVI was made but an image or
// hold was not written as asked (or a message was shown), 2 when no AVI was
// made (the old target then stays as it was).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "avi/builder/FrameListFile.h"
#include "avi/builder/JpegOptions.h"
#include "avi/builder/ListLinesReport.h"
#include "avi/builder/Makeavi.h"
#include "platform/base/Errors.h"
#include "platform/base/EscapedText.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tools/avitool/ListLine.h"
#include "tools/avitool/Options.h"

using namespace suite;

namespace {

int BuildUsage() {
    std::fprintf(stderr,
                 "usage: avitool build LIST OUTPUT.avi [--flips N] [--fps N] [--bits N] [--size WxH] [--no-conform]\n"
                 "                     [--palettes] [--effect negative|random|scale|maximum|adjust|two-colours]\n"
                 "                     [--colour RRGGBB] [--colours RRGGBB,RRGGBB] [--compressor FOURCC]\n"
                 "                     [--quality Q] [--keyframes on|off] [--sound FILE]\n"
                 "  LIST: one image a line, optionally followed by a tab and its flips (at least 1)\n"
                 "  The AVI replaces OUTPUT.avi only once it is complete.\n"
                 "exit status:\n"
                 "  0  the AVI holds every image for its flips\n"
                 "  1  the AVI was made, but an image or hold was not written as asked, or a message was shown\n"
                 "     (a sound file that ended early)\n"
                 "  2  no AVI was made (bad arguments or list, or the build could not start or complete)\n");
    return 2;
}

// The options that take a value, and what each allows.
const std::vector<TOptionRule> kOptionRules = {
    {"--flips", "a whole number from 1 to 2147483647"},
    {"--fps", "a whole number from 1 to 1000"},
    {"--bits", "1, 4, 8, 16, 24 or 32"},
    {"--size", "WxH, each from 1 to 16384"},
    {"--effect", "negative, random, scale, maximum, adjust or two-colours"},
    {"--colour", "six hexadecimal digits RRGGBB"},
    {"--colours", "two colours RRGGBB,RRGGBB"},
    {"--compressor", "a FOURCC of 1 to 4 characters"},
    {"--quality", "a whole number from 0 to 10000"},
    {"--keyframes", "on or off"},
    {"--sound", "a WAV or AVI file"},
};

// A wrong option or value: what is wrong and what is allowed, exit status 2.
int OptionError(const std::string& text) { return suite::OptionError("build", text); }

bool ParseColour(const std::string& text, std::int32_t rgb[3]) {
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
    rgb[0] = static_cast<std::int32_t>((v >> 16) & 0xFF);
    rgb[1] = static_cast<std::int32_t>((v >> 8) & 0xFF);
    rgb[2] = static_cast<std::int32_t>(v & 0xFF);
    return true;
}

// Prints comments of the build as they come (missing files, write errors).
class TPrintedStatus : public TStatusControl {
public:
    explicit TPrintedStatus(const char* prefix) : prefix_(prefix) {}
    void SetCaption(const std::string& text) override {
        Caption = text;
        if (text != "Writing Images." && text != "Writing Audio.") std::fprintf(stderr, "%s%s\n", prefix_, text.c_str());
    }
    std::string Caption;

private:
    const char* prefix_;
};

// Reads the list file as the window's file lists are read; false (with the
// reason printed) for a list that cannot be read or a bad line.
bool ReadFrameList(const std::string& listFile, long long defaultFlips, std::vector<std::string>& names,
                   std::vector<std::size_t>& lineNumbers, TIntegerList& flips) {
    std::vector<std::string> lines;
    try {
        lines = ReadFrameListFile(listFile);
    } catch (const ESuiteError& e) {
        std::fprintf(stderr, "avitool: %s\n", e.what());
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(listFile).parent_path();
    // A file that is no text (a sound file, a picture) is said to be no frame
    // list, as the window's Open file list says it, rather than named by
    // whichever of its "lines" comes first.
    const auto namesAnImage = [&](const std::string& line) {
        std::string name;
        long long value = 0;
        return ParseListLine(line, folder, defaultFlips, name, value) == TListLine::Image && ImageFileExists(name);
    };
    const auto holdsNul = [](const std::string& line) { return line.find('\0') != std::string::npos; };
    if (std::any_of(lines.begin(), lines.end(), holdsNul) && std::none_of(lines.begin(), lines.end(), namesAnImage)) {
        std::fprintf(stderr, "avitool: %s\n", NoFrameListText(listFile).c_str());
        return false;
    }
    int number = 0;
    for (const std::string& line : lines) {
        ++number;
        std::string name;
        long long value = 0;
        const TListLine kind = ParseListLine(line, folder, defaultFlips, name, value);
        if (kind == TListLine::Blank) continue;
        if (kind == TListLine::BadFlips) {
            std::fprintf(stderr, "avitool: %s line %d: flips must be a whole number of at least 1\n",
                         EscapedFileName(listFile).c_str(), number);
            return false;
        }
        names.push_back(name);
        lineNumbers.push_back(static_cast<std::size_t>(number));
        flips.Add(static_cast<std::int32_t>(value));
    }
    return true;
}

}  // namespace

int AviToolBuild(int argc, char** argv) {
    if (AsksForHelp(argc, argv) || argc < 4) return BuildUsage();
    const std::string listFile = argv[2];
    const std::string target = argv[3];
    TAVIOptions options;
    options.FPS = 15;
    options.BitDepth = 24;
    options.Conform = true;
    options.KeyFrames = true;
    options.Quality = 7500;
    long long defaultFlips = 1;
    TBuildContext context;
    bool haveColour = false, haveColours = false;
    std::string effectName;
    std::int32_t colours[2][3] = {};

    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-conform") {
            options.Conform = false;
            continue;
        }
        if (arg == "--palettes") {
            options.WritePalettes = true;
            continue;
        }
        std::string value;
        const TOptionRule* rule = TakeOption("build", kOptionRules, argc, argv, i, value);
        if (rule == nullptr) return 2;
        long long n = 0;
        bool good = true;
        if (arg == "--flips") {
            good = ParseNumber(value, 1, 0x7FFFFFFF, n);
            defaultFlips = n;
        } else if (arg == "--fps") {
            good = ParseNumber(value, 1, 1000, n);
            options.FPS = static_cast<std::int32_t>(n);
        } else if (arg == "--bits") {
            good = ParseNumber(value, 1, 32, n) && (n == 1 || n == 4 || n == 8 || n == 16 || n == 24 || n == 32);
            options.BitDepth = static_cast<std::int8_t>(n);
        } else if (arg == "--size") {
            // Each side in digits only, as every number here is written.
            const std::size_t x = value.find('x');
            long long w = 0, h = 0;
            good = x != std::string::npos && ParseNumber(value.substr(0, x), 1, 16384, w) &&
                   ParseNumber(value.substr(x + 1), 1, 16384, h);
            options.Width = static_cast<std::int32_t>(w);
            options.Height = static_cast<std::int32_t>(h);
        } else if (arg == "--effect") {
            static const std::pair<const char*, std::uint8_t> effects[] = {
                {"two-colours", kEffectTwoColours}, {"negative", kEffectNegative},   {"random", kEffectRandom},
                {"scale", kEffectColourScale},      {"maximum", kEffectMaximumColour}, {"adjust", kEffectAdjustToColour}};
            good = false;
            effectName = value;
            for (const auto& [name, mode] : effects) {
                if (value == name) {
                    context.WorkDIB.EffectOn = true;
                    context.WorkDIB.EffectMode = mode;
                    good = true;
                }
            }
        } else if (arg == "--colour") {
            good = haveColour = ParseColour(value, colours[0]);
        } else if (arg == "--colours") {
            good = haveColours = value.size() == 13 && value[6] == ',' && ParseColour(value.substr(0, 6), colours[0]) &&
                                 ParseColour(value.substr(7), colours[1]);
        } else if (arg == "--compressor") {
            good = !value.empty() && value.size() <= 4;
            options.FixedCompressor = true;
            options.Compressor = value;
        } else if (arg == "--quality") {
            good = ParseNumber(value, 0, 10000, n);
            options.Quality = static_cast<std::int32_t>(n);
        } else if (arg == "--keyframes") {
            good = value == "on" || value == "off";
            options.KeyFrames = value == "on";
        } else if (arg == "--sound") {
            options.InsertAudio = true;
            options.AudioFile = value;
        }
        if (!good) return ValueError("build", arg, value, rule->allowed);
    }
    TDIBObject& dib = context.WorkDIB;
    if (dib.EffectOn) {
        if (dib.EffectMode == kEffectTwoColours) {
            if (!haveColours) return OptionError("--effect two-colours needs --colours RRGGBB,RRGGBB");
            for (int k = 0; k < 2; ++k) {
                dib.TwoColors[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(colours[k][2]),
                                                              static_cast<std::uint8_t>(colours[k][1]),
                                                              static_cast<std::uint8_t>(colours[k][0])};
            }
        } else if (dib.EffectMode & (kEffectColourScale | kEffectMaximumColour | kEffectAdjustToColour)) {
            if (!haveColour) return OptionError("--effect " + effectName + " needs --colour RRGGBB");
            for (int k = 0; k < 3; ++k) dib.EffectColor[k] = colours[0][k];
        }
    }

    std::vector<std::string> names;
    TIntegerList flips;
    LimitFlips(flips);
    if (!ReadFrameList(listFile, defaultFlips, names, context.ListLines, flips)) return 2;

    // The list file is one of the build's inputs: the AVI never replaces it.
    context.ListFile = listFile;
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TPrintedStatus comment("  "), palette("  ");
    TTextStatus fileName, number, decode, fileSize;
    TValueGauge gauge;
    TBuildStatus status{&fileName, &number, &decode, &comment, &fileSize, &palette, &gauge};
    InitAVIFile();
    bool aborted = false;
    try {
        BuildFromList(context, target, names, status, flips, options);
    } catch (const EJpegAbort&) {
        // The JPEG library's silent abort ends the build; the AVI written so
        // far is complete.
        aborted = true;
    }
    DoneAVIFile();
    for (const std::string& message : ui.Messages()) std::fprintf(stderr, "avitool: %s\n", message.c_str());
    if (aborted) {
        std::fprintf(stderr, "avitool: a JPEG library error ended the build%s%s; the images after it were not written\n",
                     JpegLastMessage().empty() ? "" : ": ", JpegLastMessage().c_str());
    }
    if (!context.AviMade) {
        std::fprintf(stderr, "avitool: no AVI was built\n");
        return 2;
    }
    std::printf("%s: %s, %s\n", target.c_str(), number.Caption.c_str(), fileSize.Caption.c_str());
    if (context.NotWritten > 0) {
        std::fprintf(stderr, "avitool: %lld image%s or hold%s not written as asked\n",
                     static_cast<long long>(context.NotWritten), context.NotWritten == 1 ? "" : "s",
                     context.NotWritten == 1 ? " was" : "s were");
    }
    if (context.NotWritten > 0 || aborted) return 1;
    return ui.Messages().empty() ? 0 : 1;
}
