// imgconv: converts an image between BMP, Targa and JPEG through the frame
// builder's image object, optionally stretched, reduced to a bit count or
// changed by a colour effect.
//
//   imgconv [--size WxH] [--depth BITS] [--effect NAME [--colour R,G,B]] SOURCE DEST
//
// Without options the file conversion by extensions is used (BMP, TGA to JPG,
// TGA to BMP, JPG to BMP, equal extensions copy). With options the source is
// loaded, stretched and converted as a build conforms a frame, the effect is
// applied and the result saved as BMP (or JPEG for a ".jpg" name).
// Effects: negative, random, scale, maximum, adjust.
// The source is always read and checked first (a copy too), and DEST is
// written in one atomic save: a failure leaves no partial file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "avi/builder/Dibobj.h"
#include "avi/builder/JpegOptions.h"
#include "avi/builder/Tempimg.h"
#include "platform/base/AtomicSave.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"
#include "platform/base/InputFile.h"
#include "platform/base/Locations.h"
#include "platform/raster/BmpFile.h"
#include "platform/raster/PictureMemory.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: imgconv [--size WxH] [--depth BITS] [--effect negative|random|scale|maximum|adjust"
                 " [--colour R,G,B]] SOURCE DEST\n");
    return 2;
}

bool ParseColour(const char* text, std::int32_t out[3]) {
    return std::sscanf(text, "%d,%d,%d", &out[0], &out[1], &out[2]) == 3;
}

// The file conversions and the image object write only to a file name, and
// pick the format by its extension: they write a scratch file of the
// destination's extension, which is then saved over the destination.
bool SaveThroughScratch(const std::string& destination, const std::function<bool(const std::string&)>& write) {
    namespace fs = std::filesystem;
    const fs::path scratch = suite::PrivateTempDir() / ("converted" + fs::path(destination).extension().string());
    struct Remove {
        fs::path name;
        ~Remove() {
            std::error_code ec;
            fs::remove(name, ec);
        }
    } removeAfterwards{scratch};
    if (!write(scratch.string())) return false;
    suite::AtomicSaveCopy(destination, scratch.string());
    return true;
}

// Why the image object read no picture from a regular file, by its kind
// (taken from the name's extension, as the image object takes it).
std::string LoadFailureReason(const std::string& source) {
    using namespace suite;
    const std::string ext = UpperFileExt(source);
    if (ext != ".BMP" && ext != ".TGA" && ext != ".JPG") return "the name ends in none of .bmp, .tga and .jpg";
    const InputBytes file = ReadInputBytes(source, kPictureBudgetBytes);
    if (!file.Ok) return file.Reason;
    if (file.Bytes.empty()) return "the file is empty";
    if (ext == ".BMP") {
        const std::string fault = BmpFileFault(std::vector<std::uint8_t>(file.Bytes.begin(), file.Bytes.end()));
        return fault.empty() ? kBmpKindNotRead : fault;
    }
    if (ext == ".TGA") return "not a Targa picture of a kind this program reads, or one cut short";
    // The JPEG library's own words (its numbers, never bytes of the file).
    return JpegLastMessage().empty() ? "not a JPEG picture this program reads" : JpegLastMessage();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace suite;
    int width = 0, height = 0, depth = 0;
    std::uint8_t effect = 0;
    std::int32_t colour[3] = {255, 255, 255};
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (opt == "--size") {
            if (std::sscanf(value, "%dx%d", &width, &height) != 2 || width < 1 || height < 1) return Usage();
        } else if (opt == "--depth") {
            depth = std::atoi(value);
        } else if (opt == "--colour") {
            if (!ParseColour(value, colour)) return Usage();
        } else if (opt == "--effect") {
            const std::string e = value;
            if (e == "negative") effect = kEffectNegative;
            else if (e == "random") effect = kEffectRandom;
            else if (e == "scale") effect = kEffectColourScale;
            else if (e == "maximum") effect = kEffectMaximumColour;
            else if (e == "adjust") effect = kEffectAdjustToColour;
            else return Usage();
        } else {
            return Usage();
        }
    }
    if (argc - i != 2) return Usage();
    const std::string source = argv[i], destination = argv[i + 1];
    try {
        // Only a regular file is read, and opening it never waits.
        const std::string reason = ReadFailureReason(source);
        if (!reason.empty()) {
            std::fprintf(stderr, "imgconv: cannot read %s (%s)\n", EscapedFileName(source).c_str(), reason.c_str());
            return 1;
        }
        TDIBObject image;
        SetJpegLastMessage("");
        bool loaded = false;
        try {
            loaded = image.LoadFromFile(source);
        } catch (const EJpegAbort&) {
        }
        if (!loaded) {
            std::fprintf(stderr, "imgconv: cannot read %s (%s)\n", EscapedFileName(source).c_str(),
                         LoadFailureReason(source).c_str());
            return 1;
        }
        if (width == 0 && depth == 0 && effect == 0) {
            if (!SaveThroughScratch(destination, [&](const std::string& to) { return ConvertImageFile(source, to); })) {
                std::fprintf(stderr, "imgconv: cannot convert %s to %s\n", EscapedFileName(source).c_str(),
                             EscapedFileName(destination).c_str());
                return 1;
            }
            return 0;
        }
        const BitmapInfoHeader h = image.DIB.Header();
        if (width != 0 || depth != 0) {
            if (width == 0) {
                width = h.biWidth;
                height = h.biHeight;
            }
            if (!image.DrawStretched(width, height)) return 1;
            image.ConvertToDepth(depth != 0 ? depth : 24);
        }
        if (effect != 0) {
            image.EffectMode = effect;
            for (int c = 0; c < 3; ++c) image.EffectColor[c] = colour[c];
            image.ApplyEffect();
        }
        if (!SaveThroughScratch(destination, [&](const std::string& to) { return image.SaveToFile(to); })) {
            std::fprintf(stderr, "imgconv: cannot write %s\n", EscapedFileName(destination).c_str());
            return 1;
        }
    } catch (const EJpegAbort&) {
        std::fprintf(stderr, "imgconv: JPEG error: %s\n", JpegLastMessage().c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "imgconv: not enough memory for %s\n", EscapedFileName(source).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "imgconv: %s\n", e.what());
        return 1;
    }
    return 0;
}
