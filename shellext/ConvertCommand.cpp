#include "shellext/ConvertCommand.h"

#include <filesystem>
#include <memory>

#include "platform/base/Errors.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"
#include "platform/base/Locations.h"
#include "platform/ui/UiServices.h"
#include "shellext/BusyCursor.h"
#include "shellext/Commands.h"
#include "shellext/ModuleState.h"
#include "shellext/OutputFiles.h"
#include "shellext/PathNames.h"
#include "shellext/imaging/BmpWriter.h"
#include "shellext/imaging/ImageDocument.h"
#include "shellext/imaging/JpegWriter.h"

namespace suite {

namespace {

constexpr const char* kFailedCaption = "Conversion Failed";
constexpr const char* kProductTitle = "Oblimar32";

// Writes the whole bitmap with the writer for the type into file.
bool WriteImage(const std::string& file, std::int32_t targetType, const DibSection* bitmap, int rows) {
    std::unique_ptr<ImageWriter> writer;
    if (targetType == kImageJpeg)
        writer = std::make_unique<JpegWriter>(file, bitmap);
    else
        writer = std::make_unique<BmpWriter>(file, bitmap);
    return writer->Begin() && writer->WriteRows(rows) && writer->Finish();
}

enum class Outcome { Written, LoadFailed, WriteFailed };

// Why a readable file gave no picture, from the status the load ended with;
// empty when there is nothing more to say than that it failed.
std::string LoadFailureText(std::int32_t status) {
    switch (status) {
    case kStatusNoDecoder:
    case kStatusNotThisFormat: return "its header is not that of a picture it reads, or is damaged or cut short";
    case kStatusShortRead:
    case kStatusDataEnded: return "the file ends before the picture does";
    case kStatusTooWide: return "the picture is wider than " + std::to_string(kMaxImageWidth) + " pixels";
    default: return {};
    }
}

// Loads the picture at its natural size and writes it to output, with the
// hourglass up meanwhile. A failed load leaves its reason in why.
// A picture whose file ended before its data is written as far as it was
// decoded, and cut says so.
Outcome Convert(const std::string& path, const std::string& output, std::int32_t targetType, std::string& why,
                bool& cut) {
    BusyCursor busy;
    ImageDocument document(path);
    if (!document.LoadForConversion(true, false)) {
        // The system's reason when there is one (a folder, a file that cannot
        // be read), else what was wrong with the picture.
        why = ReadFailureReason(path);
        if (why.empty()) why = LoadFailureText(document.Status());
        return Outcome::LoadFailed;
    }
    std::error_code error;
    bool written = false;
    try {
        const std::filesystem::path scratch = PrivateTempDir() / "converted-image";
        written = WriteImage(scratch.string(), targetType, document.SourceDib(), document.FittedHeight()) &&
                  ReplaceWithScratch(scratch, output);
        std::filesystem::remove(scratch, error);
    } catch (const ESuiteError&) {
        written = false;
    }
    cut = document.SourceEndedEarly();
    return written ? Outcome::Written : Outcome::WriteFailed;
}

}  // namespace

bool ConvertImage(HWND, const std::string& path, std::int32_t targetType) {
    const std::string output = ReplaceExtension(path, targetType == kImageJpeg ? "jpg" : "bmp");
    // Only a file whose name already has the target's extension but whose
    // contents are of another kind can meet itself here.
    if (IsSameFile(path, output)) {
        Ui().MessageBox("The output file would be the source image itself.", kFailedCaption, MsgKind::Error, mbOK);
        return false;
    }
    std::error_code error;
    if (std::filesystem::exists(output, error) &&
        Ui().MessageBox("Output file exists.  Overwrite?", "Overwrite", MsgKind::Confirmation, mbOKCancel) != mbOK)
        return true;
    std::string why;
    bool cut = false;
    switch (Convert(path, output, targetType, why, cut)) {
    case Outcome::Written:
        // As other decoders do, what was there is kept, and the user told.
        if (cut) {
            Ui().MessageBox("The picture in " + EscapedFileName(path) +
                                " is cut short: the file ends before its data does.\nWhat it holds was written to " +
                                EscapedFileName(output) + "; the part after the cut could not be decoded.",
                            kProductTitle, MsgKind::Warning, mbOK);
        }
        return true;
    case Outcome::LoadFailed:
        Ui().MessageBox("Could not load source image!" + ReasonSuffix(why), kFailedCaption, MsgKind::Error, mbOK);
        break;
    case Outcome::WriteFailed: Ui().MessageBox("Can't write output image", kFailedCaption, MsgKind::Error, mbOK); break;
    }
    return false;
}

bool RunConvertCommand(HWND owner, const std::string& path, std::int32_t targetType) {
    ObjectCountHold running;
    return ConvertImage(owner, path, targetType);
}

}  // namespace suite
