// imgconvert: reads any image the extension reads (the format is detected
// from the file's bytes) and writes it as BMP or JPEG, or as GIF or PCX,
// through the image document and the file writers, as the convert command
// does.
//
//   imgconvert [--to bmp|jpeg|gif|pcx] [--] INPUT OUTPUT
//     --to FORMAT   output format (default: from OUTPUT's extension)
//     --            ends the options (for names that start with '-')
// Exit status: 0 success, 1 usage, 2 the input cannot be read, 3 the output
// cannot be written (the status code is printed). The output is written in
// one atomic save: a failed conversion leaves no partial file.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/base/AtomicSave.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"
#include "platform/base/Errors.h"
#include "shellext/imaging/BmpWriter.h"
#include "shellext/imaging/GifWriter.h"
#include "shellext/imaging/ImageDocument.h"
#include "shellext/imaging/JpegWriter.h"
#include "shellext/imaging/PcxWriter.h"

using namespace suite;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: imgconvert [--to bmp|jpeg|gif|pcx] [--] INPUT OUTPUT\n");
    return 1;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::int32_t TypeFor(const std::string& format) {
    if (format == "bmp" || format == "dib") return kImageBmp;
    if (format == "jpeg" || format == "jpg") return kImageJpeg;
    if (format == "gif") return kImageGif;
    if (format == "pcx") return kImagePcx;
    return kImageUnknown;
}

std::unique_ptr<ImageWriter> MakeWriter(std::int32_t type, const std::string& path, const DibSection* dib) {
    switch (type) {
    case kImageBmp: return std::make_unique<BmpWriter>(path, dib);
    case kImageJpeg: return std::make_unique<JpegWriter>(path, dib);
    case kImageGif: return std::make_unique<GifWriter>(path, dib);
    case kImagePcx: return std::make_unique<PcxWriter>(path, dib);
    default: return nullptr;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string format, input, output;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (options && !a.empty() && a[0] == '-') {
            if (a == "--") options = false;
            else if (a == "--to" && i + 1 < argc) format = Lower(argv[++i]);
            else return Usage();
        } else if (input.empty()) {
            input = a;
        } else if (output.empty()) {
            output = a;
        } else {
            return Usage();
        }
    }
    if (input.empty() || output.empty()) return Usage();
    if (format.empty()) {
        const auto dot = output.find_last_of('.');
        if (dot != std::string::npos) format = Lower(output.substr(dot + 1));
    }
    const std::int32_t type = TypeFor(format);
    if (type == kImageUnknown) return Usage();

    ImageDocument doc(input);
    if (!doc.LoadForConversion(true, false) || doc.SourceDib() == nullptr) {
        const std::string reason = ReadFailureReason(input);
        std::fprintf(stderr, "imgconvert: cannot read %s (status %d)%s%s\n", EscapedFileName(input).c_str(),
                     doc.Status(), reason.empty() ? "" : ": ", reason.c_str());
        return 2;
    }
    try {
        // The writer fills the save's temporary file, which then becomes the
        // output (or is written out to a device or FIFO).
        TAtomicSave save(output);
        std::unique_ptr<ImageWriter> writer = MakeWriter(type, save.TemporaryName(), doc.SourceDib());
        bool ok = writer->Begin();
        while (ok && writer->RowsWritten() < writer->Height()) ok = writer->WriteRows(writer->Height());
        ok = ok && writer->Finish();
        if (!ok) {
            std::fprintf(stderr, "imgconvert: Can't write output image %s (status %d)%s%s\n",
                         EscapedFileName(output).c_str(),
                         writer->Status(), writer->SystemErrorCaption().empty() ? "" : ": ",
                         writer->SystemErrorText().c_str());
            return 3;
        }
        save.Commit();
    } catch (const ESuiteError& e) {
        std::fprintf(stderr, "imgconvert: Can't write output image %s: %s\n", EscapedFileName(output).c_str(), e.what());
        return 3;
    }
    return 0;
}
