/*
 * Drives the writing of one image file: Begin copies the bitmap's size and colour table, creates
 * the file and has the derived format write its header, and Finish writes the trailer and closes.
 * The bitmap is borrowed, so it must stay alive while rows are fetched from it.
 */
#include "shellext/imaging/ImageWriter.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace suite {

ImageWriter::ImageWriter(const std::string& path, const DibSection* bitmap) : path_(path), bitmap_(bitmap) {}

ImageWriter::~ImageWriter() { CloseFile(); }

void ImageWriter::CloseFile() {
    if (file_ != HFILE_ERROR) {
        LClose(file_);
        file_ = HFILE_ERROR;
    }
}

// An absent or empty bitmap returns false without changing the status.
bool ImageWriter::Begin() {
    if (bitmap_ == nullptr || bitmap_->Width() <= 0 || bitmap_->Height() <= 0) return false;
    width_ = bitmap_->Width();
    height_ = bitmap_->Height();
    bitsPerPixel_ = bitmap_->BitCount();
    // The colours the picture uses: its used-colour count, or the whole
    // table of its depth when that is 0.
    colourTable_.clear();
    if (bitsPerPixel_ <= 8) {
        colourTable_ = bitmap_->ColorTable();
        // A 4-bit picture with a used count of 0 gets 1 << 4 = 16 entries; deeper than 8 bits the
        // table stays empty.
        colourTable_.resize(static_cast<std::size_t>(bitmap_->UsedColours() > 0 ? bitmap_->UsedColours() : 1 << bitsPerPixel_));
    }
    colourCount_ = static_cast<int>(colourTable_.size());
    rowsWritten_ = 0;
    progress_ = 0;
    // Releases the file of an earlier Begin before its handle is overwritten.
    CloseFile();
    if (path_.empty()) return SetStatus(kStatusCannotOpen);
    file_ = LCreat(path_.c_str(), 0);
    if (file_ == HFILE_ERROR) return SetStatus(kStatusCannotOpen);
    if (!WriteHeader()) return false;
    return SetStatus(kStatusOk);
}

bool ImageWriter::Finish() {
    const bool ok = WriteTrailer();
    // Closes even when the trailer failed.
    CloseFile();
    return ok;
}

bool ImageWriter::Write(const void* buffer, std::size_t count) {
    if (count > static_cast<std::size_t>(INT32_MAX)) return SetStatus(kStatusReadWriteError);
    // Cleared so that an old error is not reported; a short write that sets no errno is described
    // as a full disk.
    errno = 0;
    const std::int32_t done = LWrite(file_, buffer, static_cast<std::int32_t>(count));
    if (done != static_cast<std::int32_t>(count)) {
        systemErrorCaption_ = "_lwrite";
        systemErrorText_ = errno != 0 ? std::strerror(errno) : "There is not enough space on the disk.";
        return SetStatus(kStatusReadWriteError);
    }
    return true;
}

}  // namespace suite
