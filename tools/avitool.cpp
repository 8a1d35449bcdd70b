// avitool: looks into AVI and WAV files and re-saves them with our AVI layer.
//   avitool info FILE
//   avitool extract FILE FOLDER [FIRST [COUNT]]     frames as FOLDER/f0001.bmp ...
//   avitool save SOURCE TARGET [-c FOURCC] [-q QUALITY] [-k KEYFRAMES] [-s SOUNDFILE]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "avi/builder/Aviunit.h"
#include "avi/builder/Dibutil.h"
#include "avi/builder/SoundEndedEarly.h"
#include "avi/builder/WriteTarget.h"
#include "avi/recompressor/Recompressor.h"
#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"
#include "platform/base/FileReason.h"
#include "platform/video/AviSave.h"
#include "platform/video/DibFormat.h"
#include "platform/video/GetFrame.h"
#include "tools/avitool/Options.h"

using namespace suite;

namespace {

// Returns 2, the exit status for bad arguments. The compressor names are fetched at run time, so
// the list follows what the AVI layer offers.
int Usage() {
    std::fprintf(stderr,
                 "usage: avitool info FILE\n"
                 "       avitool extract FILE FOLDER [FIRST [COUNT]]\n"
                 "       avitool save SOURCE TARGET [-c FOURCC] [-q QUALITY] [-k KEYFRAMES] [-s SOUNDFILE]\n"
                 "       avitool build LIST TARGET [options]   (avitool build -h lists them)\n"
                 "       avitool recompress SOURCE TARGET [--compressor FOURCC] [--quality Q] [--sound FILE] [--uncompressed]\n"
                 "compressors:");
    for (const auto& c : AvailableCompressors()) std::fprintf(stderr, " \"%s\"", FourCCText(c.code).c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

int Fail(const std::string& what, HRESULT hr) {
    std::fprintf(stderr, "avitool: %s: %s\n", what.c_str(), AVIWriteErrorText(hr).c_str());
    return 1;
}

// A file that could not be opened for reading: the layer's words, then the
// system's reason or that the file ends inside its headers.
int FailOpen(const std::string& name, HRESULT hr) {
    // Callers come here straight after the failed open, because the reason is fetched from
    // LastAviOpenFailure and not passed in.
    std::fprintf(stderr, "avitool: %s: %s%s\n", name.c_str(), AVIErrorText(hr).c_str(),
                 ReasonSuffix(LastAviOpenFailure()).c_str());
    return 1;
}

// A null file counts as not cut short, so callers need no check of their own.
bool CutShort(const PAVIFILE& file) { return file && file->Media().cutShort; }

void PrintFormat(const AviStreamInfo& info, const std::vector<std::uint8_t>& format) {
    // Both readers take the low byte first and give 0 past the end, so a short format block prints
    // zeros and is not read out of range. The bytes 44 AC 00 00 read as 44100.
    auto u16 = [&](std::size_t at) { return at + 2 <= format.size() ? format[at] | (format[at + 1] << 8) : 0; };
    auto u32 = [&](std::size_t at) {
        return at + 4 <= format.size() ? static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16) : 0u;
    };
    if (info.fccType == streamtypeVIDEO) {
        DibFormat f;
        // A format that does not parse is left out of the report; the other lines of the stream
        // still appear.
        if (!DibFormat::Parse(format, f)) return;
        std::string compression = f.header.biCompression == BI_RGB ? "RGB" : f.header.biCompression == BI_RLE8 ? "RLE8" : FourCCText(f.header.biCompression);
        std::printf("  format: %d x %d, %u bits, %s%s, %zu palette entries\n", f.Width(), f.Height(), f.header.biBitCount,
                    compression.c_str(), f.TopDown() ? ", top-down" : "", f.palette.size());
    } else if (info.fccType == streamtypeAUDIO) {
        // These are the fixed offsets of WAVEFORMATEX. A 14-byte block has no bit depth, which
        // then prints as 0.
        std::printf("  format: tag 0x%04X, %d channels, %u samples/s, %u bytes/s, block %d, %d bits\n", u16(0), u16(2), u32(4),
                    u32(8), u16(12), u16(14));
    }
}

int Info(const std::string& name) {
    PAVIFILE file;
    HRESULT hr = AVIFileOpen(file, name, OF_READ, nullptr);
    if (hr != AVIERR_OK) return FailOpen(name, hr);
    AviFileInfo fi;
    AVIFileInfo(file, fi);
    std::printf("%s: %s, %u streams, %u x %u\n", name.c_str(), fi.szFileType.c_str(), fi.dwStreams, fi.dwWidth, fi.dwHeight);
    // Streams are asked for by position, whatever their type, until one is refused; the stream
    // count printed above does not steer the loop.
    for (std::int32_t i = 0;; ++i) {
        PAVISTREAM s;
        if (AVIFileGetStream(file, s, 0, i) != AVIERR_OK) break;
        AviStreamInfo si;
        AVIStreamInfo(s, si);
        std::printf("stream %d: %s, handler \"%s\", rate %u/%u, start %u, length %u, sample size %u%s%s\n", i,
                    FourCCText(si.fccType).c_str(), FourCCText(si.fccHandler).c_str(), si.dwRate, si.dwScale, si.dwStart,
                    si.dwLength, si.dwSampleSize, si.szName.empty() ? "" : ", name ", si.szName.c_str());
        std::int32_t size = 0;
        // Without a buffer the call only reports the size needed; the second call fills a buffer
        // of just that size.
        if (AVIStreamReadFormat(s, 0, nullptr, size) == AVIERR_OK && size > 0) {
            std::vector<std::uint8_t> format(static_cast<std::size_t>(size));
            AVIStreamReadFormat(s, 0, format.data(), size);
            PrintFormat(si, format);
        }
        if (si.fccType == streamtypeVIDEO) {
            // The chunk list belongs to the reading stream class, so a stream of another class
            // gets no frame counts.
            if (auto read = std::dynamic_pointer_cast<AviReadStream>(s)) {
                std::size_t keys = 0, empty = 0;
                for (const auto& c : read->Media().chunks) {
                    // A key flag on an empty chunk does not make a key frame. Chunks of 500 bytes
                    // flagged, 0, 300, and 0 flagged give one key frame and two empty positions.
                    keys += (c.flags & AVIIF_KEYFRAME) && c.size > 0;
                    empty += c.size == 0;
                }
                std::printf("  frames: %u, key frames %zu, empty positions %zu, palette changes %u\n", si.dwLength, keys,
                            empty, si.dwFormatChangeCount);
            }
        }
    }
    return 0;
}

int ExtractUsage() {
    std::fprintf(stderr,
                 "usage: avitool extract FILE FOLDER [FIRST [COUNT]]\n"
                 "  writes the frames as FOLDER/f0001.bmp, f0002.bmp, ... (numbered from 1)\n"
                 "  FIRST  the first frame to write, counted from 0 (default 0)\n"
                 "  COUNT  how many frames to write, from 1 to 2147483647 (default: all from FIRST on)\n"
                 "exit status: 0 written, 1 not written, 2 bad arguments\n");
    return 2;
}

std::string FrameFileName(long index) {
    char file[32];
    // Four digits are a minimum, not a limit: index 0 gives f0001.bmp and index 9999 gives
    // f10000.bmp.
    std::snprintf(file, sizeof file, "f%04ld.bmp", index + 1);
    return file;
}

// Arguments, source, range and each target path are checked before the disk is touched; only then
// is the folder made and the writing begun. A failure while writing stops the run but leaves the
// frames already committed.
int Extract(int argc, char** argv) {
    if (AsksForHelp(argc, argv) || argc < 4 || argc > 6) return ExtractUsage();
    const std::string name = argv[2], folder = argv[3];
    // A count of -1 means up to the last frame. A typed COUNT is at least 1, so it cannot be
    // mistaken for this.
    long long first = 0, count = -1;
    const std::string firstText = argc > 4 ? argv[4] : "0";
    if (!ParseNumber(firstText, 0, 0x7FFFFFFF, first)) {
        // A whole number too large for any AVI is past its last frame: the
        // file then says how far its frames go.
        if (firstText.empty() || firstText.find_first_not_of("0123456789") != std::string::npos)
            return ValueError("extract", "FIRST", firstText, "a whole number of at least 0 (frames count from 0)");
        first = 0x7FFFFFFF;
    }
    if (argc > 5 && !ParseNumber(argv[5], 1, 0x7FFFFFFF, count))
        return ValueError("extract", "COUNT", argv[5], "a whole number from 1 to 2147483647");
    TAVIReader reader;
    if (!reader.Open(name)) return 1;
    if (!reader.HasVideo) {
        std::fprintf(stderr, "avitool: %s has no video\n", name.c_str());
        return 1;
    }
    const bool cut = CutShort(reader.File);
    // This comes before the range check, which would otherwise blame FIRST for a file that holds
    // nothing.
    if (cut && !HoldsAFrame(reader.VideoStream)) {
        std::fprintf(stderr, "avitool: %s ended early: it holds no whole frame, so nothing was written.\n", name.c_str());
        return 1;
    }
    const long frames = reader.FrameCount;
    // An oversized FIRST ends here too: 99999999999 was lowered to 2147483647, and the message
    // quotes firstText so that the user sees what was typed.
    if (first >= frames) {
        const std::string allowed = frames <= 0 ? name + " holds no frame"
                                                : "a whole number from 0 to " + std::to_string(frames - 1) + " (" + name +
                                                      " holds " + std::to_string(frames) + " frame" +
                                                      (frames == 1 ? "" : "s") + ")";
        return ValueError("extract", "FIRST", firstText, allowed);
    }
    // One past the final frame. The sum is made in long long because first + count can reach
    // 4294967294. With 10 frames, FIRST 8 and COUNT 5 it is cut to 10, so f0009.bmp and f0010.bmp
    // are written.
    const long last = count < 0 ? frames : static_cast<long>(std::min<long long>(frames, first + count));
    // No frame may be written over the file the frames come from, under any
    // name: refused before anything is written.
    for (long i = static_cast<long>(first); i < last; ++i) {
        // The path must be built exactly as in the writing loop below, or the check would cover
        // other names than those written.
        const std::string path = (std::filesystem::path(folder) / FrameFileName(i)).string();
        const std::string why = WhyTargetIsAnInput(path, {{"the source of the extract", name}});
        if (!why.empty()) {
            std::fprintf(stderr, "avitool: Unable to write %s: %s; nothing was written.\n", path.c_str(), why.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder is no error to create_directories, so frames can be extracted into one.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "avitool: cannot make the folder %s: %s\n", folder.c_str(),
                     ec ? ec.message().c_str() : "a file of that name exists");
        return 1;
    }
    long written = 0;
    for (long i = static_cast<long>(first); i < last; ++i) {
        TDIBRecord dib;
        if (!reader.GetFrame(static_cast<std::int32_t>(i), dib)) {
            std::fprintf(stderr, "avitool: frame %ld cannot be read\n", i);
            return 1;
        }
        const std::string path = (std::filesystem::path(folder) / FrameFileName(i)).string();
        // Each frame in one atomic save: a failed write leaves no partial file.
        try {
            TAtomicSave out(path);
            if (!WriteBMPStream(out, dib)) throw EWriteError("Error writing " + path + ": not a picture");
            out.Commit();
        } catch (const ESuiteError& e) {
            std::fprintf(stderr, "avitool: %s\n", e.what());
            return 1;
        }
        ++written;
    }
    std::printf("%ld frame%s written to %s\n", written, written == 1 ? "" : "s", folder.c_str());
    if (cut) {
        // As the recompressor says it: what a file cut short still held.
        const std::string counted = std::to_string(frames) + " whole frame" + (frames == 1 ? "" : "s");
        // The wording depends on whether the whole file was extracted. For a cut file of 5 frames,
        // a run without FIRST and COUNT says that the 5 were written; with COUNT 2 it only says
        // that the file holds 5.
        if (first <= 0 && last >= frames) {
            std::fprintf(stderr, "avitool: %s ended early: the %s it holds %s written.\n", name.c_str(),
                         counted.c_str(), frames == 1 ? "was" : "were");
        } else {
            std::fprintf(stderr, "avitool: %s ended early: it holds %s.\n", name.c_str(), counted.c_str());
        }
    }
    return 0;
}

int SaveUsage() {
    std::fprintf(stderr,
                 "usage: avitool save SOURCE TARGET [-c FOURCC] [-q QUALITY] [-k KEYFRAMES] [-s SOUNDFILE]\n"
                 "  -c FOURCC     compressor: %s; default DIB (uncompressed)\n"
                 "  -q QUALITY    0..10000 (default 7500)\n"
                 "  -k KEYFRAMES  a key frame every KEYFRAMES frames, at least 1 (default: the compressor's own)\n"
                 "  -s SOUNDFILE  the sound of a WAV or AVI file instead of the source's\n"
                 "  TARGET may not be SOURCE or SOUNDFILE; it is replaced only once the new AVI is complete.\n"
                 "exit status:\n"
                 "  0  saved\n"
                 "  1  not saved, or saved with a message shown (a source or sound file that ended early)\n"
                 "  2  bad arguments\n",
                 CompressorChoices().c_str());
    return 2;
}

// Works in a fixed order: options, target, source, sound, then the save itself. Each step returns
// on failure, so AVISaveV runs only when all inputs are open and the source holds a frame. The
// messages about files cut short come last, since they describe a save that succeeded.
int Save(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) return SaveUsage();
    // Help is answered first because main lets a save with too few arguments through only when it
    // asks for help; from here on both names exist.
    std::string source = argv[2], target = argv[3];
    // A FOURCC has four characters, so DIB carries a trailing space.
    std::string codec = "DIB ", sound;
    // A keyEvery of 0 leaves key frames to the compressor; -k cannot set it, as its range starts
    // at 1.
    std::uint32_t quality = 7500, keyEvery = 0;
    const std::vector<TOptionRule> rules = {
        {"-c", "a compressor: " + CompressorChoices()},
        {"-q", "a whole number from 0 to 10000"},
        {"-k", "a whole number from 1 to 2147483647"},
        {"-s", "a WAV or AVI file"},
    };
    for (int i = 4; i < argc; ++i) {
        std::string value;
        const TOptionRule* rule = TakeOption("save", rules, argc, argv, i, value);
        if (!rule) return 2;
        const std::string& opt = rule->name;
        long long n = 0;
        bool good = true;
        if (opt == "-c") {
            // Values are stored before they are judged; a bad one returns below the chain and is
            // never used.
            codec = value;
            good = NamesCompressor(value);
        } else if (opt == "-q") {
            good = ParseNumber(value, 0, 10000, n);
            quality = static_cast<std::uint32_t>(n);
        } else if (opt == "-k") {
            good = ParseNumber(value, 1, 0x7FFFFFFF, n);
            keyEvery = static_cast<std::uint32_t>(n);
        } else {
            // This branch stands for -s, the one rule left. A new entry in rules needs its own
            // branch above, or its value would be taken as the sound file.
            good = !value.empty();
            sound = value;
        }
        if (!good) return ValueError("save", opt, value, rule->allowed);
    }
    // A target that cannot be written, or that is a file the save reads, is
    // refused with its reason before the source is read.
    std::vector<TInputFile> inputs = {{"the source of the save", source}};
    if (!sound.empty()) inputs.push_back({"the sound file of the save", sound});
    std::string refused = WhyTargetIsAnInput(target, inputs);
    // Asked only when the target is not an input, so that the first reason found is the one shown.
    if (refused.empty()) refused = WhyNotWritable(target);
    if (!refused.empty()) {
        std::fprintf(stderr, "avitool: %s %s: %s\n", AVIErrorText(AVIERR_FILEOPEN).c_str(), target.c_str(),
                     refused.c_str());
        return 1;
    }
    // Both files are held until the function ends: the save reads their streams, and afterwards
    // they are asked whether they were cut short.
    PAVIFILE src, snd;
    HRESULT hr = AVIFileOpen(src, source, OF_READ, nullptr);
    if (hr != AVIERR_OK) return FailOpen(source, hr);
    PAVISTREAM streams[2];
    if ((hr = AVIFileGetStream(src, streams[0], streamtypeVIDEO, 0)) != AVIERR_OK) return Fail(source + " has no video", hr);
    // No AVI without video: a source cut before the end of its first frame
    // gives nothing to save.
    if (!HoldsAFrame(streams[0])) {
        std::fprintf(stderr, "avitool: %s\n",
                     (CutShort(src) ? source + " ended early: it holds no whole frame, so nothing was saved."
                                    : source + " holds no frame, so nothing was saved.")
                         .c_str());
        return 1;
    }
    if (!sound.empty()) {
        if ((hr = AVIFileOpen(snd, sound, OF_READ, nullptr)) != AVIERR_OK) return FailOpen(sound, hr);
        if ((hr = AVIFileGetStream(snd, streams[1], streamtypeAUDIO, 0)) != AVIERR_OK) return Fail(sound + " has no sound", hr);
    } else {
        // Sound in the source is optional, so the result is not checked: without it streams[1]
        // stays empty and only the video is saved. A named sound file without sound is an error
        // instead.
        AVIFileGetStream(src, streams[1], streamtypeAUDIO, 0);
    }
    AviCompressOptions video, audio;
    video.fccType = streamtypeVIDEO;
    video.fccHandler = mmioStringToFOURCC(codec, 0);
    video.dwQuality = quality;
    video.dwKeyFrameEvery = keyEvery;
    video.dwFlags = AVICOMPRESSF_VALID;  // the compressor named (or DIB)
    // Interleaves the sound with every video frame; it has no effect when count is 1, as only the
    // first options entry is then used.
    audio.dwInterleaveEvery = 1;
    AviCompressOptions* options[2] = {&video, &audio};
    int count = streams[1] ? 2 : 1;
    int lastPercent = -1;
    hr = AVISaveV(target, nullptr,
                  [&](int percent) {
                      // Writes only when the tens change: going from 19 to 20 prints, 21 to 29 do
                      // not. The carriage return puts each figure over the one before, and
                      // returning 0 lets the save go on.
                      if (percent / 10 != lastPercent / 10) std::fprintf(stderr, "\r%3d%%", percent);
                      lastPercent = percent;
                      return 0;
                  },
                  count, streams, options);
    // Ends the progress line, so that messages after it start on a line of their own.
    std::fprintf(stderr, "\n");
    if (hr != AVIERR_OK) return Fail(target, hr);
    // A source or sound file cut short is said, as the recompressor says it;
    // a message shown makes the exit status 1.
    int status = 0;
    if (CutShort(src)) {
        AviStreamInfo info;
        AVIStreamInfo(streams[0], info);
        // The last argument is true only when the saved sound came from the cut source itself and
        // not from a separate sound file.
        std::fprintf(stderr, "avitool: %s\n", CutShortText(source, info.dwLength, streams[1] && sound.empty()).c_str());
        status = 1;
    }
    // An empty text means there is nothing to report. This message can follow the one about the
    // source in the same run.
    if (const std::string cut = SoundEndedEarlyText(sound, snd, streams[1], "saved"); !cut.empty()) {
        std::fprintf(stderr, "avitool: %s\n", cut.c_str());
        status = 1;
    }
    return status;
}

}  // namespace

// Apart from info, which gets just the file name, commands receive the argument list unshifted, so
// their own arguments start at argv[2]. Whatever matches no command, or info with more than one
// file, ends in the usage text. The return value of the command becomes the exit status.
int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string command = argv[1];
    if (command == "info" && argc == 3) return Info(argv[2]);
    if (command == "extract") return Extract(argc, argv);
    if (command == "save" && (argc >= 4 || AsksForHelp(argc, argv))) return Save(argc, argv);
    if (command == "build") { int AviToolBuild(int, char**); return AviToolBuild(argc, argv); }
    if (command == "recompress") { int AviToolRecompress(int, char**); return AviToolRecompress(argc, argv); }
    return Usage();
}
