// imgdecode: decodes one image file with a chosen decoder at a chosen screen
// depth, optionally fitted into a box, and writes the display bitmap (or the
// source-depth bitmap) as a binary PPM, or PGM when the name ends in .pgm.
//
//   imgdecode [options] FILE
//     --decoder NAME   bmp, gif, tga, pcx, ... (default: from the extension)
//     --screen BITS    screen depth 8, 16 or 24 (default 24)
//     --dither MODE    0 nearest, 1 ordered, 2 diffusion, 3/4 median cut
//     --cube           show palette images through the colour cube
//     --fit WxH        shrink to fit into W x H (never enlarged)
//     --rows N         rows per decode step (default: all at once)
//     --bottom-up      make bottom-up bitmaps
//     --source         write the source-depth bitmap instead of the display one
//     --info           print width, height, bits, grey and the status
//     --detect         only detect the format: print "TYPE WIDTH HEIGHT BITS"
//     -o FILE          output file (PPM, or PGM by extension)
//     --               ends the options (for a FILE that starts with '-')
// Exit status: 0 success, 1 usage, 2 decoding or writing failed (the status
// or the reason is printed).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/AtomicSave.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"
#include "platform/base/Errors.h"
#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/BmpDecoder.h"
#include "shellext/imaging/GifDecoder.h"
#include "shellext/imaging/PcxDecoder.h"
#include "shellext/imaging/TgaDecoder.h"
#include "shellext/imaging/FormatDetect.h"
#include "shellext/imaging/JpegDecoder.h"
#include "shellext/imaging/PcdDecoder.h"
#include "shellext/imaging/PngDecoder.h"
#include "shellext/imaging/TiffDecoder.h"

using namespace suite;

namespace {

struct DecoderEntry {
    const char* name;
    std::vector<const char*> extensions;
    std::function<std::unique_ptr<ImageDecoder>(const std::string&)> make;
};

// The decoders this tool knows; add a line for each new format.
const std::vector<DecoderEntry>& DecoderTable() {
    static const std::vector<DecoderEntry> table = {
        {"bmp", {"bmp", "dib", "rle"}, [](const std::string& p) { return std::make_unique<BmpDecoder>(p); }},
        {"gif", {"gif"}, [](const std::string& p) { return std::make_unique<GifDecoder>(p); }},
        {"tga", {"tga", "targa", "vda", "icb", "vst"}, [](const std::string& p) { return std::make_unique<TgaDecoder>(p); }},
        {"pcx", {"pcx"}, [](const std::string& p) { return std::make_unique<PcxDecoder>(p); }},
        {"jpeg", {"jpg", "jpeg", "jpe", "jfif"}, [](const std::string& p) { return std::make_unique<JpegDecoder>(p); }},
        {"png", {"png"}, [](const std::string& p) { return std::make_unique<PngDecoder>(p); }},
        {"tiff", {"tif", "tiff"}, [](const std::string& p) { return std::make_unique<TiffDecoder>(p); }},
        {"pcd", {"pcd"}, [](const std::string& p) { return std::make_unique<PcdDecoder>(p); }},
    };
    return table;
}

const DecoderEntry* FindDecoder(const std::string& name, const std::string& path) {
    std::string key = name;
    if (key.empty()) {
        auto dot = path.find_last_of('.');
        if (dot == std::string::npos) return nullptr;
        key = path.substr(dot + 1);
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& e : DecoderTable())
            for (const char* ext : e.extensions)
                if (key == ext) return &e;
        return nullptr;
    }
    for (const auto& e : DecoderTable())
        if (key == e.name) return &e;
    return nullptr;
}

int MulDiv(int a, int b, int c) {
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: imgdecode [--decoder NAME] [--screen 8|16|24] [--dither 0-4] [--cube] [--fit WxH]\n"
                 "                 [--rows N] [--bottom-up] [--source] [--info] [--detect] [-o OUT.ppm|OUT.pgm] FILE\n");
    return 1;
}

// The file's name as messages show it, with the system's reason when the
// file cannot be read at all (a FIFO, a folder, a missing file).
std::string Named(const std::string& file) { return EscapedFileName(file) + ReasonSuffix(ReadFailureReason(file)); }

int Fail(const ImageDecoder& d, const std::string& file, bool info) {
    if (info) std::printf("status %d\n", d.Status());
    std::fprintf(stderr, "imgdecode: decoding %s failed, status %d\n", Named(file).c_str(), d.Status());
    return 2;
}

// Writes the picture in one atomic save, a band of lines at a time; throws
// ESuiteError when it fails.
void WritePnm(const std::string& out, const DibSection& dib) {
    const bool grey = out.size() > 4 && out.compare(out.size() - 4, 4, ".pgm") == 0;
    TAtomicSave file(out);
    const std::string header =
        std::string(grey ? "P5" : "P6") + "\n" + std::to_string(dib.Width()) + " " + std::to_string(dib.Height()) + "\n255\n";
    file.WriteBuffer(header.data(), header.size());
    const std::size_t lineBytes = static_cast<std::size_t>(dib.Width()) * 3;
    const int band = static_cast<int>(std::max<std::size_t>(1, (std::size_t{1} << 20) / std::max<std::size_t>(lineBytes, 1)));
    std::vector<std::uint8_t> rgb(lineBytes * static_cast<std::size_t>(band));
    for (int top = 0; top < dib.Height(); top += band) {
        const int lines = std::min(band, dib.Height() - top);
        for (int i = 0; i < lines; ++i) dib.PictureLineRgb(top + i, rgb.data() + lineBytes * static_cast<std::size_t>(i));
        std::size_t bytes = lineBytes * static_cast<std::size_t>(lines);
        if (grey) {
            // The green of each pixel (grey pictures have R = G = B).
            bytes /= 3;
            for (std::size_t i = 0; i < bytes; ++i) rgb[i] = rgb[3 * i + 1];
        }
        file.WriteBuffer(rgb.data(), bytes);
    }
    file.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    std::string decoderName, output, file;
    int screen = 24, dither = 0, fitW = 0, fitH = 0, rows = 0;
    bool cube = false, bottomUp = false, source = false, info = false, detect = false, options = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!options || a.empty() || a[0] != '-') {
            if (!file.empty()) return Usage();
            file = a;
            continue;
        }
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--") options = false;
        else if (a == "--decoder" && (v = next())) decoderName = v;
        else if (a == "--screen" && (v = next())) screen = std::atoi(v);
        else if (a == "--dither" && (v = next())) dither = std::atoi(v);
        else if (a == "--fit" && (v = next())) {
            if (std::sscanf(v, "%dx%d", &fitW, &fitH) != 2 || fitW < 0 || fitH < 0) return Usage();
        } else if (a == "--rows" && (v = next())) rows = std::atoi(v);
        else if (a == "-o" && (v = next())) output = v;
        else if (a == "--cube") cube = true;
        else if (a == "--bottom-up") bottomUp = true;
        else if (a == "--source") source = true;
        else if (a == "--info") info = true;
        else if (a == "--detect") detect = true;
        else return Usage();
    }
    if (file.empty()) return Usage();
    if (detect) {
        static const char* const kNames[] = {"JPEG", "GIF", "BMP", "TGA", "PCX", "TIFF", "PCD", "PNG", "FIF"};
        DetectedImage found;
        if (!DetectFileFormat(file.c_str(), &found)) {
            std::printf("none\n");
            const std::string reason = ReadFailureReason(file);
            if (!reason.empty()) std::fprintf(stderr, "imgdecode: cannot read %s\n", Named(file).c_str());
            return 2;
        }
        std::printf("%s %d %d %d\n", kNames[found.type], found.width, found.height, found.bits);
        return 0;
    }
    const DecoderEntry* entry = FindDecoder(decoderName, file);
    if (entry == nullptr) {
        std::fprintf(stderr, "imgdecode: no decoder for %s\n", EscapedFileName(file).c_str());
        return 1;
    }
    SetScreenBitsPerPixel(screen);
    std::unique_ptr<ImageDecoder> d = entry->make(file);
    if (!d->OpenAndReadHeader()) return Fail(*d, file, info);
    d->SetBottomUp(bottomUp);
    if (info) std::printf("width %d\nheight %d\nbits %d\ngrey %d\n", d->Width(), d->Height(), d->Bits(), d->Grey() ? 1 : 0);
    if (d->Width() < 1 || d->Height() < 1) {
        d->SetStatus(kStatusNotThisFormat);
        return Fail(*d, file, info);
    }
    // Fit into the box as the image document does: shrink, never enlarge.
    int kx = MulDiv(fitW ? fitW : d->Width(), 1000, d->Width());
    int ky = MulDiv(fitH ? fitH : d->Height(), 1000, d->Height());
    int scale = std::min({kx, ky, 1000});
    int outW = MulDiv(scale, d->Width(), 1000), outH = MulDiv(scale, d->Height(), 1000);
    // Display depth as the image document chooses it.
    int depth = (screen == 8 || d->Bits() <= 8) ? 8 : screen == 16 ? 16 : 24;
    if (depth > 8) cube = false;
    if (screen >= 24) dither = 0;
    if (!d->SetOutputKinds(source, !source) || !d->SetOutputSize(outW, outH) || !d->SetOutputFormat(depth, dither, cube) ||
        !d->SetupOutput())
        return Fail(*d, file, info);
    const int step = rows > 0 ? rows : std::max(d->OutputHeight(), 1);
    while (d->Progress() < kProgressComplete) {
        int count = 0;
        ImageRect rects[kMaxUpdateRects];
        if (!d->DecodeStep(step, &count, rects)) return Fail(*d, file, info);
    }
    if (info) std::printf("status %d\n", d->Status());
    if (!output.empty()) {
        const DibSection* dib = source ? d->SourceDib() : d->DisplayBitmap();
        if (dib == nullptr) {
            std::fprintf(stderr, "imgdecode: cannot write %s: no picture\n", EscapedFileName(output).c_str());
            return 2;
        }
        try {
            WritePnm(output, *dib);
        } catch (const ESuiteError& e) {
            std::fprintf(stderr, "imgdecode: cannot write %s: %s\n", EscapedFileName(output).c_str(), e.what());
            return 2;
        }
    }
    return 0;
}
