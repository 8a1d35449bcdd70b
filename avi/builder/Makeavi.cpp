// The three build loops over TWriteVideo and the build's image object.
#include "avi/builder/Makeavi.h"

#include <filesystem>
#include <limits>

#include "avi/builder/BuildRun.h"
#include "avi/builder/Dibfx.h"
#include "avi/builder/FrameListFile.h"
#include "avi/builder/JpegOptions.h"

namespace suite {

namespace {

// Our AVI layer needs no set-up of its own; the count tells whether the
// program has it open.
int initCount = 0;

// The flips of every item the build will take: each must be there and at
// least 1. Shows the message and returns false otherwise.
template <typename Taken>
bool FlipsValid(const TIntegerList& flips, std::size_t count, Taken taken) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!taken(i)) continue;
        if (static_cast<int>(i) >= flips.Count() || flips[static_cast<int>(i)] < 1) {
            ShowBuildMessage("Image " + std::to_string(i + 1) + " has no flips of at least 1.\nConstruction terminated.");
            return false;
        }
    }
    return true;
}

// The images of a build as the inputs it must not write over: "image N of
// the build" for each name the build takes.
template <typename Taken>
std::vector<TInputFile> ImageInputs(const std::vector<std::string>& names, Taken taken) {
    std::vector<TInputFile> inputs;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (taken(i)) inputs.push_back({"image " + std::to_string(i + 1) + " of the build", names[i]});
    }
    return inputs;
}

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::string NotWrittenReport(const TBuildContext& context, const std::string& target) {
    if (!context.AviMade || context.NotWritten <= 0) return {};
    const std::int64_t count = context.NotWritten;
    std::string text = std::to_string(count) + (count == 1 ? " image was" : " images were") +
                       " not written as asked into " + std::filesystem::path(target).filename().string() + ":";
    for (const std::string& name : context.NotWrittenNames) text += "\n" + name;
    const std::int64_t unnamed = count - static_cast<std::int64_t>(context.NotWrittenNames.size());
    if (unnamed > 0) text += "\nand " + std::to_string(unnamed) + " more.";
    return text;
}

std::string JpegAbortReport(const TBuildContext& context) {
    std::string text = "A JPEG library error ended the build";
    if (!context.LastImage.empty()) text += " at " + FrameListLineName(context.LastImage, 0);
    if (!JpegLastMessage().empty()) text += ":\n" + JpegLastMessage();
    text += context.AviMade ? "\nThe AVI holds only the images before it." : "\nNo AVI was made.";
    return text;
}

void InitAVIFile() { ++initCount; }
void DoneAVIFile() {
    if (initCount > 0) --initCount;
}
bool AVIFileInitialized() { return initCount > 0; }

void LimitFlips(TIntegerList& flips) {
    flips.Min = 1;
    flips.Max = std::numeric_limits<std::int32_t>::max();
}

bool ImageFileExists(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

bool FindFirstImage(const std::vector<std::string>& names, int& index, std::string& name) {
    index = 0;
    name.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (ImageFileExists(names[i])) {
            index = static_cast<int>(i);
            name = names[i];
            break;
        }
    }
    return index > 0;
}

bool FindFirstSelectedImage(const TFrameSelection& list, int& index, std::string& name) {
    for (std::size_t i = static_cast<std::size_t>(std::max(index, 0)); i < list.Items.size(); ++i) {
        if (list.IsSelected(i) && ImageFileExists(list.Items[i])) {
            index = static_cast<int>(i);
            name = list.Items[i];
            return true;
        }
    }
    return false;
}

bool ReadNextImageName(const std::vector<std::string>& lines, std::size_t& next, std::string& name) {
    while (next < lines.size()) {
        name = lines[next++];
        if (ImageFileExists(name)) return true;
    }
    return false;
}

bool LoadFrame(const std::string& fileName, TDIBObject& image, TAVIOptions& options) {
    if (!LoadImageQuietly(image, fileName)) return false;
    BitmapInfoHeader h = image.DIB.Header();
    const std::int32_t height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool conformed = h.biBitCount == options.BitDepth && h.biWidth == options.Width && height == options.Height;
    if (!conformed && (options.Width == 0 || options.Height == 0)) {
        options.Width = h.biWidth;
        options.Height = height;
        conformed = h.biBitCount == options.BitDepth;
    }
    if (!conformed) {
        if (!image.DrawStretched(options.Width, options.Height)) return false;
        image.ConvertToDepth(options.BitDepth);
        if (image.DIB.Empty()) return false;
    }
    if (image.EffectOn) image.ApplyEffect();
    return true;
}

void BuildFromList(TBuildContext& context, const std::string& target, const std::vector<std::string>& list,
                   const TBuildStatus& status, const TIntegerList& flips, const TAVIOptions& options) {
    TBuildRun run(context, status, options);
    if (run.TargetIsAnInput(target, ImageInputs(list, [](std::size_t) { return true; }))) return;
    int first = 0;
    std::string name;
    if (!list.empty() && ImageFileExists(list[0])) {
        name = list[0];
    } else if (!FindFirstImage(list, first, name)) {
        return run.Stop("Unable to locate any image file that exits.");
    }
    // The line or item each name is from.
    const auto lineOf = [&](std::size_t i) { return i < context.ListLines.size() ? context.ListLines[i] : i + 1; };
    for (std::size_t i = 0; i < static_cast<std::size_t>(first); ++i) run.Missing(list[i], lineOf(i));
    if (!FlipsValid(flips, list.size(), [&](std::size_t i) { return i >= static_cast<std::size_t>(first); })) {
        return run.Stop("");
    }
    // The writer opens with the first image that loads; unreadable ones
    // before it get their comment in the loop.
    bool loaded = false;
    for (std::size_t i = static_cast<std::size_t>(first); i < list.size() && !loaded; ++i) {
        loaded = ImageFileExists(list[i]) && run.LoadImage(list[i]);
    }
    if (!loaded) return run.Stop("Unable to load the first image.\nConstruction terminated.");
    if (!run.Open(target)) return;
    const std::int64_t count = static_cast<std::int64_t>(list.size());
    for (std::size_t i = static_cast<std::size_t>(first); i < list.size(); ++i) {
        ShowStatus(status.BuildNumberLabel,
                   "Image:  " + std::to_string(i + 1) + " out of " + std::to_string(count));
        run.Gauge(static_cast<std::int64_t>(i) + 1, count);
        bool goOn = true;
        try {
            goOn = run.Take(list[i], lineOf(i), i > 0, flips[static_cast<int>(i)]);
        } catch (const EJpegAbort&) {
            // The abort ends the build: this image and every one after it
            // are not written.
            for (std::size_t j = i; j < list.size(); ++j) run.NotWritten(list[j], lineOf(j));
            throw;
        }
        if (!goOn) break;
    }
    run.Finish();
}

void BuildFromSelection(TBuildContext& context, const std::string& target, const TFrameSelection& list,
                        const TBuildStatus& status, const TIntegerList& flips, const TAVIOptions& options) {
    TBuildRun run(context, status, options);
    if (run.TargetIsAnInput(target, ImageInputs(list.Items, [&](std::size_t i) { return list.IsSelected(i); }))) return;
    std::int64_t selected = 0;
    for (std::size_t i = 0; i < list.Items.size(); ++i) selected += list.IsSelected(i) ? 1 : 0;
    if (selected == 0) return run.Stop("");
    int first = 0;
    std::string name;
    if (!FindFirstSelectedImage(list, first, name)) return run.Stop("Unable to locate an image file that exits.");
    if (!FlipsValid(flips, list.Items.size(), [&](std::size_t i) { return list.IsSelected(i); })) return run.Stop("");
    bool loaded = false;
    for (std::size_t i = static_cast<std::size_t>(first); i < list.Items.size() && !loaded; ++i) {
        loaded = list.IsSelected(i) && ImageFileExists(list.Items[i]) && run.LoadImage(list.Items[i]);
    }
    if (!loaded) return run.Stop("Unable to load the first image.\nConstruction terminated.");
    if (!run.Open(target)) return;
    std::int64_t taken = 0;
    for (std::size_t i = 0; i < list.Items.size(); ++i) {
        if (!list.IsSelected(i)) continue;
        if (ImageFileExists(list.Items[i])) {
            ShowStatus(status.BuildNumberLabel, "Adding Image:  " + std::to_string(i + 1));
            ++taken;
            run.Gauge(taken, selected);
        }
        bool goOn = true;
        try {
            goOn = run.Take(list.Items[i], i + 1, i > 0, flips[static_cast<int>(i)]);
        } catch (const EJpegAbort&) {
            for (std::size_t j = i; j < list.Items.size(); ++j) {
                if (list.IsSelected(j)) run.NotWritten(list.Items[j], j + 1);
            }
            throw;
        }
        if (!goOn) break;
    }
    run.Finish();
}

void BuildFromFileList(TBuildContext& context, const std::string& target, const std::string& listFile,
                       const TBuildStatus& status, const TAVIOptions& options) {
    TBuildRun run(context, status, options);
    // The list is read once, whole: a file that is no list (a folder, a FIFO,
    // a device, one too large) is refused before anything else is read.
    std::vector<std::string> lines;
    std::vector<std::size_t> lineNumbers;  // of each line kept
    std::string unreadable;
    try {
        std::size_t number = 0;
        for (std::string& line : ReadFrameListFile(listFile)) {
            ++number;
            if (IsBlankLine(line)) continue;
            lines.push_back(std::move(line));
            lineNumbers.push_back(number);
        }
    } catch (const ESuiteError& e) {
        unreadable = e.what();
    }
    // The list file and every image it names are inputs the AVI must not
    // replace.
    std::vector<TInputFile> inputs = ImageInputs(lines, [](std::size_t) { return true; });
    inputs.insert(inputs.begin(), {"the list file of the build", listFile});
    if (run.TargetIsAnInput(target, std::move(inputs))) return;
    if (!unreadable.empty()) return run.Stop(unreadable);
    std::size_t next = 0;
    std::string name;
    if (!ReadNextImageName(lines, next, name)) return run.Stop("Unable to locate any image file that exits.");
    if (!run.LoadImage(name)) {
        return run.Stop("Unable to load image " + FrameListLineName(name, lineNumbers[next - 1]) + "\n" +
                        "from the text file.");
    }
    if (!run.Open(target)) return;
    // Every line is taken in turn, so each missing file gets its comment.
    std::int64_t number = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (ImageFileExists(line)) ShowStatus(status.BuildNumberLabel, "Adding #" + std::to_string(++number));
        bool goOn = true;
        try {
            goOn = run.Take(line, lineNumbers[i], true, 1);
        } catch (const EJpegAbort&) {
            for (std::size_t j = i; j < lines.size(); ++j) run.NotWritten(lines[j], lineNumbers[j]);
            throw;
        }
        if (!goOn) break;
    }
    run.Finish();
}

}  // namespace suite
